#pragma once
// The chips of the layers that are not edited, faded: with the edit layer highlighted, every other
// layer shows each colour mixed halfway with the backdrop's (entry 15). The view is a picture of
// 256 colours, so a faded chip pixel is the palette's entry nearest to that mix, and the faded
// chips are a picture of their own, made once per chip picture and palette: the view then draws
// them exactly as it draws the sharp ones, at no cost a redraw.
#include "platform/Bitmap.h"
#include "render/StageView.h"
#include "stage/Stage.h"

// chips with every pixel turned to the entry of palette nearest to its colour mixed halfway with
// entry 15's. keepTransparent: index 255 stays, as left out of foreground and hit chips, and no
// other pixel becomes it; else 255 is a colour like the others, as in background chips. Kept for
// the last few pictures asked for: valid until chips or the palette change. For the window's
// thread.
const TBitmap& FadedChips(const TBitmap& chips, const QList<QRgb>& palette, bool keepTransparent);

// The picture each layer's chips are drawn from: the sheet, or the hit chips (null when there
// are none), faded for the layers that are not edited when the edit layer is highlighted.
TByLayer<const TBitmap*> LayerPictures(const TViewOptions& options, const TBitmap& sheet);
