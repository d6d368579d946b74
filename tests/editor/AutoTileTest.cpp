// Auto-tiling in the window: rules loaded with the sheet or from the menu, applied live after
// every change of hit cells by each tool and command in the same undo step, chipHits, the whole
// stage by Ctrl+R, and refused files. (RecoveryTest: restored work keeps its rules.)
#include "EditorFixture.h"
#include "Mouse.h"
#include "files/RulesFile.h"
#include "stage/History.h"
#include "stage/StageLayers.h"
#include "stage/Stamp.h"
#include "stage/StepNames.h"

#include <functional>
#include <set>

namespace {

// "Ground" rules: a hit cell of 0 under an empty one is grass (5), any other cell of 0 earth (6).
TTileRules GroundRules()
{
    using K = TPatternToken::TKind;
    const TPatternToken any{K::Any, 0}, empty{K::Is, 15}, ground{K::Is, 0};
    TTileRules rules;
    rules.rules.push_back(
        {QStringLiteral("grass"), TLayerId::Back, 3, {any, empty, any, any, ground, any, any, any, any}, {5}, {}});
    rules.rules.push_back({QStringLiteral("earth"), TLayerId::Back, 1, {ground}, {6}, {}});
    return rules;
}

// What the ground rules make of the hit layer at a cell (the row above the stage reads the top row).
uint16_t GroundChip(int32_t column, int32_t row)
{
    if (MapHit[column][row] != 0)
        return ChipNone;
    return MapHit[column][std::max(row - 1, 0)] == 15 ? 5 : 6;
}

// Every background cell as the rules would write it from the hit layer now.
int CellsOffTheRules()
{
    int off = 0;
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        for (int32_t r = 0; r < MapBack.Rows(); ++r)
            off += MapBack[c][r] != GroundChip(c, r);
    return off;
}

} // namespace

class AutoTileTest : public ShownEditorTest {
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        MapChipBmp = std::make_unique<TBitmap>(256, 448);
        HitChipBmp = std::make_unique<TBitmap>(256, 16);
        form->UseRules(GroundRules());
        // A block of ground at cells (4, 4) to (8, 8), its chips as the rules put them.
        for (int32_t c = 4; c <= 8; ++c)
            for (int32_t r = 4; r <= 8; ++r)
                MapHit[c][r] = 0;
        for (int32_t c = 0; c < MapBack.Columns(); ++c)
            for (int32_t r = 0; r < MapBack.Rows(); ++r)
                MapBack[c][r] = GroundChip(c, r);
        form->RadioEdit->SetItemIndex(int(TLayerId::Hit));
        CurHitChip = 0;
        form->MapDraw();
        StageHistory().Clear();
    }

    static QPoint At(int column, int row) { return {column * CellSize + 8, row * CellSize + 8}; }
    void Drag(QPoint from, QPoint to) { Mouse::Drag(form->ImgBack, {from, to}); }
    void Select(QPoint from, QPoint to)
    {
        Key(Qt::Key_S);
        Drag(from, to);
    }
};

