#pragma once
// The view and the layout picture as the plain per-pixel rule makes them, written the slow and
// obvious way so that the fast drawing code has something independent to be compared with.
// A chip square that lies partly outside its picture shows the part inside; the rest of the cell
// shows what lies below.
#include "platform/Bitmap.h"
#include "render/StageView.h"

// The whole stage: background chips opaque, foreground chips without index 255, over index 15.
TBitmap ReferenceLayout();

// The view at ViewPosX, ViewPosY with the layer boxes and the hatch of options; no grid and no
// selection frame.
TBitmap ReferenceView(const TViewOptions& options);

// Same size, same palette, same indices.
bool SamePicture(const TBitmap& a, const TBitmap& b);
