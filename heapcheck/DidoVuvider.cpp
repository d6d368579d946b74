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
#include "heapcheck/MessageLanguage.h"
#include "heapcheck/SafeRead.h"
#include "heapcheck/SystemMemory.h"
#include "heapcheck/UserDialog.h"

namespace DidoVuvider {
namespace {

// What CheckerFreeMem answers for a block it leaves alone: not a pointer it handed out,
// or one whose guards are both gone.
constexpr int BlockNotReleased = -1;

std::byte* DataOf(TBlockHeader* header) { return reinterpret_cast<std::byte*>(header) + HeaderSize; }

// data - 32, or nullptr for an address below 32 that cannot have come from us.
TBlockHeader* HeaderOf(void* data)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    if (address < static_cast<std::uintptr_t>(HeaderSize))
        return nullptr;
    return reinterpret_cast<TBlockHeader*>(address - HeaderSize);
}

bool IsTracked(const TBlockHeader* header) { return header->links.Next != nullptr; }

void WriteTail(TBlockHeader* header) { std::memcpy(DataOf(header) + header->Size, &header, sizeof header); }

void LinkAtFront(TBlockHeader* header)
{
    header->links.Prev = &BlockList;
    header->links.Next = BlockList.Next;
    BlockList.Next->Prev = &header->links;
    BlockList.Next = &header->links;
}

void Unlink(TBlockHeader* header)
{
    header->links.Next->Prev = header->links.Prev;
    header->links.Prev->Next = header->links.Next;
}

// When the front guard is gone, size may be gone too, so the rear guard is read where
// size points through a read that cannot fault.
[[gnu::cold, gnu::noinline]] bool RearGuardHolds(TBlockHeader* header, std::int64_t size)
{
    std::uintptr_t tailAddress = 0;
    if (size < 0 ||
        __builtin_add_overflow(
            reinterpret_cast<std::uintptr_t>(DataOf(header)), static_cast<std::uintptr_t>(size), &tailAddress))
        return false;
    TBlockHeader* tail = nullptr;
    return SafeRead(tailAddress, &tail, sizeof tail) && tail == header;
}

// The guard test without its breakpoint.
bool GuardsHold(TBlockHeader* header) { return header->SelfPtr == header || RearGuardHolds(header, header->Size); }

bool DebuggerAttached()
{
    const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (status < 0)
        return false;
    char text[4096];
    const ssize_t length = read(status, text, sizeof text - 1);
    close(status);
    if (length <= 0)
        return false;
    text[length] = '\0';
    const char* tracer = std::strstr(text, "TracerPid:");
    return tracer != nullptr && std::atol(tracer + std::strlen("TracerPid:")) != 0;
}

// Stops in the debugger when there is one; otherwise says so on the debugger output's
// stand-in, and the operation goes on.
[[gnu::cold, gnu::noinline]] void Breakpoint(const void* data)
{
    if (DebuggerAttached()) {
        std::raise(SIGTRAP);
        return;
    }
    char line[128];
    const char* format = EnglishWanted() ? "DidoVuvider: the heap block's guard is damaged ADDRESS=%016llX"
                                         : "DidoVuvider: ヒープ領域のガードが壊れています ADDRESS=%016llX";
    std::snprintf(line, sizeof line, format, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(data)));
    DebugOutputReport.WriteLine(line);
}

void* NewBlock(std::int64_t size, bool track)
{
    std::int64_t total = 0;
    if (size < 0 || __builtin_add_overflow(size, BlockOverhead, &total))
        return nullptr;
    auto* header = static_cast<TBlockHeader*>(SystemMemory.alloc(static_cast<std::size_t>(total)));
    if (header == nullptr)
        return nullptr;
    header->Size = size;
    header->SelfPtr = header;
    WriteTail(header);
    if (!track) {
        header->links = {nullptr, nullptr};
        return DataOf(header);
    }
    {
        TListGuard guard;
        if (LiveBlockCount < std::numeric_limits<std::int64_t>::max()) {
            LinkAtFront(header);
            ++LiveBlockCount;
            return DataOf(header);
        }
    }
    SystemMemory.free(header);
    return nullptr;
}

enum class TLinkState { Sound, GuardsDamaged, LinkDamaged, Unreadable };

struct TListEntry {
    TBlockLinks* links;
    TLinkState state;
};

// What the exit report finds in the list. The walk from the oldest block follows a link
// only to a header that can be read and links back to where the walk came from; it goes
// on past a block whose guards are gone as long as the next block links back to it. When
// it cannot come round, a second walk goes from the newest block back towards it.
struct TListWalk {
    std::vector<TListEntry> fromOldest; // oldest first
    std::vector<TListEntry> fromNewest; // newest first
    bool complete = false; // the first walk came round: fromNewest is empty
    bool met = false; // the second walk reached the first
};

