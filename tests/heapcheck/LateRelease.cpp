#include "LateRelease.h"

#include <new>

namespace {

struct TLateRelease {
    void* Block = nullptr;
    ~TLateRelease() { ::operator delete(Block); }
} LateRelease;

} // namespace

void ReleaseWhenTheLibraryEnds(void* Block) { LateRelease.Block = Block; }
