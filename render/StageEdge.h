#pragma once
// The view in screen colours. Zoomed in or out the stage need not fill the view, and the backdrop
// around it is the sheet's colour 15, which may be any colour: the stage's own backdrop shows the
// same. So there, what lies beyond the stage is a dark grey of the view's own, with a lighter line
// along the stage's edge.
//
// The greys are laid over the picture in screen colours, not drawn as palette indices: every one
// of the 256 entries may be a chip's colour, so no entry is free to take them, and an entry taken
// over would recolour the chips that use it. The indexed view keeps the backdrop there, as drawn.
#include "platform/Bitmap.h"

#include <QImage>
#include <QRgb>

constexpr QRgb OffStageColour = qRgb(48, 48, 48);
constexpr QRgb StageEdgeColour = qRgb(160, 160, 160);

// The view drawn by RenderView (ZoomedView.h) where the editor state places it, in screen colours:
// at zoom 1 the picture's colours alone; at any other zoom the pixels off the stage in
// OffStageColour, those of them next to the stage (corners included) in StageEdgeColour.
QImage ViewImage(const TBitmap& view);
