// The map chip and hit chip palettes, and loading a chip sheet.
#include "editor/window/Form.h"
#include "editor/window/Messages.h"
#include "stage/Stage.h"
#include "stage/Stamp.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int SheetWidth = 256;
constexpr int SheetMaxHeight = 2048;

// The frame around the current choice: a light red (red 255, green 102, blue 102).
constexpr QRgb FrameColour = qRgb(255, 102, 102);

// A one-pixel border along the inside of (left, top, right, bottom), right and bottom exclusive,
// clipped to the surface. Far-off chip numbers give rectangles beyond any surface: wide
// arithmetic, then clipped.
void FrameRect(QImage& surface, int64_t left, int64_t top, int64_t right, int64_t bottom, QRgb colour)
{
    const auto clampX = [&](int64_t v) { return int(std::clamp<int64_t>(v, -1, surface.width() + 1)); };
    const auto clampY = [&](int64_t v) { return int(std::clamp<int64_t>(v, -1, surface.height() + 1)); };
    const int l = clampX(left), t = clampY(top), r = clampX(right), b = clampY(bottom);
    if (l >= r || t >= b)
        return;
    QPainter painter(&surface);
    painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, t)), QColor(colour));
    painter.fillRect(QRect(QPoint(l, b - 1), QPoint(r - 1, b - 1)), QColor(colour));
    painter.fillRect(QRect(QPoint(l, t), QPoint(l, b - 1)), QColor(colour));
    painter.fillRect(QRect(QPoint(r - 1, t), QPoint(r - 1, b - 1)), QColor(colour));
}

// The two rings of the frame around the 16 x 16 square at (x, y), or a block of such squares:
// its edge pixels and the ring inside them, so the inner 12 x 12 pixels of a chip stay visible.
void FrameSquare(QImage& surface, int64_t x, int64_t y, int64_t columns = 1, int64_t rows = 1)
{
    const int64_t right = x + columns * CellSize, bottom = y + rows * CellSize;
    FrameRect(surface, x, y, right, bottom, FrameColour);
    FrameRect(surface, x + 1, y + 1, right - 1, bottom - 1, FrameColour);
}

void DrawPicture(QImage& surface, const TBitmap& picture)
{
    if (!picture.Empty())
        QPainter(&surface).drawImage(0, 0, picture.ToImage());
}

} // namespace

void TForm1::BtnMapChipLoadClick()
{
    if (DlgMapChip.Execute())
        LoadMapChipFile(DlgMapChip.FileName);
}

bool TForm1::LoadMapChipFile(const QString& fileName)
{
    // A file the reader rejects raises its error here, and a picture of the wrong size is
    // refused below, both before anything changes: the sheet in use, the palette showing it and
    // the chips the stage names on it all stay. (An empty sheet in its place would make the
    // next save empty every cell that holds a chip.)
    auto sheet = std::make_unique<TBitmap>();
    sheet->LoadFromFile(fileName);

    if (sheet->Width() != SheetWidth) {
        ShowMessage(WindowMessage::SheetWidth());
        return false;
    }
    if (sheet->Height() > SheetMaxHeight) {
        ShowMessage(WindowMessage::SheetHeight());
        return false;
    }
    UseSheet(std::move(sheet));
    sheetFile_ = fileName;
    UseRulesOfSheet(fileName);
    return true;
}

void TForm1::UseSheet(std::unique_ptr<TBitmap> sheet)
{
    MapChipBmp = std::move(sheet);
    // The palette scrolls exactly over the sheet; the new picture covers the old frame.
    ImgMapChip->SetHeight(MapChipBmp->Height());
    DrawPicture(ImgMapChip->Canvas(), *MapChipBmp);
    ImgMapChip->update();
}

void TForm1::ImgMapChipMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    // One chip, whatever the button; a left drag from here makes it a block.
    DropStamp();
    CurMapChip = X / CellSize + (Y / CellSize) * 16;
    chipBlockAnchor_.reset();
    if (Button == mbLeft)
        chipBlockAnchor_ = TCell{X / CellSize, Y / CellSize};
    MapChipLine();
}

void TForm1::ImgMapChipMouseMove(TShiftState Shift, int X, int Y)
{
    // While a button is held the pointer may leave the palette: negative numbers show as their
    // 32-bit two's complement.
    const int32_t n = (Y / CellSize) * 16 + X / CellSize;
    LblChipNum->SetCaption(u'$' + QString::number(uint32_t(n), 16).toUpper().rightJustified(3, u'0'));

    if (!Shift.Left || !chipBlockAnchor_)
        return;
    // The block from the first chip to the pointer's, kept to the chips the palette shows.
    const TCell pointer{std::clamp(X, 0, ImgMapChip->PictureSize().width() - 1) / CellSize,
        std::clamp(Y, 0, std::max(ImgMapChip->PictureSize().height() - 1, 0)) / CellSize};
    const TRect block = CellsSpanning(*chipBlockAnchor_, pointer);
    const TRect shown = PenStamp.sheetBlock.value_or(CellsSpanning(*chipBlockAnchor_, *chipBlockAnchor_));
    if (block == shown)
        return;
    TakeStampFromSheet(block);
    MapChipLine();
}

void TForm1::ImgHitChipMouseDown(TMouseButton, TShiftState, int X, int)
{
    if (X < 0 || X >= ImgHitChip->PictureSize().width())
        return;
    CurHitChip = std::clamp(X / CellSize, 0, 15);
    HitChipLine();
    // A single chip chosen: a block stamp, framed on the chip palette, is one cell again.
    if (DropStamp())
        MapChipLine();
}

void TForm1::MapChipLine()
{
    QImage& surface = ImgMapChip->Canvas();
    surface.fill(Qt::white);
    if (MapChipBmp)
        DrawPicture(surface, *MapChipBmp);
    if (const std::optional<TRect>& block = PenStamp.sheetBlock)
        FrameSquare(surface, int64_t(block->Left) * CellSize, int64_t(block->Top) * CellSize,
            block->Right - block->Left, block->Bottom - block->Top);
    else
        FrameSquare(surface, int64_t(CurMapChip % 16) * CellSize, int64_t(CurMapChip / 16) * CellSize);
    ImgMapChip->update();
}

void TForm1::HitChipLine()
{
    if (!HitChipBmp)
        return;
    // No white fill first: where the hit chips do not reach, earlier frames stay.
    QImage& surface = ImgHitChip->Canvas();
    DrawPicture(surface, *HitChipBmp);
    // The hit chips stand in one row, whatever the value.
    FrameSquare(surface, int64_t(CurHitChip) * CellSize, 0);
    ImgHitChip->update();
}
