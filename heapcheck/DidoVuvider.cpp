#include "heapcheck/DidoVuvider.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/single_threaded.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "heapcheck/ClassGuess.h"
#include "heapcheck/ExecutableImage.h"
#include "heapcheck/SafeRead.h"
#include "heapcheck/SystemMemory.h"
#include "heapcheck/UserDialog.h"

namespace DidoVuvider {
namespace {

// What CheckerFreeMem answers for a block it leaves alone: not a pointer it handed out,
// or one whose guards are both gone.
constexpr int BlockNotReleased = -1;

// The list and the count change under this lock once the process has a second thread
// (the GUI library starts some); a process with one thread never takes it.
std::atomic_flag ListLock = ATOMIC_FLAG_INIT;

class TListGuard {
public:
    TListGuard() : Locked(!__libc_single_threaded)
    {
        if (!Locked)
            return;
        for (int Tries = 1; ListLock.test_and_set(std::memory_order_acquire); ++Tries)
            if (Tries % 64 == 0)
                sched_yield();
    }
    ~TListGuard()
    {
        if (Locked)
            ListLock.clear(std::memory_order_release);
    }
    TListGuard(const TListGuard&) = delete;
    TListGuard& operator=(const TListGuard&) = delete;

private:
    const bool Locked;
};

std::byte* DataOf(TBlockHeader* Header) { return reinterpret_cast<std::byte*>(Header) + HeaderSize; }

// Data - 32, or none for an address below 32 that cannot have come from us.
TBlockHeader* HeaderOf(void* Data)
{
    const auto Address = reinterpret_cast<std::uintptr_t>(Data);
    if (Address < static_cast<std::uintptr_t>(HeaderSize))
        return nullptr;
    return reinterpret_cast<TBlockHeader*>(Address - HeaderSize);
}

bool IsTracked(const TBlockHeader* Header) { return Header->Links.Next != nullptr; }

void WriteTail(TBlockHeader* Header) { std::memcpy(DataOf(Header) + Header->Size, &Header, sizeof Header); }

void LinkAtFront(TBlockHeader* Header)
{
    Header->Links.Prev = &BlockList;
    Header->Links.Next = BlockList.Next;
    BlockList.Next->Prev = &Header->Links;
    BlockList.Next = &Header->Links;
}

void Unlink(TBlockHeader* Header)
{
    Header->Links.Next->Prev = Header->Links.Prev;
    Header->Links.Prev->Next = Header->Links.Next;
}

// When the front guard is gone, Size may be gone too, so the rear guard is read where
// Size points through a read that cannot fault.
[[gnu::cold, gnu::noinline]] bool RearGuardHolds(TBlockHeader* Header)
{
    const std::int64_t Size = Header->Size;
    std::uintptr_t TailAddress = 0;
    if (Size < 0 ||
        __builtin_add_overflow(
            reinterpret_cast<std::uintptr_t>(DataOf(Header)), static_cast<std::uintptr_t>(Size), &TailAddress))
        return false;
    TBlockHeader* Tail = nullptr;
    return SafeRead(TailAddress, &Tail, sizeof Tail) && Tail == Header;
}

// The guard test without its breakpoint.
bool GuardsHold(TBlockHeader* Header) { return Header->SelfPtr == Header || RearGuardHolds(Header); }

bool DebuggerAttached()
{
    const int Status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (Status < 0)
        return false;
    char Text[4096];
    const ssize_t Length = read(Status, Text, sizeof Text - 1);
    close(Status);
    if (Length <= 0)
        return false;
    Text[Length] = '\0';
    const char* Tracer = std::strstr(Text, "TracerPid:");
    return Tracer != nullptr && std::atol(Tracer + std::strlen("TracerPid:")) != 0;
}

// Stops in the debugger when there is one; otherwise says so on the debugger output's
// stand-in, and the operation goes on.
[[gnu::cold, gnu::noinline]] void Breakpoint(const void* Data)
{
    if (DebuggerAttached()) {
        std::raise(SIGTRAP);
        return;
    }
    char Line[128];
    std::snprintf(Line, sizeof Line, "DidoVuvider: ヒープ領域のガードが壊れています ADDRESS=%016llX",
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(Data)));
    DebugOutputReport.WriteLine(Line);
}

void* NewBlock(std::int64_t Size, bool Track)
{
    std::int64_t Total = 0;
    if (Size < 0 || __builtin_add_overflow(Size, BlockOverhead, &Total))
        return nullptr;
    auto* Header = static_cast<TBlockHeader*>(SystemMemory.Alloc(static_cast<std::size_t>(Total)));
    if (Header == nullptr)
        return nullptr;
    Header->Size = Size;
    Header->SelfPtr = Header;
    WriteTail(Header);
    if (!Track) {
        Header->Links = {nullptr, nullptr};
        return DataOf(Header);
    }
    {
        TListGuard Guard;
        if (LiveBlockCount < std::numeric_limits<std::int64_t>::max()) {
            LinkAtFront(Header);
            ++LiveBlockCount;
            return DataOf(Header);
        }
    }
    SystemMemory.Free(Header);
    return nullptr;
}

// Oldest first. A block whose guards are both gone ends the walk: its links cannot be trusted.
void WriteLeftBlocks()
{
    std::int64_t Number = 0;
    for (TBlockLinks* Links = BlockList.Prev; Links != &BlockList; Links = Links->Prev) {
        auto* Header = reinterpret_cast<TBlockHeader*>(Links);
        if (!GuardsHold(Header))
            break;
        ++Number;
        std::string Guess;
        if (GuessClassNames) {
            const std::string ClassName = GuessClassName(DataOf(Header));
            if (!ClassName.empty())
                Guess = "(推定クラス名:" + ClassName + ")";
        }
        if (DumpBlocks)
            DumpBlock(DataOf(Header), Header->Size, "未解放領域" + std::to_string(Number) + Guess);
    }
}

} // namespace

