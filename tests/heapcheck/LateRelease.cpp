/*
 * Holds one block in a static object until its destructor runs; a second call would replace the
 * first pointer without releasing it.
 */
#include "LateRelease.h"

#include <new>

namespace {

struct TLateRelease {
    void* block = nullptr;
    ~TLateRelease() { ::operator delete(block); }
} LateRelease;

} // namespace

void ReleaseWhenTheLibraryEnds(void* block) { LateRelease.block = block; }
