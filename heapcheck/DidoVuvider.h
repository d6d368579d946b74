#pragma once

// DidoVuvider, the heap checker: a debugging memory manager that guards every block of
// the process, tracks the blocks the program itself asks for, and at the very end of the
// process offers to dump the ones still allocated into "<executable>.didovuvider.log"
// (into the user's state folder when the executable's folder takes no files). After that
// report it still guards every block and tracks none. An executable linked with the
// didovuvider target installs it before anything else runs.

#include <cstdint>
#include <string_view>

#include "heapcheck/RunTimeMemory.h"

namespace DidoVuvider {

struct TBlockLinks {
    TBlockLinks* Next;
    TBlockLinks* Prev;
};

// The front of every block handed out; the caller's bytes follow it, then TailPtr, a copy
// of the header's address, at whatever alignment Size leaves it.
struct TBlockHeader {
    TBlockLinks links; // both nullptr for a block that is guarded but not tracked
    std::int64_t Size; // the size asked for
    TBlockHeader* SelfPtr; // front guard: the header's own address
};

inline constexpr std::int64_t HeaderSize = sizeof(TBlockHeader);
inline constexpr std::int64_t TailSize = sizeof(TBlockHeader*);
inline constexpr std::int64_t BlockOverhead = HeaderSize + TailSize;
static_assert(HeaderSize == 32, "the data must stay 16-byte aligned");

// The objects the exit report writes to. Module variables, never on the heap: they
// are constant-initialised and have no destructor, so they outlive every static
// destructor of the process.
class TReportObject {
public:
    virtual void Done();
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual void WriteLine(std::string_view text) = 0;

protected:
    constexpr TReportObject() = default;
    ~TReportObject() = default;
};

// Writes to the debugger output's stand-in, standard error.
class TDebugOutputReport final : public TReportObject {
public:
    constexpr TDebugOutputReport() = default;
    void Init();
    bool Open() override;
    void Close() override;
    void WriteLine(std::string_view text) override;
};

// Writes to the file named by the executable's full path + ".didovuvider.log", or, when
// the executable's folder takes no files, to its name + ".didovuvider.log" in the user's
// state folder.
class TLogFileReport final : public TReportObject {
public:
    constexpr TLogFileReport() = default;
    void Init();
    bool Open() override;
    void Close() override;
    void WriteLine(std::string_view text) override;
    // The file that the last Open chose, whether or not it could be created.
    std::string_view Path() const;

private:
    int handle_ = -1;
    char pathText_[4096] = {};
};

// Module variables. Defined here, so that a program that switches the report options on
// still links when the checker is left out (the sanitizer build).
inline bool DumpBlocks = false;
inline bool GuessClassNames = false;
inline bool CheckerAborted = false;
inline std::int64_t LiveBlockCount = 0;
inline TBlockLinks BlockList = {nullptr, nullptr};
inline RunTime::TMemoryManager PreviousManager = {nullptr, nullptr, nullptr};
inline constinit TDebugOutputReport DebugOutputReport;
inline constinit TLogFileReport LogFileReport;
inline TReportObject* ActiveReport = nullptr;

void InstallChecker();
void ReportLeaks();

// The three entry points of the checker's memory manager.
void* CheckerGetMem(std::int64_t Size, const void* caller);
int CheckerFreeMem(void* Data);
void* CheckerReallocMem(void* Data, std::int64_t NewSize);

// True when either guard of the block holds; otherwise a breakpoint (or, without a
// debugger, a line on standard error) and false.
bool CheckBlock(void* Data);

void DumpBlock(const void* Data, std::int64_t Size, std::string_view Title);
void PutHex(char* Place, std::uint64_t Value, int Digits);
void ShowCheckerError(std::string_view Text);

} // namespace DidoVuvider

// The report options by their plain names, for the main routine that switches them on.
using DidoVuvider::DumpBlocks;
using DidoVuvider::GuessClassNames;
