#pragma once
// The editor state every fuzz run starts from, and the rules every stage that a load accepted
// must keep.
#include "render/StageView.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// A 512 x 448 stage with marked cells, the view at screen (1, 1), a selection, a clipboard and a
// pen position of its own, a chip sheet of 256 x 40 (chips 32 to 39 only half on it) and hit chips
// of 100 x 20, so that a file that changes any of them shows.
void SetUpStartState();

// Three layers of StageWidth div 16 x StageHeight div 16 cells; the view (at the current position
// and at the top left) and the layout picture exactly as the reference draws them; and a save
// followed by a load that gives back the same stage and the same bytes.
void CheckAcceptedStage();

// The view with these options exactly as the reference draws it.
void CheckView(const TViewOptions& options);

// Every layer, grid and frame at once: only the size and the palette are checked, the memory
// checkers do the rest.
void CheckViewWithEverything();

// The largest stage, in pixels, whose layout picture the checks draw. A short file can only
// describe a larger stage when it has no cells at all; its picture is then a question of memory,
// not of reading outside a picture.
constexpr int64_t MaxCheckedPixels = int64_t(1) << 20;

// Little-endian integers of the input, zero past its end (as the stage buffer reads them).
int32_t Le32(const uint8_t* data, size_t size, size_t offset);
uint16_t Le16(const uint8_t* data, size_t size, size_t offset);

// The low 32 bits, as the formats compute their lengths.
inline int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
