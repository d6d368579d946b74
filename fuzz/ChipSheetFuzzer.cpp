// Any bytes as a picture file, read by the real picture loader and then used as the chip sheet the
// way the load button takes it (256 wide, at most 2048 high, else an empty sheet), as the hit
// chips the way start-up takes them (any size), and as the chip sheet whatever its size. The view
// and the layout picture must show the stage by the per-pixel rule and touch nothing outside a
// picture; the stage itself never changes.
#include "FuzzCheck.h"
#include "FuzzStage.h"
#include "Reference.h"
#include "support/StageSnapshot.h"
#include "files/LayoutPicture.h"
#include "platform/Errors.h"
#include "render/StageView.h"
#include "stage/Stage.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

const QString& PicturePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
    return path;
}

void WritePicture(const uint8_t* data, size_t size)
{
    QFile file(PicturePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input can be written");
    FUZZ_CHECK(file.write(Bytes(data, size)) == qint64(size), "the input can be written");
}

// 32 x 70 cells: the background names every chip from 0 to 2239, past the tallest sheet; the
// foreground names them backwards, leaving every third cell empty, with a few far beyond; the
// hit layer holds every value from 0 to 255.
void BuildStageOfEveryChip()
{
    ResizeStage(512, 1120);
    for (int32_t r = 0; r < MapBack.Rows(); ++r)
        for (int32_t c = 0; c < MapBack.Columns(); ++c) {
            const int i = r * MapBack.Columns() + c;
            MapBack[c][r] = uint16_t(i);
            MapFore[c][r] = i % 3 == 0 ? ChipNone : i % 97 == 1 ? uint16_t(0xFFFE - i) : uint16_t(2239 - i);
            MapHit[c][r] = uint8_t(i);
        }
}

// The view at the top left (background chips 0 to 895, foreground chips from 2239 down, every hit
// value) and the layout picture (every chip), by the per-pixel rule.
void CheckDrawing()
{
    const TViewOptions options{
        .showBack = true, .showFore = true, .showHit = true, .hatchFore = true, .editLayer = LayerFore};
    TBitmap view;
    FUZZ_CHECK(RenderStageView(view, options), "the view draws whenever there is a sheet");
    FUZZ_CHECK(SamePicture(view, ReferenceView(options)), "the view shows the stage as the rule says");
    RenderStageView(view,
        {.showBack = true,
            .showFore = true,
            .showHit = true,
            .showGrid = true,
            .hatchFore = true,
            .editLayer = LayerFore,
            .selectionTool = true});
    FUZZ_CHECK(view.Width() == ViewWidth && view.Height() == ViewHeight, "the view is 512 x 448");

    TBitmap layout;
    RenderLayoutPicture(layout);
    FUZZ_CHECK(SamePicture(layout, ReferenceLayout()), "the layout picture shows the stage as the rule says");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpStartState();
    BuildStageOfEveryChip();
    ViewPosX = ViewPosY = 0;
    WritePicture(data, size);

    TBitmap picture(3, 2);
    picture.ScanLine(1)[2] = 77;
    try {
        picture.LoadFromFile(PicturePath());
    } catch (const EPlatformError& e) {
        FUZZ_CHECK(e.Message().contains(PicturePath()), "the error names the file");
        FUZZ_CHECK(picture.Width() == 3 && picture.Height() == 2 && picture.ScanLine(1)[2] == 77,
            "a refused picture leaves the picture as it was");
        return 0;
    }
    FUZZ_CHECK(!picture.Empty() && picture.Palette().size() == 256, "a picture read has pixels and 256 colours");

    const TStageSnapshot stage;
    const bool sheetTaken = picture.Width() == 256 && picture.Height() <= 2048;
    MapChipBmp = sheetTaken ? std::make_unique<TBitmap>(picture) : std::make_unique<TBitmap>();
    HitChipBmp = std::make_unique<TBitmap>(picture);
    CheckDrawing();
    if (!sheetTaken) {
        MapChipBmp = std::make_unique<TBitmap>(picture);
        CheckDrawing();
    }

    TStageSnapshot after;
    after.mapChips = stage.mapChips;
    after.hitChips = stage.hitChips;
    FUZZ_CHECK(after == stage, "pictures never change the stage");
    return 0;
}
