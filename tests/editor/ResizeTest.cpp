/*
 * Drives the editor's stage size controls and checks the stage, the view and the form's texts
 * afterwards. A size comes either from the two edit fields, in screens of 256 x 224 pixels (16 x
 * 14 cells), or from the buttons that insert or remove one screen row at the top or one screen
 * column at the left. The typed path resets the view and has a minimum of two screens each way,
 * while the buttons keep the view and can go down to zero. Refusals are checked by taking a
 * snapshot of the shared globals and the form before the click and comparing it with a second one
 * taken after.
 */
#include "EditorFixture.h"
#include "support/AvailableMemoryFigure.h"
#include "support/NewCanFail.h"
#include "support/Stages.h"

#include <limits>

namespace {

const QString TooLarge = QStringLiteral("ステージの大きさが扱える範囲を超えています。");
const QString OutOfMemory = QStringLiteral("メモリが足りません。操作は行われませんでした。");

// Layers are indexed column first, then row. A cell counts as empty only when both chip layers and
// the hit layer hold their own "none" value.
bool CellIsEmpty(int32_t column, int32_t row)
{
    return MapBack[column][row] == ChipNone && MapFore[column][row] == ChipNone && MapHit[column][row] == HitNone;
}

} // namespace

class ResizeTest : public EditorTest {
protected:
    // Goes through the fields and the button, so the parsing of the texts is tested too. It
    // doesn't clear messages, so a test that checks them after several calls sees them pile up.
    void ChangeSize(const QString& across, const QString& down)
    {
        form->EditStageWidth->SetText(across);
        form->EditStageHeight->SetText(down);
        form->BtnChangeSize->click();
    }

    // What a refused or failed operation must leave exactly as it was.
    struct Everything {
        // The initializers read the globals at construction, so each Everything is a snapshot of
        // that moment: a named one keeps the state before, a temporary one gives the state now.
        // SelRect and the picture are not part of it.
        int32_t width = StageWidth, height = StageHeight;
        TChipLayer back = MapBack, fore = MapFore;
        THitLayer hit = MapHit;
        int32_t viewX = ViewPosX, viewY = ViewPosY, mouseX = MousePosX, mouseY = MousePosY;
        QString label = Form1->LblStageSize->Caption(), across = Form1->EditStageWidth->Text(),
                down = Form1->EditStageHeight->Text(), miniMap = Form1->LblMiniMap->Caption();
        // Compares member by member, so a field added above joins the check by itself.
        bool operator==(const Everything&) const = default;
    };
};

TEST_F(ResizeTest, SizeChangeGrowsAtTheRightKeepingTheTypedTexts)
{
    FillDistinct(40000);
    // Taken before the click, because the resize changes MapBack and MapHit themselves.
    const TChipLayer back = MapBack;
    const THitLayer hit = MapHit;
    // Values other than zero, so that the reset checked below can be seen.
    ViewPosX = ViewPosY = 1;
    MousePosX = MousePosY = 300;
    SelRect = {1, 2, 3, 4};
    ChangeSize(QStringLiteral("3"), QStringLiteral("2"));

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(StageWidth, 768);
    EXPECT_EQ(StageHeight, 448);
    ASSERT_EQ(MapFore.Columns(), 48);
    for (int32_t c = 0; c < 48; ++c)
        for (int32_t r = 0; r < 28; ++r) {
            // The old stage was two screens wide, 2 x 16 = 32 columns; columns 32 to 47 are the
            // added screen.
            if (c < 32) {
                ASSERT_EQ(MapBack[c][r], back[c][r]);
                ASSERT_EQ(MapHit[c][r], hit[c][r]);
            } else {
                ASSERT_TRUE(CellIsEmpty(c, r)) << c << ", " << r;
            }
        }
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("768 x 448"));
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("3"));
    EXPECT_EQ(ViewPosX, 0);
    EXPECT_EQ(ViewPosY, 0);
    EXPECT_EQ(MousePosX, 0);
    EXPECT_EQ(MousePosY, 0);
    EXPECT_EQ(SelRect, (TRect{1, 2, 3, 4}));
    EXPECT_TRUE(form->ImgBack->HasPicture());
    // One character for each screen, one line for each screen row: the third column is new and
    // empty.
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("■■□\r\n■■□\r\n"));
}

TEST_F(ResizeTest, SizeChangeNeverGoesBelowTwoScreensEachWay)
{
    // Small, zero and negative counts are all raised to 2 x 2 screens, while the fields keep what
    // was typed.
    for (const auto& [across, down] : {std::pair{"1", "1"}, std::pair{"0", "-5"}}) {
        ChangeSize(QString::fromUtf8(across), QString::fromUtf8(down));
        EXPECT_EQ(StageWidth, 512);
        EXPECT_EQ(StageHeight, 448);
        EXPECT_EQ(MapHit.Rows(), 28);
        EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 448"));
        EXPECT_EQ(form->EditStageWidth->Text(), QString::fromUtf8(across)); // as typed
        EXPECT_EQ(form->EditStageHeight->Text(), QString::fromUtf8(down));
    }
}

