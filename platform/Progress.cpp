/*
 * Each thread holds its own watcher and the stretch of the whole that its current part covers;
 * nested parts narrow that stretch, and a report is scaled into it.
 */
#include "platform/Progress.h"

#include <algorithm>

namespace {

struct TThreadProgress {
    TProgress* watcher = nullptr;
    double base = 0, span = 1; // the share of the whole that the current part covers
};
thread_local TThreadProgress ThisThread;

} // namespace

TProgressScope::TProgressScope(TProgress& progress) { ThisThread = {&progress, 0, 1}; }
TProgressScope::~TProgressScope() { ThisThread = {}; }

TProgressPart::TProgressPart(int index, int count) : base_(ThisThread.base), span_(ThisThread.span)
{
    // Part 1 of 2 inside part 1 of 2 gets span 0.25 and base 0.5 + 0.25 = 0.75.
    ThisThread.span = span_ / std::max(count, 1);
    ThisThread.base = base_ + ThisThread.span * index;
}

TProgressPart::~TProgressPart()
{
    ThisThread.base = base_;
    ThisThread.span = span_;
}

void ReportProgress(int64_t done, int64_t total)
{
    const TThreadProgress& progress = ThisThread;
    if (!progress.watcher)
        return;
    // Work with nothing to do counts as finished.
    const double share = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    progress.watcher->Reached(progress.base + progress.span * share);
}
