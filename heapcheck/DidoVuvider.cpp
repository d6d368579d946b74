#include "heapcheck/DidoVuvider.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "heapcheck/ClassGuess.h"
#include "heapcheck/ExecutableImage.h"
#include "heapcheck/ListLock.h"
#include "heapcheck/SafeRead.h"
#include "heapcheck/SystemMemory.h"
#include "heapcheck/UserDialog.h"

namespace DidoVuvider {
namespace {

// What CheckerFreeMem answers for a block it leaves alone: not a pointer it handed out,
// or one whose guards are both gone.
constexpr int BlockNotReleased = -1;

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
[[gnu::cold, gnu::noinline]] bool RearGuardHolds(TBlockHeader* Header, std::int64_t Size)
{
    std::uintptr_t TailAddress = 0;
    if (Size < 0 ||
        __builtin_add_overflow(
            reinterpret_cast<std::uintptr_t>(DataOf(Header)), static_cast<std::uintptr_t>(Size), &TailAddress))
        return false;
    TBlockHeader* Tail = nullptr;
    return SafeRead(TailAddress, &Tail, sizeof Tail) && Tail == Header;
}

// The guard test without its breakpoint.
bool GuardsHold(TBlockHeader* Header) { return Header->SelfPtr == Header || RearGuardHolds(Header, Header->Size); }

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

enum class TLinkState { Sound, GuardsDamaged, LinkDamaged, Unreadable };

struct TListEntry {
    TBlockLinks* Links;
    TLinkState State;
};

// What the exit report finds in the list. The walk from the oldest block follows a link
// only to a header that can be read and links back to where the walk came from; it goes
// on past a block whose guards are gone as long as the next block links back to it. When
// it cannot come round, a second walk goes from the newest block back towards it.
struct TListWalk {
    std::vector<TListEntry> FromOldest; // oldest first
    std::vector<TListEntry> FromNewest; // newest first
    bool Complete = false; // the first walk came round: FromNewest is empty
    bool Met = false; // the second walk reached the first
};

// Onward is the next link along the walk, or none when the header cannot be read.
TLinkState StateOf(TBlockLinks* Links, TBlockLinks* CameFrom, bool TowardsNewer, TBlockLinks** Onward)
{
    auto* Header = reinterpret_cast<TBlockHeader*>(Links);
    TBlockHeader Copy;
    *Onward = nullptr;
    if (!SafeRead(reinterpret_cast<std::uintptr_t>(Header), &Copy, sizeof Copy))
        return TLinkState::Unreadable;
    *Onward = TowardsNewer ? Copy.Links.Prev : Copy.Links.Next;
    if ((TowardsNewer ? Copy.Links.Next : Copy.Links.Prev) != CameFrom)
        return TLinkState::LinkDamaged;
    return Copy.SelfPtr == Header || RearGuardHolds(Header, Copy.Size) ? TLinkState::Sound : TLinkState::GuardsDamaged;
}

enum class TWalkEnd { CameRound, MetTheOtherWalk, CannotGoOn };

// Walks from BlockList until it comes round to it, arrives at Stop (when there is one), or
// cannot go on.
TWalkEnd WalkFrom(bool TowardsNewer, const TBlockLinks* Stop, std::vector<TListEntry>& Entries)
{
    TBlockLinks* CameFrom = &BlockList;
    bool CameFromSound = true; // a sound block's link leads to a block of the list, sound or not
    TBlockLinks* Links = TowardsNewer ? BlockList.Prev : BlockList.Next;
    for (;;) {
        if (Links == &BlockList) {
            const bool Sure = CameFromSound || (TowardsNewer ? BlockList.Next : BlockList.Prev) == CameFrom;
            return Sure ? TWalkEnd::CameRound : TWalkEnd::CannotGoOn;
        }
        if (Stop != nullptr && Links == Stop)
            return TWalkEnd::MetTheOtherWalk;
        TBlockLinks* Onward = nullptr;
        const TLinkState State = StateOf(Links, CameFrom, TowardsNewer, &Onward);
        const bool CanGoOn = State == TLinkState::Sound || State == TLinkState::GuardsDamaged;
        if (!CameFromSound && !CanGoOn)
            return TWalkEnd::CannotGoOn; // a damaged block's link that leads nowhere sure
        Entries.push_back({Links, State});
        if (!CanGoOn)
            return TWalkEnd::CannotGoOn;
        CameFromSound = State == TLinkState::Sound;
        CameFrom = Links;
        Links = Onward;
    }
}

TListWalk WalkList()
{
    TListWalk Walk;
    Walk.Complete = WalkFrom(true, nullptr, Walk.FromOldest) == TWalkEnd::CameRound;
    if (Walk.Complete || Walk.FromOldest.empty())
        return Walk;
    const TWalkEnd End = WalkFrom(false, Walk.FromOldest.back().Links, Walk.FromNewest);
    Walk.Met = End == TWalkEnd::MetTheOtherWalk;
    if (End == TWalkEnd::CameRound) // the two walks disagree: nothing of the second is sure
        Walk.FromNewest.clear();
    return Walk;
}

std::string HexAddress(const void* Address)
{
    char Text[17];
    PutHex(Text, reinterpret_cast<std::uintptr_t>(Address), 16);
    return std::string(Text, 16);
}

void WriteBlock(TBlockHeader* Header, std::int64_t Number)
{
    std::string Guess;
    if (GuessClassNames) {
        const std::string ClassName = GuessClassName(DataOf(Header));
        if (!ClassName.empty())
            Guess = "(推定クラス名:" + ClassName + ")";
    }
    DumpBlock(DataOf(Header), Header->Size, "未解放領域" + std::to_string(Number) + Guess);
}

// Neither the size nor the bytes of such a block can be trusted: its number and address only.
void WriteDamagedBlock(TBlockLinks* Links, TLinkState State, std::int64_t Number)
{
    const char* What = State == TLinkState::GuardsDamaged ? "ヒープ領域のガードが壊れています"
        : State == TLinkState::LinkDamaged                ? "ヒープ領域のリンクが壊れています"
                                                          : "ヒープ領域を読めません";
    const std::string Rule(77, '-');
    ActiveReport->WriteLine(Rule);
    ActiveReport->WriteLine(" ADDRESS | 未解放領域" + std::to_string(Number) + "(" + What +
        " ADDRESS=" + HexAddress(DataOf(reinterpret_cast<TBlockHeader*>(Links))) + ")");
    ActiveReport->WriteLine(Rule);
}

void WriteEntry(const TListEntry& Entry, std::int64_t Number)
{
    if (Entry.State == TLinkState::Sound)
        WriteBlock(reinterpret_cast<TBlockHeader*>(Entry.Links), Number);
    else
        WriteDamagedBlock(Entry.Links, Entry.State, Number);
}

// Oldest first, numbered from 1. Count is the number the user was asked about; when the
// log cannot show that many blocks, it says why.
void WriteLeftBlocks(std::int64_t Count)
{
    const TListWalk Walk = WalkList();
    std::int64_t Number = 0;
    for (const TListEntry& Entry : Walk.FromOldest)
        WriteEntry(Entry, ++Number);
    std::int64_t Written = Number;
    if (!Walk.Complete) {
        const auto FromNewest = static_cast<std::int64_t>(Walk.FromNewest.size());
        if (!Walk.Met) {
            // Between the places where the two walks stopped lie blocks that no link reaches.
            const std::int64_t LastUnreached = std::max(Count - FromNewest, Number + 1);
            ActiveReport->WriteLine("未解放領域" + std::to_string(Number + 1) +
                (LastUnreached > Number + 1 ? "〜" + std::to_string(LastUnreached) : std::string()) +
                ": リストのリンクが壊れているため出力できません");
            Number = LastUnreached;
        }
        for (auto Entry = Walk.FromNewest.rbegin(); Entry != Walk.FromNewest.rend(); ++Entry)
            WriteEntry(*Entry, ++Number);
        Written += FromNewest;
    }
    if (Number != Count)
        ActiveReport->WriteLine(std::to_string(Count) + "個のヒープ領域が未開放ですが、リストにあるのは" +
            std::to_string(Written) + "個です。");
}

// After the report the blocks still come with guards but nothing is tracked: threads that
// are still running release the checker's blocks after it, and only the checker can.
void* UntrackedGetMem(std::int64_t Size, const void*) { return NewBlock(Size, false); }

} // namespace

void InstallChecker()
{
    PreviousManager = RunTime::MemoryManager;
    if (RunTime::PlainLiveBlockCount() != 0) {
        ShowCheckerError("DidoVuviderの使い方が間違っています。\r\nプロジェクトソース(.dpr)の先頭でusesして下さい。");
        CheckerAborted = true;
        std::exit(1);
    }
    ListLock::FavourThisThread();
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

// The user is asked about the list as it is and the log shows that same list: it stays
// locked until the log is written, and other threads that release tracked blocks wait.
// What the report itself needs is not tracked, so it takes no lock.
void ReportLeaks()
{
    if (CheckerAborted)
        return;
    RunTime::MemoryManager.GetMem = UntrackedGetMem; // its release and resize stay the checker's
    TListGuard Guard;
    const std::int64_t Count = LiveBlockCount;
    if (Count != 0 &&
        AskYesNo("DidoVuvider", std::to_string(Count) + "個のヒープ領域が未開放です。\r\n詳細を出力しますか？")) {
        if (!ActiveReport->Open()) {
            const std::string_view Path = LogFileReport.Path();
            ShowCheckerError(
                "レポートオブジェクトの初期化に失敗しました" + (Path.empty() ? "" : "\r\n" + std::string(Path)));
        } else {
            if (DumpBlocks)
                WriteLeftBlocks(Count);
            ActiveReport->Close();
        }
    }
    DebugOutputReport.Done();
    LogFileReport.Done();
}

void ShowCheckerError(std::string_view Text) { ShowErrorBox(ExecutablePath(), Text); }

} // namespace DidoVuvider