// onward is the next link along the walk, or nullptr when the header cannot be read.
TLinkState StateOf(TBlockLinks* links, TBlockLinks* cameFrom, bool towardsNewer, TBlockLinks** onward)
{
    auto* header = reinterpret_cast<TBlockHeader*>(links);
    TBlockHeader copy;
    *onward = nullptr;
    if (!SafeRead(reinterpret_cast<std::uintptr_t>(header), &copy, sizeof copy))
        return TLinkState::Unreadable;
    *onward = towardsNewer ? copy.links.Prev : copy.links.Next;
    if ((towardsNewer ? copy.links.Next : copy.links.Prev) != cameFrom)
        return TLinkState::LinkDamaged;
    return copy.SelfPtr == header || RearGuardHolds(header, copy.Size) ? TLinkState::Sound : TLinkState::GuardsDamaged;
}

enum class TWalkEnd { CameRound, MetTheOtherWalk, CannotGoOn };

// Walks from BlockList until it comes round to it, arrives at stop (when there is one), or
// cannot go on.
TWalkEnd WalkFrom(bool towardsNewer, const TBlockLinks* stop, std::vector<TListEntry>& entries)
{
    TBlockLinks* cameFrom = &BlockList;
    bool cameFromSound = true; // a sound block's link leads to a block of the list, sound or not
    TBlockLinks* links = towardsNewer ? BlockList.Prev : BlockList.Next;
    for (;;) {
        if (links == &BlockList) {
            const bool sure = cameFromSound || (towardsNewer ? BlockList.Next : BlockList.Prev) == cameFrom;
            return sure ? TWalkEnd::CameRound : TWalkEnd::CannotGoOn;
        }
        if (stop != nullptr && links == stop)
            return TWalkEnd::MetTheOtherWalk;
        TBlockLinks* onward = nullptr;
        const TLinkState state = StateOf(links, cameFrom, towardsNewer, &onward);
        const bool canGoOn = state == TLinkState::Sound || state == TLinkState::GuardsDamaged;
        if (!cameFromSound && !canGoOn)
            return TWalkEnd::CannotGoOn; // a damaged block's link that leads nowhere sure
        entries.push_back({links, state});
        if (!canGoOn)
            return TWalkEnd::CannotGoOn;
        cameFromSound = state == TLinkState::Sound;
        cameFrom = links;
        links = onward;
    }
}

TListWalk WalkList()
{
    TListWalk walk;
    walk.complete = WalkFrom(true, nullptr, walk.fromOldest) == TWalkEnd::CameRound;
    if (walk.complete || walk.fromOldest.empty())
        return walk;
    const TWalkEnd end = WalkFrom(false, walk.fromOldest.back().links, walk.fromNewest);
    walk.met = end == TWalkEnd::MetTheOtherWalk;
    if (end == TWalkEnd::CameRound) // the two walks disagree: nothing of the second is sure
        walk.fromNewest.clear();
    return walk;
}

std::string BlockTitle(std::int64_t number)
{
    return InUserLanguage("未解放領域", "Unreleased block ") + std::to_string(number);
}

std::string HexAddress(const void* address)
{
    char text[17];
    PutHex(text, reinterpret_cast<std::uintptr_t>(address), 16);
    return std::string(text, 16);
}

void WriteBlock(TBlockHeader* header, std::int64_t number)
{
    std::string guess;
    if (GuessClassNames) {
        const std::string className = GuessClassName(DataOf(header));
        if (!className.empty())
            guess = InUserLanguage("(推定クラス名:", " (class guessed: ") + className + ")";
    }
    DumpBlock(DataOf(header), header->Size, BlockTitle(number) + guess);
}

// Neither the size nor the bytes of such a block can be trusted: its number and address only.
void WriteDamagedBlock(TBlockLinks* links, TLinkState state, std::int64_t number)
{
    const char* what = state == TLinkState::GuardsDamaged
        ? InUserLanguage("ヒープ領域のガードが壊れています", "the heap block's guard is damaged")
        : state == TLinkState::LinkDamaged
        ? InUserLanguage("ヒープ領域のリンクが壊れています", "the heap block's link is damaged")
        : InUserLanguage("ヒープ領域を読めません", "the heap block cannot be read");
    const std::string rule(77, '-');
    ActiveReport->WriteLine(rule);
    ActiveReport->WriteLine(" ADDRESS | " + BlockTitle(number) + InUserLanguage("(", " (") + what +
        " ADDRESS=" + HexAddress(DataOf(reinterpret_cast<TBlockHeader*>(links))) + ")");
    ActiveReport->WriteLine(rule);
}

void WriteEntry(const TListEntry& entry, std::int64_t number)
{
    if (entry.state == TLinkState::Sound)
        WriteBlock(reinterpret_cast<TBlockHeader*>(entry.links), number);
    else
        WriteDamagedBlock(entry.links, entry.state, number);
}

