// The checker's start and end in the process. The start runs from the executable's
// pre-initialisers, before any shared library's initialiser, so no C++ allocation of the
// process comes before it.

#include <cxxabi.h>
#include <unistd.h>

#include "heapcheck/DidoVuvider.h"

namespace {

void ModuleEnd(void*) { DidoVuvider::ReportLeaks(); }

void ModuleStart(int, char**, char** environment)
{
    // The C library sets environ only after the pre-initialisers; the misuse message may
    // need DISPLAY before that.
    if (environ == nullptr)
        environ = environment;
    // Registered first and with no library handle: no library's unloading runs it early,
    // so it runs last, after every static destructor of the program and of its libraries.
    // It is registered before the misuse test, whose exit still runs it (and it then does nothing).
    abi::__cxa_atexit(ModuleEnd, nullptr, nullptr);
    DidoVuvider::InstallChecker();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const StartEntry)(int, char**, char**) = ModuleStart;

} // namespace
