#pragma once
// The part of the stage under the view, two screens by two, rendered into an indexed picture
// with the chip sheet's palette.
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "stage/Stage.h"

#include <QRgb>
#include <cstdint>

struct TClipBlock;

struct TViewOptions {
    // The layers shown, by layer: "背景を表示する", "前景を表示する", "当たり判定を表示する".
    TByLayer<bool> show{{true, false, false}};
    bool showGrid = false; // "グリッドを表示する"
    bool hatchFore = true; // "前景編集時に背景網掛け"
    TLayerId editLayer = TLayerId::Back; // the edit layer choice
    bool highlightEdit = false; // "編集中のレイヤーを強調": the other layers faded
    bool selectionTool = false; // the view as the selection tool shows it: with the selection's frame
};

// Builds the view from the stage, the view position, the selection and the two chip pictures.
// Returns false, leaving view alone, when there is no chip sheet yet.
bool RenderStageView(TBitmap& view, const TViewOptions& options);

// The selection's white frame over a view drawn by RenderStageView, clipped to the view; nothing
// without a valid selection.
void DrawSelectionFrame(TBitmap& view);

// A frame as the selection's around a rectangle of cells (Right and Bottom exclusive) in another
// colour, clipped to the view.
void DrawCellFrame(TBitmap& view, const TRect& cells, QRgb colour);

// The pen's stamp over the view, its top-left cell at (column, row): the chips of its cells that
// lie on the stage on every other pixel, a checkerboard through which the stage shows, as a
// translucent picture would on a picture of 256 colours. Empty values show the backdrop.
void DrawStampPreview(TBitmap& view, int64_t column, int64_t row);

// A block of one layer's values, stored column by column, for a preview as the stamp's.
struct TPreviewBlock {
    const uint16_t* values = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool hit = false; // hit values, drawn with the hit chips; else chips
    bool emptyLeavesBelow = false; // an empty value shows what lies below, not the backdrop
};

// The block over the view with its top-left cell at (column, row), as DrawStampPreview draws the
// stamp; a block of several layers is drawn layer after layer.
void DrawBlockPreview(TBitmap& view, const TPreviewBlock& block, int64_t column, int64_t row);

// A block of the clipboard over the view at (column, row), as the stamp's preview is drawn: a
// block of all layers shows its background, then its foreground and hit values over it.
void DrawClipBlockPreview(TBitmap& view, const TClipBlock& block, int64_t column, int64_t row);