TEST_F(AutoTileTest, EveryToolAndCommandThatChangesHitCellsRunsTheRulesInItsOneStep)
{
    struct TCase {
        const char* what;
        QString step;
        std::function<void()> act;
    };
    const TCase cases[] = {
        {"the pen", StepName::Pen, [this] { Mouse::Click(form->ImgBack, Qt::LeftButton, At(12, 3)); }},
        {"a pen stroke", StepName::Pen,
            [this] {
                Mouse::Drag(form->ImgBack, {At(12, 3), At(13, 3), At(14, 4)});
            }},
        {"a stamp of hit values", StepName::Pen,
            [this] {
                Mouse::Drag(form->ImgBack, {At(4, 4), At(5, 5)}, Qt::RightButton); // picks the block
                Mouse::Click(form->ImgBack, Qt::LeftButton, At(15, 3));
            }},
        {"the bucket", StepName::Fill,
            [this] {
                Key(Qt::Key_F);
                Mouse::Click(form->ImgBack, Qt::LeftButton, At(20, 20));
            }},
        {"the rectangle", StepName::FillRectangle,
            [this] {
                Key(Qt::Key_R);
                Drag(At(2, 10), At(6, 12));
            }},
        {"a paste", StepName::Paste,
            [this] {
                Select(At(4, 4), At(6, 6));
                Key(Qt::Key_C, Qt::ControlModifier);
                Key(Qt::Key_V, Qt::ControlModifier);
                Mouse::Move(form->ImgBack, At(15, 15));
                Mouse::Click(form->ImgBack, Qt::LeftButton, At(15, 15));
            }},
        {"a cut", StepName::Cut,
            [this] {
                Select(At(5, 3), At(7, 5));
                Key(Qt::Key_X, Qt::ControlModifier);
            }},
        {"a delete", StepName::DeleteSelection,
            [this] {
                Select(At(8, 6), At(8, 8));
                Key(Qt::Key_Delete);
            }},
        {"a move", StepName::Move,
            [this] {
                Select(At(4, 4), At(5, 8));
                Mouse::Drag(form->ImgBack, {At(4, 6), At(10, 12)});
            }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // the same block of ground each time, and an empty history
        const TStageLayers before = TStageLayers::OfStage();
        c.act();
        const TStageLayers after = TStageLayers::OfStage();
        ASSERT_NE(after.hit, before.hit);
        EXPECT_NE(after.back, before.back);
        EXPECT_EQ(CellsOffTheRules(), 0);
        // One step, after the selection's own: undo gives back the stage byte for byte, the
        // rules do not run on it, and redo the stage after.
        EXPECT_EQ(StageHistory().UndoName(), c.step);
        form->MenuUndo->trigger();
        EXPECT_TRUE(TStageLayers::OfStage() == before);
        form->MenuRedo->trigger();
        EXPECT_TRUE(TStageLayers::OfStage() == after);
    }
}

TEST_F(AutoTileTest, ChipsTheUserPutsSetTheirHitValuesWithoutRunningTheRules)
{
    TTileRules rules = GroundRules();
    rules.chipHits = {{5, 0}, {9, 2}};
    form->UseRules(rules);
    form->RadioEdit->SetItemIndex(int(TLayerId::Back));
    const TStageLayers before = TStageLayers::OfStage();
    CurMapChip = 5;
    Mouse::Click(form->ImgBack, Qt::LeftButton, At(20, 20));
    EXPECT_EQ(MapBack[20][20], 5);
    EXPECT_EQ(MapHit[20][20], 0); // set by the chip, and no rule ran: 5 stays though earth would be 6
    EXPECT_EQ(MapBack[20][21], ChipNone);
    // A fill with a listed chip sets the hit value of every cell it filled; an unlisted one none.
    CurMapChip = 9;
    Key(Qt::Key_R);
    Drag(At(25, 2), At(26, 3));
    EXPECT_EQ(MapHit[25][2], 2);
    EXPECT_EQ(MapHit[26][3], 2);
    // Drawn at random, each cell's hit value follows its own chip: 5 sets 0, 9 sets 2, 7 none.
    PenStamp.width = 3;
    PenStamp.height = 1;
    PenStamp.values = {5, 9, 7};
    StampRandom = true;
    Drag(At(10, 14), At(19, 17));
    StampRandom = false;
    DropStamp();
    std::set<uint16_t> drawn;
    for (int32_t c = 10; c <= 19; ++c)
        for (int32_t r = 14; r <= 17; ++r) {
            drawn.insert(MapBack[c][r]);
            EXPECT_EQ(MapHit[c][r],
                MapBack[c][r] == 5       ? 0
                    : MapBack[c][r] == 9 ? 2
                                         : before.hit[c][r])
                << c << ',' << r;
        }
    EXPECT_EQ(drawn, (std::set<uint16_t>{5, 7, 9}));
    form->MenuUndo->trigger();
    form->MenuUndo->trigger();
    form->MenuUndo->trigger();
    EXPECT_TRUE(TStageLayers::OfStage() == before);

    // Off, the rules leave every change alone.
    form->MenuAutoTile->trigger();
    EXPECT_FALSE(form->AutoTiling());
    Key(Qt::Key_B);
    Mouse::Click(form->ImgBack, Qt::LeftButton, At(20, 20));
    EXPECT_EQ(MapHit[20][20], HitNone);
}

TEST_F(AutoTileTest, CtrlRAppliesTheRulesToTheWholeStageAsOneStepAndACancelChangesNothing)
{
    for (int32_t c = 0; c < MapBack.Columns(); ++c)
        MapHit[c][20] = 0; // ground drawn with the rules off
    MapBack[1][1] = 7; // a chip of the user's, kept
    const TStageLayers before = TStageLayers::OfStage();
    form->LongWork.threshold = 0; // on its thread, with its progress
    form->LongWork.onReport = [&](double) { form->LongWork.Cancel(); };
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(TStageLayers::OfStage() == before);
    EXPECT_EQ(StageHistory().Count(), 0);

    form->LongWork.onReport = nullptr;
    Key(Qt::Key_R, Qt::ControlModifier);
    MapBack[1][1] = ChipNone; // for the count: the one cell of the user's
    EXPECT_EQ(CellsOffTheRules(), 0);
    MapBack[1][1] = 7;
    EXPECT_EQ(StageHistory().UndoName(), StepName::ApplyRules);
    EXPECT_EQ(StageHistory().Count(), 1);
    form->MenuUndo->trigger();
    EXPECT_TRUE(TStageLayers::OfStage() == before);
}

TEST_F(AutoTileTest, RulesComeWithTheSheetAndARefusedFileLeavesTheRulesInForce)
{
    TBitmap sheet(256, 448);
    sheet.SaveToFile(Path("chips.bmp"));
    WriteFile("chips.rules.json", RulesFileBytes(GroundRules()));
    form->UseRules({});
    EXPECT_FALSE(form->MenuRulesShown->isVisible());
    EXPECT_FALSE(form->MenuApplyRules->isEnabled());
    Answer(Path("chips.bmp"));
    form->BtnMapChipLoad->click();
    EXPECT_EQ(form->TileRules(), GroundRules());
    EXPECT_TRUE(form->AutoTiling());
    EXPECT_TRUE(form->MenuRulesShown->isVisible());
    EXPECT_EQ(form->MenuRulesShown->text(), QStringLiteral("ルール: 2 個"));

    // ツール > ルールを読み込む… with a broken file: its message, and the rules stay.
    WriteFile("broken.rules.json", "{ \"format\": \"ruzev4-rules\", \"version\": 1, \"rules\": [ ");
    Answer(Path("broken.rules.json"));
    form->MenuLoadRules->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("broken.rules.json"))) << messages[0].toStdString();
    EXPECT_EQ(form->TileRules(), GroundRules());

    // A sheet without a rules file has none.
    sheet.SaveToFile(Path("plain.bmp"));
    Answer(Path("plain.bmp"));
    form->BtnMapChipLoad->click();
    EXPECT_TRUE(form->TileRules().Empty());
    EXPECT_FALSE(form->MenuRulesShown->isVisible());
}