// Oldest first, numbered from 1. count is the number the user was asked about; when the
// log cannot show that many blocks, it says why.
void WriteLeftBlocks(std::int64_t count)
{
    const TListWalk walk = WalkList();
    std::int64_t number = 0;
    for (const TListEntry& entry : walk.fromOldest)
        WriteEntry(entry, ++number);
    std::int64_t written = number;
    if (!walk.complete) {
        const auto fromNewest = static_cast<std::int64_t>(walk.fromNewest.size());
        if (!walk.met) {
            // Between the places where the two walks stopped lie blocks that no link reaches.
            const std::int64_t lastUnreached = std::max(count - fromNewest, number + 1);
            const bool english = EnglishWanted();
            ActiveReport->WriteLine(BlockTitle(number + 1) +
                (lastUnreached > number + 1 ? (english ? " to " : "〜") + std::to_string(lastUnreached)
                                            : std::string()) +
                (english ? ": cannot be written, the list's links are damaged"
                         : ": リストのリンクが壊れているため出力できません"));
            number = lastUnreached;
        }
        for (auto entry = walk.fromNewest.rbegin(); entry != walk.fromNewest.rend(); ++entry)
            WriteEntry(*entry, ++number);
        written += fromNewest;
    }
    if (number == count)
        return;
    if (EnglishWanted())
        ActiveReport->WriteLine(std::to_string(count) + " heap blocks are still allocated, but the list holds " +
            std::to_string(written) + ".");
    else
        ActiveReport->WriteLine(std::to_string(count) + "個のヒープ領域が未開放ですが、リストにあるのは" +
            std::to_string(written) + "個です。");
}

// After the report the blocks still come with guards but nothing is tracked: threads that
// are still running release the checker's blocks after it, and only the checker can.
void* UntrackedGetMem(std::int64_t size, const void*) { return NewBlock(size, false); }

} // namespace

void InstallChecker()
{
    PreviousManager = RunTime::MemoryManager;
    if (RunTime::PlainLiveBlockCount() != 0) {
        ShowCheckerError(InUserLanguage(
            "DidoVuviderの使い方が間違っています。\r\nプロジェクトソース(.dpr)の先頭でusesして下さい。",
            "DidoVuvider is used the wrong way.\r\nName it first in the uses clause of the project source (.dpr)."));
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
void* CheckerGetMem(std::int64_t Size, const void* caller)
{
    return NewBlock(Size, InsideImage(reinterpret_cast<std::uintptr_t>(caller)));
}

bool CheckBlock(void* Data)
{
    TBlockHeader* header = HeaderOf(Data);
    if (header != nullptr && GuardsHold(header))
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
    TBlockHeader* header = HeaderOf(Data);
    const bool tracked = IsTracked(header);
    if (tracked) {
        TListGuard guard;
        Unlink(header);
        --LiveBlockCount;
    }
    const int result = SystemMemory.free(header);
    if (result != 0 && tracked) {
        TListGuard guard;
        ++LiveBlockCount; // the block stays unlinked, and still counts
    }
    return result;
}

// None, with the old block as it was and still tracked, when the block can move nowhere.
void* CheckerReallocMem(void* Data, std::int64_t NewSize)
{
    std::int64_t newTotal = 0;
    if (NewSize < 0 || __builtin_add_overflow(NewSize, BlockOverhead, &newTotal))
        return nullptr;
    if (!CheckBlock(Data))
        return nullptr;
    TBlockHeader* header = HeaderOf(Data);
    if (SystemMemory.resizeInPlace(header, static_cast<std::size_t>(newTotal))) {
        header->Size = NewSize;
        WriteTail(header);
        return Data;
    }
    void* moved = NewBlock(NewSize, IsTracked(header));
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, Data, static_cast<std::size_t>(std::min(header->Size, NewSize)));
    CheckerFreeMem(Data);
    return moved;
}

// The user is asked about the list as it is and the log shows that same list: it stays
// locked until the log is written, and other threads that release tracked blocks wait.
// What the report itself needs is not tracked, so it takes no lock.
void ReportLeaks()
{
    if (CheckerAborted)
        return;
    RunTime::MemoryManager.getMem = UntrackedGetMem; // its release and resize stay the checker's
    TListGuard guard;
    const std::int64_t count = LiveBlockCount;
    if (count != 0 &&
        AskYesNo("DidoVuvider",
            std::to_string(count) +
                std::string(InUserLanguage("個のヒープ領域が未開放です。\r\n詳細を出力しますか？",
                    " heap blocks are still allocated.\r\nWrite their details to the log?")))) {
        if (!ActiveReport->Open()) {
            const std::string_view path = LogFileReport.Path();
            ShowCheckerError(std::string(InUserLanguage("レポートオブジェクトの初期化に失敗しました",
                                 "The report object could not be set up")) +
                (path.empty() ? "" : "\r\n" + std::string(path)));
        } else {
            if (DumpBlocks)
                WriteLeftBlocks(count);
            ActiveReport->Close();
        }
    }
    DebugOutputReport.Done();
    LogFileReport.Done();
}

void ShowCheckerError(std::string_view Text) { ShowErrorBox(ExecutablePath(), Text); }

} // namespace DidoVuvider