void InstallChecker()
{
    PreviousManager = RunTime::MemoryManager;
    if (RunTime::PlainLiveBlockCount() != 0) {
        ShowCheckerError("DidoVuviderの使い方が間違っています。\r\nプロジェクトソース(.dpr)の先頭でusesして下さい。");
        CheckerAborted = true;
        std::exit(1);
    }
    RunTime::MemoryManager = {CheckerGetMem, CheckerFreeMem, CheckerReallocMem};
    BlockList = {&BlockList, &BlockList};
    DebugOutputReport.Init();
    LogFileReport.Init();
    ActiveReport = &LogFileReport;
}

// Only the blocks that the program itself asks for are tracked: the shared libraries keep
// blocks of their own until the process ends, and those are no leaks of the program.
void* CheckerGetMem(std::int64_t Size, const void* Caller)
{
    return NewBlock(Size, InsideImage(reinterpret_cast<std::uintptr_t>(Caller)));
}

bool CheckBlock(void* Data)
{
    TBlockHeader* Header = HeaderOf(Data);
    if (Header != nullptr && GuardsHold(Header))
        return true;
    Breakpoint(Data);
    return false;
}

// A block that fails the guard test is neither unlinked nor released: its links and size
// cannot be trusted, and leaking it is the only move that cannot write elsewhere.
int CheckerFreeMem(void* Data)
{
    if (!CheckBlock(Data))
        return BlockNotReleased;
    TBlockHeader* Header = HeaderOf(Data);
    const bool Tracked = IsTracked(Header);
    if (Tracked) {
        TListGuard Guard;
        Unlink(Header);
        --LiveBlockCount;
    }
    const int Result = SystemMemory.Free(Header);
    if (Result != 0 && Tracked) {
        TListGuard Guard;
        ++LiveBlockCount; // the block stays unlinked, and still counts
    }
    return Result;
}

// None, with the old block as it was and still tracked, when the block can move nowhere.
void* CheckerReallocMem(void* Data, std::int64_t NewSize)
{
    std::int64_t NewTotal = 0;
    if (NewSize < 0 || __builtin_add_overflow(NewSize, BlockOverhead, &NewTotal))
        return nullptr;
    if (!CheckBlock(Data))
        return nullptr;
    TBlockHeader* Header = HeaderOf(Data);
    if (SystemMemory.ResizeInPlace(Header, static_cast<std::size_t>(NewTotal))) {
        Header->Size = NewSize;
        WriteTail(Header);
        return Data;
    }
    void* Moved = NewBlock(NewSize, IsTracked(Header));
    if (Moved == nullptr)
        return nullptr;
    std::memcpy(Moved, Data, static_cast<std::size_t>(std::min(Header->Size, NewSize)));
    CheckerFreeMem(Data);
    return Moved;
}

void ReportLeaks()
{
    if (CheckerAborted)
        return;
    RunTime::MemoryManager = PreviousManager; // what the report needs is no longer tracked
    if (LiveBlockCount != 0 &&
        AskYesNo(
            "DidoVuvider", std::to_string(LiveBlockCount) + "個のヒープ領域が未開放です。\r\n詳細を出力しますか？")) {
        if (!ActiveReport->Open()) {
            ShowCheckerError("レポートオブジェクトの初期化に失敗しました");
        } else {
            WriteLeftBlocks();
            ActiveReport->Close();
        }
    }
    DebugOutputReport.Done();
    LogFileReport.Done();
}

void ShowCheckerError(std::string_view Text) { ShowErrorBox(ExecutablePath(), Text); }

} // namespace DidoVuvider
