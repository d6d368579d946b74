/*
 * Redraws one line in place: each write begins with a carriage return and no newline, so the next
 * covers it; the destructor adds the newline only if something was written.
 */
#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

TTerminalProgress::TTerminalProgress(const char* command) : command_(command), terminal_(isatty(STDERR_FILENO) == 1) { }

TTerminalProgress::~TTerminalProgress()
{
    if (shown_ >= 0)
        std::fputs("\n", stderr);
}

void TTerminalProgress::Reached(double share)
{
    if (!terminal_ || std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500))
        return;
    // Truncated, so 0.429 shows as 42; a share that gives the same whole percent writes nothing.
    const int percent = int(share * 100);
    if (percent == shown_)
        return;
    shown_ = percent;
    std::fprintf(stderr, "\r%s: %d%%", command_.constData(), percent);
    std::fflush(stderr);
}
