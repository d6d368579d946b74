// Any bytes as a picture file, read by the real picture loader and then used as the chip sheet
// whatever its size (the load button takes only 256 wide and at most 2048 high, and keeps the
// sheet in use otherwise) and as the hit chips the way start-up takes them (any size). The view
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
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString& PicturePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
    return path;
}

void WritePicture(const uint8_t* data, size_t size)
{
    // A new file each time: rewriting the old one in place makes the file system flush it on
    // close, which costs more than the rest of a run.
    QFile::remove(PicturePath());
    QFile file(PicturePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly), "the input can be written");
    FUZZ_CHECK(file.write(Bytes(data, size)) == qint64(size), "the input can be written");
}

// The rows of chips where a picture of that height has something to get wrong: the first rows,
// the rows around its bottom edge (the last whole row, a part row, the first row below), the
// rows around the tallest sheet's end, and rows far below any sheet. Every chip of a row lies
// on the same 16 columns, so the right edge of any width is met in each.
std::vector<int32_t> ChipRowsAtTheEdges(int height)
{
    const int32_t edge = height / CellSize;
    std::vector<int32_t> rows{0, 1, 127, 128, 139, 2047, 4094};
    for (int32_t r = edge - 3; r <= edge + 3; ++r)
        if (r >= 0)
            rows.push_back(r);
    return rows;
}

// 16 x 16 cells, less than the view, so that the view also shows where there are no cells, and
// small enough that the references stay quick. The background names the chips of every edge
// row, the foreground the same backwards with every third cell empty and a few chips far beyond;
// the hit layer holds every value from 0 to 255.
void BuildStageAtTheEdges(const TBitmap& picture)
{
    ResizeStage(ScreenWidth, 16 * CellSize);
    const std::vector<int32_t> rows = ChipRowsAtTheEdges(picture.Height());
    const int32_t columns = MapBack.Columns(), cells = columns * MapBack.Rows();
    const auto chip = [&](int32_t i) { return uint16_t(rows[size_t(i / 16) % rows.size()] * 16 + i % 16); };
    for (int32_t r = 0; r < MapBack.Rows(); ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t i = r * columns + c;
            MapBack[c][r] = chip(i);
            MapFore[c][r] = i % 3 == 0 ? ChipNone : i % 97 == 1 ? uint16_t(0xFFFE - i) : chip(cells - 1 - i);
            MapHit[c][r] = uint8_t(i);
        }
}

// The view at the top left and the layout picture, by the per-pixel rule.
void CheckDrawing()
{
    const TViewOptions options{.show = {true, true, true}, .hatchFore = true, .editLayer = TLayerId::Fore};
    CheckView(options);
    CheckViewWithEverything();

    TBitmap layout;
    RenderLayoutPicture(layout);
    FUZZ_CHECK(SamePicture(layout, ReferenceLayout()), "the layout picture shows the stage as the rule says");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpStartState();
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

    BuildStageAtTheEdges(picture);
    const TStageSnapshot stage;
    MapChipBmp = std::make_unique<TBitmap>(picture);
    HitChipBmp = std::make_unique<TBitmap>(picture);
    CheckDrawing();

    TStageSnapshot after;
    after.mapChips = stage.mapChips;
    after.hitChips = stage.hitChips;
    FUZZ_CHECK(after == stage, "pictures never change the stage");
    return 0;
}
