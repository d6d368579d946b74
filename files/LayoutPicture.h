#pragma once
// The layout picture: the whole stage, background chips opaque and foreground chips without
// index 255 over a backdrop of index 15, in the chip sheet's palette. Independent of the view.
#include "platform/Bitmap.h"

// Throws std::bad_alloc, leaving picture as it was, when the stage does not fit in memory.
void RenderLayoutPicture(TBitmap& picture);
