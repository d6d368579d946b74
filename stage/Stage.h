#pragma once
// The stage being edited and the editor state that the main window's handlers share.
// Plain module variables, read and written directly; nothing is redrawn implicitly.
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "stage/Layer.h"
#include "stage/ViewZoom.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// Geometry: a cell is 16 x 16 pixels, a screen 256 x 224 (16 x 14 cells), the view two screens
// by two.
constexpr int32_t CellSize = 16;
constexpr int32_t ScreenWidth = 256;
constexpr int32_t ScreenHeight = 224;
constexpr int32_t ScreenColumns = ScreenWidth / CellSize;
constexpr int32_t ScreenRows = ScreenHeight / CellSize;
constexpr int32_t ViewWidth = 2 * ScreenWidth;
constexpr int32_t ViewHeight = 2 * ScreenHeight;

// Empty cells.
constexpr uint16_t ChipNone = 0xFFFF;
constexpr uint8_t HitNone = 15;

// The three layers of a stage, in the order the files and the edit layer choice give them.
enum class TLayerId : int { Back, Fore, Hit };

// Every layer, in that order: loops over the layers go through this, so that none is left out.
constexpr std::array<TLayerId, 3> AllLayerIds{TLayerId::Back, TLayerId::Fore, TLayerId::Hit};
constexpr int32_t LayerCount = int32_t(AllLayerIds.size());

// The layer a number read from outside names (a file, the edit layer choice's item index);
// nothing for a number that names none.
constexpr std::optional<TLayerId> LayerIdOf(int64_t n)
{
    return n >= 0 && n < LayerCount ? std::optional<TLayerId>(TLayerId(n)) : std::nullopt;
}

// One value for each layer, indexed by its id.
template <typename T> struct TByLayer {
    std::array<T, AllLayerIds.size()> values{};
    constexpr T& operator[](TLayerId id) { return values[size_t(id)]; }
    constexpr const T& operator[](TLayerId id) const { return values[size_t(id)]; }
    friend bool operator==(const TByLayer&, const TByLayer&) = default;
};

using TChipLayer = TLayer<uint16_t>;
using THitLayer = TLayer<uint8_t>;

// Calls use(cells, empty) with the one of three layers that id names and its empty value, typed
// as its cells are (ChipNone as uint16_t, HitNone as uint8_t), so that what use does to the cells
// is compiled for each kind of layer and loops inside it test no layer; an id that names no layer
// calls nothing. The switch names every layer: a layer added to TLayerId and not here is a
// warning, not a layer silently left out.
template <typename Chips, typename Hits, typename Use>
void VisitLayer(TLayerId id, Chips& back, Chips& fore, Hits& hit, Use&& use)
{
    switch (id) {
    case TLayerId::Back: use(back, uint16_t(ChipNone)); break;
    case TLayerId::Fore: use(fore, uint16_t(ChipNone)); break;
    case TLayerId::Hit: use(hit, uint8_t(HitNone)); break;
    }
}

// The stage, in pixels; StageWidth div 16 columns of StageHeight div 16 cells in every layer.
inline int32_t StageWidth;
inline int32_t StageHeight;
inline TChipLayer MapBack;
inline TChipLayer MapFore;
inline THitLayer MapHit;

// The layer of the stage being edited that id names, as VisitLayer gives it.
template <typename Use> void StageLayer(TLayerId id, Use&& use)
{
    VisitLayer(id, MapBack, MapFore, MapHit, std::forward<Use>(use));
}

// Editor state.
inline int32_t CurMapChip;
inline int32_t CurHitChip;
inline int32_t MousePosX, MousePosY;
inline int32_t ViewPosX, ViewPosY;
// The view's pixels past the screen ViewPosX, ViewPosY (0 to 255 and 0 to 223): 0 unless the
// wheel or a pan left the view between screens. Its zoom is the session's, never the file's.
inline int32_t ViewOffsetX, ViewOffsetY;
inline TZoomLevel ViewZoomLevel = TZoomLevel::One;
inline TPoint SelStart, SelEnd;
inline TRect SelRect;
inline TChipLayer ClipData;
inline int32_t ClipWidth, ClipHeight;
inline TLayerId ClipLayer = TLayerId::Back;
inline int32_t PastePosX, PastePosY;
inline std::unique_ptr<TBitmap> MapChipBmp;
inline std::unique_ptr<TBitmap> HitChipBmp;

// Every variable of this file back to its state at program start: zero, empty, no pictures.
// The history, the clipboard's block and the stamp, which build on the stage, are reset with it
// by ResetModule (stage/EditingState.h).
void ResetStage();

// The stage the main window starts with: an empty stage of 512 x 448, no clipboard, current
// chips 0, view and mouse at 0. Pictures and selection are left alone. InitStartupStage
// (stage/EditingState.h) adds an empty history.
void InitStage();

// Columns and rows of a stage of the given size in pixels.
constexpr int32_t ColumnsOf(int32_t width) { return width / CellSize; }
constexpr int32_t RowsOf(int32_t height) { return height / CellSize; }

// A size the editor can hold: neither side negative and at most 2^31 - 1 pixels in all, the
// most a data file can describe, so that every stage the editor holds can be saved.
constexpr bool StageSizeInRange(int32_t width, int32_t height)
{
    return width >= 0 && height >= 0 && int64_t(width) * height <= INT32_MAX;
}

// The cells of each layer of the stage being edited.
inline int64_t StageCells() { return int64_t(MapBack.Columns()) * MapBack.Rows(); }

// The bytes the three layers of a stage of the given size in pixels take.
int64_t StageLayerBytes(int32_t width, int32_t height);

// Throws std::bad_alloc, before anything is allocated, when the three layers of a stage of the
// given size need more memory than the program may still take (AvailableMemory): Linux would
// grant it and then end the program as the layers are filled.
void CheckMemoryForStage(int32_t width, int32_t height);

// Sets StageWidth and StageHeight and resizes the three layers to match (kept cells keep their
// value, new cells hold 0). All or nothing: when memory for the layers runs out it throws
// std::bad_alloc and the size and the layers stay as they were.
void ResizeStage(int32_t width, int32_t height);

// The number of chips a sheet holds: width x height div 256 in 32-bit arithmetic, kept to its
// low 16 bits. A chip number lies on the sheet when it is below this, compared unsigned.
uint16_t SheetChipCount(const TBitmap& sheet);

// SheetChipCount of MapChipBmp; nothing when there is no sheet.
std::optional<uint16_t> CurrentSheetChips();

// Top-left pixel of chip number (or hit value) n in its picture.
constexpr TPoint ChipOrigin(int32_t n) { return {(n % 16) * CellSize, (n / 16) * CellSize}; }

// The view may stand one screen before the stage and up to its last screen.
constexpr bool ViewFitsStage(int32_t x, int32_t y)
{
    return x >= -1 && x <= StageWidth / ScreenWidth - 1 && y >= -1 && y <= StageHeight / ScreenHeight - 1;
}

// A view beyond that goes home, and the mouse position with it, as after a size change: for a
// step of the history that brought back another stage.
void KeepViewOnStage();

// Selection: (-1, -1, -1, -1) when nothing is selected; valid when no field is negative.
void ClearSelection();
bool SelectionValid(const TRect& rect);
