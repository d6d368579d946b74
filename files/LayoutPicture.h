#pragma once
// The layout picture: the whole stage, background chips opaque and foreground chips without
// index 255 over a backdrop of index 15, in the chip sheet's palette. Independent of the view.
#include "platform/Bitmap.h"

#include <QString>

// Draws the stage row by row straight into the BMP file, bottom row first as the file stores
// it, a block of rows at a time: memory stays the same whatever the stage's size. The file is
// the one RenderLayoutPicture's picture saves to. Throws EPlatformError (nothing written when
// the picture is too large for a BMP file; the file that was there stays when a write fails).
void ExportLayoutPicture(const QString& fileName, size_t blockBytes = BmpBlockBytes);

// The whole picture in memory. Throws std::bad_alloc, leaving picture as it was, when the stage
// does not fit in memory.
void RenderLayoutPicture(TBitmap& picture);
