// Any bytes as a block of cells on the system clipboard: the reader refuses them or takes them
// whole, a block it takes writes back to exactly the same bytes, and pasting it anywhere on the
// stage stays inside the layers.
#include "FuzzCheck.h"
#include "files/ClipFormat.h"
#include "stage/EditingState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TClipBlock> block = ReadClipBlock(bytes);
    if (!block)
        return 0;
    FUZZ_CHECK(block->values.size() <= ClipMaxValues, "a block holds no more values than a paste may");
    FUZZ_CHECK(ClipBlockBytes(*block) == bytes, "a block taken writes back to its bytes");
    InitStartupStage();
    PasteBlock(*block, block->origin.column, block->origin.row);
    PasteBlock(*block, -block->width + 1, -block->height + 1);
    return 0;
}
