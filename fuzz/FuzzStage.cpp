/*
 * Puts the global editor state into a known, richly marked start position and judges the stage
 * that a load leaves behind. CheckAcceptedStage compares the layer sizes with the stage size, then
 * the view and the layout picture with the pictures from Reference.cpp, and finally saves, loads
 * and saves again. Saving comes last because it may itself change the stage. A broken rule aborts
 * through FUZZ_CHECK, so no check cleans up after a failure.
 */
#include "FuzzStage.h"

#include "FuzzCheck.h"
#include "Reference.h"
#include "support/StageSnapshot.h"
#include "files/LayoutPicture.h"
#include "files/DataFile.h"
#include "render/StageView.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QImage>
#include <memory>

namespace {

// A picture that uses every index, with 255 strewn over it, and a palette of its own.
std::unique_ptr<TBitmap> Pattern(int width, int height, int seed)
{
    auto picture = std::make_unique<TBitmap>(width, height);
    // With seed 1, pixel (1, 0) gets 7 + 1 = 8, while (0, 2) gives 10 + 1 = 11, a multiple of 11,
    // and becomes 255. The cast wraps larger sums modulo 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->ScanLine(y)[x] = (x * 3 + y * 5 + seed) % 11 == 0 ? 255 : uint8_t(x * 7 + y * 13 + seed);
    QList<QRgb> palette;
    // Red equals the index, so no two entries are alike; the seed shifts green, so the sheet and
    // the hit chips have different palettes.
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, (i * 37 + seed) & 0xff, 255 - i));
    picture->SetPalette(palette);
    return picture;
}

void CheckViews()
{
    const TViewOptions options{.show = {true, true, true}, .hatchFore = true, .editLayer = TLayerId::Fore};
    CheckView(options);
    CheckViewWithEverything();
    if (ViewPosX == 0 && ViewPosY == 0)
        return;
    // The position is put back afterwards, as the callers' later checks work on the same globals.
    const int32_t viewX = ViewPosX, viewY = ViewPosY;
    ViewPosX = ViewPosY = 0;
    CheckView(options);
    ViewPosX = viewX;
    ViewPosY = viewY;
}

void CheckLayout()
{
    // The product is taken in 64 bits because an accepted stage can have sides whose 32-bit
    // product would come near or past the limit of int32_t.
    if (int64_t(StageWidth) * StageHeight > MaxCheckedPixels)
        return;
    TBitmap picture;
    RenderLayoutPicture(picture);
    FUZZ_CHECK(SamePicture(picture, ReferenceLayout()), "the layout picture shows the stage as the rule says");
    if (picture.Empty())
        return; // a stage without pixels writes a header only, which no reader takes back
    TBitmap reread;
    // Qt's BMP reader decodes the bytes, so the file is tested by other code than that which wrote
    // it.
    reread.LoadFromImage(QImage::fromData(picture.ToBmp(), "BMP"), QStringLiteral("layout"));
    FUZZ_CHECK(SamePicture(reread, picture), "the BMP file holds the layout picture");
}

void CheckSaveAndLoadAgain()
{
    TMemoryStream saved;
    if (!SaveStageData(saved, CurrentSheetChips().value_or(0))) {
        // Only a stage whose size the format's 32-bit length cannot hold is refused.
        FUZZ_CHECK(int64_t(StageWidth) * StageHeight > INT32_MAX, "every ordinary stage saves");
        return;
    }
    FUZZ_CHECK(saved.Size() == StageFileLength(StageWidth, StageHeight), "the file has the format's length");
    const TStageSnapshot asSaved; // the save drops chips off the sheet and hit values above 15
    TMemoryStream loaded;
    // Loaded through a second stream, so that saved keeps the first bytes for the comparison at
    // the end.
    loaded.SetBytes(saved.Bytes());
    FUZZ_CHECK(LoadStageData(loaded, CurrentSheetChips()) == TLoadResult::Ok, "a saved stage loads");
    FUZZ_CHECK(TStageSnapshot() == asSaved, "a saved stage loads as it was saved");
    TMemoryStream again;
    FUZZ_CHECK(SaveStageData(again, CurrentSheetChips().value_or(0)) && again.Bytes() == saved.Bytes(),
        "saving again writes the same bytes");
}

} // namespace

void CheckView(const TViewOptions& options)
{
    TBitmap view;
    FUZZ_CHECK(RenderStageView(view, options), "the view draws whenever there is a sheet");
    FUZZ_CHECK(SamePicture(view, ReferenceView(options)), "the view shows the stage as the rule says");
}

void CheckViewWithEverything()
{
    // ReferenceView knows no grid and no selection, so there is nothing to compare these pixels
    // with.
    TBitmap view;
    RenderStageView(view,
        {.show = {true, true, true},
            .showGrid = true,
            .hatchFore = true,
            .editLayer = TLayerId::Fore,
            .selectionTool = true});
    FUZZ_CHECK(view.Width() == ViewWidth && view.Height() == ViewHeight, "the view is 512 x 448");
    FUZZ_CHECK(view.Palette() == MapChipBmp->Palette(), "the view has the sheet's palette");
}

void SetUpStartState()
{
    // The reset and the start-up stage come first: the cell writes below need layers that already
    // have their size.
    ResetModule();
    InitStartupStage();
    MapChipBmp = Pattern(256, 40, 1);
    HitChipBmp = Pattern(100, 20, 2);
    MapBack[3][4] = 7;
    // Chip 33 starts at y = 32 of a sheet 40 high, so only 8 of its 16 pixel rows exist.
    MapFore[5][6] = 33;
    MapHit[7][8] = 2;
    CurMapChip = 12;
    CurHitChip = 3;
    MousePosX = 21;
    MousePosY = 22;
    ViewPosX = ViewPosY = 1;
    SelStart = {1, 2};
    SelEnd = {3, 4};
    // The last two values lie one past SelEnd: 3 + 1 and 4 + 1.
    SelRect = {1, 2, 4, 5};
    // The layer's 2 x 3 size must agree with ClipWidth and ClipHeight.
    ClipData = TChipLayer(2, 3, 9);
    ClipWidth = 2;
    ClipHeight = 3;
    ClipLayer = TLayerId::Fore;
    PastePosX = 6;
    PastePosY = 7;
}

void CheckAcceptedStage()
{
    const int32_t columns = StageWidth / 16, rows = StageHeight / 16;
    FUZZ_CHECK(MapBack.Columns() == columns && MapBack.Rows() == rows, "the background fits the stage size");
    FUZZ_CHECK(MapFore.Columns() == columns && MapFore.Rows() == rows, "the foreground fits the stage size");
    FUZZ_CHECK(MapHit.Columns() == columns && MapHit.Rows() == rows, "the hit layer fits the stage size");
    CheckViews();
    CheckLayout();
    CheckSaveAndLoadAgain();
}

int32_t Le32(const uint8_t* data, size_t size, size_t offset)
{
    // Unsigned, so that a byte can be shifted into the top bit. The three bytes 1, 2, 3 alone give
    // 0x00030201.
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        if (offset + i < size)
            v |= uint32_t(data[offset + i]) << (8 * i);
    return int32_t(v);
}

uint16_t Le16(const uint8_t* data, size_t size, size_t offset)
{
    return uint16_t(uint32_t(Le32(data, size, offset)) & 0xffff);
}
