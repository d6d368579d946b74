#pragma once
// The view zoomed out: every view pixel on the stage takes its one stage pixel, the background
// chip's, then the foreground chip's unless transparent. Hit chips, the hatch and the grid are
// left to the zoom that shows cells.
#include "platform/Bitmap.h"
#include "render/StageView.h"
#include "render/ViewAxis.h"
#include "stage/ViewZoom.h"

// Every pixel of the 512 x 448 view, the backdrop off the stage, each layer's chips from its
// picture in pictures (FadedChips.h); view already has that size. For
// the window's thread: what it keeps between redraws is its own.
void DrawFar(TBitmap& view, const TAxis& across, const TAxis& down, const TViewOptions& options,
    const TByLayer<const TBitmap*>& pictures, const TViewPlace& place);