TEST_F(ResizeTest, ShrinkingDropsCellsThatGrowingBackShowsEmpty)
{
    ChangeSize(QStringLiteral("4"), QStringLiteral("3"));
    FillDistinct(40000);
    const TChipLayer fore = MapFore;
    // The height of 1 is raised to 2 screens, so 32 x 28 cells remain of 64 x 42.
    ChangeSize(QStringLiteral("2"), QStringLiteral("1"));
    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(StageHeight, 448);
    // The last cell that survives, at the corner of the kept area.
    EXPECT_EQ(MapFore[31][27], fore[31][27]);
    EXPECT_EQ(MapFore[0][0], fore[0][0]);

    ChangeSize(QStringLiteral("4"), QStringLiteral("3"));
    EXPECT_EQ(MapFore[31][27], fore[31][27]);
    // Cells outside 32 x 28 held chips before the shrink; they must come back empty, not with
    // their old contents.
    for (int32_t c = 0; c < 64; ++c)
        for (int32_t r = 0; r < 42; ++r)
            if (c >= 32 || r >= 28) {
                ASSERT_TRUE(CellIsEmpty(c, r)) << c << ", " << r;
            }
}

TEST_F(ResizeTest, RefusedSizeChangesTouchNothing)
{
    FillDistinct(40000);
    ViewPosX = 1;
    MousePosX = 70;
    struct Case {
        const char* across;
        const char* down;
        QString message;
    };
    // The last three cases sit at the edge of 32 bits: 9586980 x 224 = 2147483520 still fits,
    // 9586981 x 224 = 2147483744 doesn't. -8388609 x 256 lies below -2^31 and is refused, not
    // raised to the minimum as -5 is.
    const Case cases[] = {
        {"abc", "3", QStringLiteral("'abc' is not a valid integer value")},
        {"3", "abc", QStringLiteral("'abc' is not a valid integer value")},
        {"abc", "xyz", QStringLiteral("'abc' is not a valid integer value")}, // the width first
        {"", "2", QStringLiteral("'' is not a valid integer value")},
        {"4294967296", "2", QStringLiteral("'4294967296' is not a valid integer value")},
        {"8388608", "2", TooLarge}, // 2^31 pixels wide
        {"128", "300", TooLarge}, // 32768 x 67200: 43 MB of layers that no data file could hold
        {"8388607", "9586980", TooLarge}, // each side within 32 bits
        {"2", "9586981", TooLarge},
        {"-8388609", "2", TooLarge},
    };
    for (const Case& c : cases) {
        form->EditStageWidth->SetText(QString::fromUtf8(c.across));
        form->EditStageHeight->SetText(QString::fromUtf8(c.down));
        // Taken after the fields are set, since their texts are part of the snapshot and must stay
        // as typed.
        const Everything before;
        messages.clear();
        form->BtnChangeSize->click();
        // Comparing the whole list also proves that only one message appeared.
        EXPECT_EQ(messages, std::vector<QString>{c.message}) << c.across << " x " << c.down;
        EXPECT_TRUE(Everything() == before) << c.across << " x " << c.down;
    }
    EXPECT_FALSE(form->ImgBack->HasPicture()); // not even redrawn
}

TEST_F(ResizeTest, LayersBeyondTheAvailableMemoryAreRefused)
{
    // 128 x 292 screens is within the largest stage but needs 41.9 MB of layers, which Linux
    // would grant even where it does not have them.
    const TAvailableMemoryFigure available(40'000'000);
    FillDistinct(40000);
    ViewPosX = 1;
    // 32768 x 65408 = 2143289344 pixels, just under 2^31 - 1, so the size check passes and memory
    // alone decides.
    form->EditStageWidth->SetText(QStringLiteral("128"));
    form->EditStageHeight->SetText(QStringLiteral("292"));
    const Everything before;
    form->BtnChangeSize->click();
    EXPECT_EQ(messages, std::vector<QString>{OutOfMemory});
    EXPECT_TRUE(Everything() == before);
    EXPECT_FALSE(form->ImgBack->HasPicture()); // not even redrawn
}

