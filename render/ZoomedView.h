#pragma once
// The stage view at any zoom and at any pixel of the stage: the view keeps its 512 x 448 pixels
// and shows more or fewer cells.
#include "render/StageView.h"

// Builds the view where the editor state places it (stage/ViewZoom.h). At zoom 1 on whole
// screens it is RenderStageView's picture. Zoomed in, every stage pixel is a square of whole view
// pixels; zoomed out, every view pixel takes the one stage pixel at its corner, and only the
// background and foreground show, with the grid along the screens' edges instead of the cells'.
// Returns false, leaving view alone, when there is no chip sheet yet.
bool RenderView(TBitmap& view, const TViewOptions& options);
