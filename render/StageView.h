#pragma once
// The part of the stage under the view, two screens by two, rendered into an indexed picture
// with the chip sheet's palette.
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

#include <QRgb>
#include <cstdint>

struct TViewOptions {
    bool showBack = true; // "背景を表示する"
    bool showFore = false; // "前景を表示する"
    bool showHit = false; // "当たり判定を表示する"
    bool showGrid = false; // "グリッドを表示する"
    bool hatchFore = true; // "前景編集時に背景網掛け"
    int editLayer = 0; // the edit layer choice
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
