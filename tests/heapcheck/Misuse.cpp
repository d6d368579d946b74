// A program that allocates before the heap checker starts: its own pre-initialiser comes
// first on the link line, so it runs before the checker's.

#include <cstdio>
#include <new>

namespace {

void* volatile EarlyBlock = nullptr;

void AllocateEarly(int, char**, char**) { EarlyBlock = new int(7); }

[[gnu::used, gnu::section(".preinit_array")]] void (*const EarlyEntry)(int, char**, char**) = AllocateEarly;

} // namespace

int main()
{
    std::puts("main ran");
    return 0;
}
