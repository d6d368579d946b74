#pragma once
// How far long work has come, and whether it is to stop. Work that may take long (reading or
// writing a large stage, building a resized one, drawing the layout picture) reports how much of
// it is done from inside its loops; whoever runs it on a thread decides what a report means: a
// progress bar and a cancel button for the window, a line on a terminal for the command-line
// tool, nothing at all where nobody watches (the window's own short work, the tests of the
// formats). Reporting to nobody costs a look at one thread-local pointer.
#include <cstdint>

// Thrown out of work whose watcher asked it to stop. The work leaves what it was building
// unfinished and changes nothing else: every such operation builds its result beside what it
// replaces.
struct ECancelled { };

class TProgress {
public:
    virtual ~TProgress() = default;
    // The share of the whole work done, from 0 to 1. Throws ECancelled when the work is to stop.
    virtual void Reached(double share) = 0;
};

// While it lives, the work on this thread reports to `progress`.
class TProgressScope {
public:
    explicit TProgressScope(TProgress& progress);
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};

// One part of the work, the `index`-th of `count` parts of equal weight: while it lives, the
// reports made on this thread cover only its share of the whole.
class TProgressPart {
public:
    TProgressPart(int index, int count);
    ~TProgressPart();
    TProgressPart(const TProgressPart&) = delete;
    TProgressPart& operator=(const TProgressPart&) = delete;

private:
    double base_, span_;
};

// `done` of `total` units of the current part are done. Nothing when nobody watches this thread.
// Throws ECancelled when the work is to stop.
void ReportProgress(int64_t done, int64_t total);