TEST_F(ResizeTest, InsertingARowAboveMovesTheStageDownAScreen)
{
    FillDistinct(40000);
    const TChipLayer back = MapBack;
    const THitLayer hit = MapHit;
    ViewPosY = 1;
    form->BtnAddUp->click();

    EXPECT_EQ(StageWidth, 512);
    EXPECT_EQ(StageHeight, 672);
    for (int32_t c = 0; c < 32; ++c) {
        for (int32_t r = 0; r < 14; ++r)
            ASSERT_TRUE(CellIsEmpty(c, r)) << c << ", " << r;
        // Old row r - 14 is now at row r, in the chip and hit layers alike.
        for (int32_t r = 14; r < 42; ++r) {
            ASSERT_EQ(MapBack[c][r], back[c][r - 14]);
            ASSERT_EQ(MapHit[c][r], hit[c][r - 14]);
        }
    }
    // Unlike a typed size, an insertion writes the new size into the fields.
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->EditStageHeight->Text(), QStringLiteral("3"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 672"));
    EXPECT_EQ(ViewPosY, 1);
    EXPECT_TRUE(form->ImgBack->HasPicture());
    EXPECT_EQ(form->LblMiniMap->Caption(), QStringLiteral("□□\r\n■■\r\n■■\r\n"));
}

TEST_F(ResizeTest, InsertingAColumnLeftMovesTheStageRightAScreen)
{
    FillDistinct(40000);
    const TChipLayer fore = MapFore;
    form->BtnAddLeft->click();
    EXPECT_EQ(StageWidth, 768);
    for (int32_t r = 0; r < 28; ++r) {
        for (int32_t c = 0; c < 16; ++c)
            ASSERT_TRUE(CellIsEmpty(c, r)) << c << ", " << r;
        for (int32_t c = 16; c < 48; ++c)
            ASSERT_EQ(MapFore[c][r], fore[c - 16][r]);
    }
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("3"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("768 x 448"));
}

TEST_F(ResizeTest, InsertingThenRemovingRestoresTheStageExactly)
{
    FillDistinct(40000);
    ViewPosX = ViewPosY = 1;
    // The snapshot includes the mini map's caption, which the buttons redraw; it has to be drawn
    // from the filled stage first or the final comparison would differ.
    form->MiniMapDraw();
    const Everything start;
    form->BtnAddUp->click();
    form->BtnAddLeft->click();
    // One screen right and one down: cell (0, 0) is now at (16, 14), and removing the top row
    // brings it to (16, 0).
    EXPECT_EQ(MapBack[16][14], start.back[0][0]);
    form->BtnDelUp->click();
    EXPECT_EQ(MapBack[16][0], start.back[0][0]);
    form->BtnDelLeft->click();
    EXPECT_TRUE(Everything() == start);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResizeTest, RemovingRowsDownToNothingAndBack)
{
    FillDistinct(40000);
    const TChipLayer back = MapBack;
    form->BtnDelUp->click();
    EXPECT_EQ(StageHeight, 224);
    ASSERT_EQ(MapBack.Rows(), 14);
    // The upper screen row goes, so row 0 now shows what was row 14.
    for (int32_t r = 0; r < 14; ++r)
        EXPECT_EQ(MapBack[31][r], back[31][r + 14]);
    EXPECT_EQ(form->EditStageHeight->Text(), QStringLiteral("1"));

    form->BtnDelUp->click();
    EXPECT_EQ(StageHeight, 0);
    EXPECT_EQ(MapHit.Rows(), 0);
    // The columns remain with no rows left, so a row can be inserted again at the old width.
    EXPECT_EQ(MapHit.Columns(), 32);
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("512 x 0"));
    EXPECT_EQ(form->EditStageHeight->Text(), QStringLiteral("0"));
    EXPECT_EQ(form->LblMiniMap->Caption(), QString());

    // Nothing left to remove: the button does nothing at all.
    const Everything empty;
    form->BtnDelUp->click();
    EXPECT_TRUE(Everything() == empty);
    EXPECT_TRUE(messages.empty());

    form->BtnAddUp->click();
    EXPECT_EQ(StageHeight, 224);
    EXPECT_TRUE(CellIsEmpty(31, 13));
}

TEST_F(ResizeTest, RemovingTheLeftColumnLeavesTheViewWhereItWas)
{
    ViewPosX = 1;
    form->BtnDelLeft->click();
    EXPECT_EQ(StageWidth, 256);
    EXPECT_EQ(MapFore.Columns(), 16);
    // The view stays at 1 even though the stage is now one screen wide.
    EXPECT_EQ(ViewPosX, 1);
    EXPECT_EQ(form->EditStageWidth->Text(), QStringLiteral("1"));
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("256 x 448"));

    form->BtnDelLeft->click();
    form->BtnDelLeft->click(); // width 0: nothing more to remove
    EXPECT_EQ(StageWidth, 0);
    EXPECT_EQ(form->LblStageSize->Caption(), QStringLiteral("0 x 448"));
}

TEST_F(ResizeTest, InsertingBeyondThe32BitRangeOrTheLargestStageIsRefused)
{
    // A loaded stage without columns can be this tall.
    ResizeStage(0, std::numeric_limits<int32_t>::max() - 100);
    const Everything before;
    form->BtnAddUp->click();
    EXPECT_EQ(messages, std::vector<QString>{TooLarge});
    EXPECT_TRUE(Everything() == before);

    // 15 x 143165576 holds no cells but 2,147,483,640 pixels: a screen more in either direction
    // passes 2^31 - 1, which no data file can describe.
    ResizeStage(15, 143165576);
    const Everything full;
    for (TButton* button : {form->BtnAddUp, form->BtnAddLeft}) {
        // Drops the previous refusal, so that each click is checked for exactly one message.
        messages.clear();
        button->click();
        EXPECT_EQ(messages, std::vector<QString>{TooLarge});
        EXPECT_TRUE(Everything() == full);
    }
}
