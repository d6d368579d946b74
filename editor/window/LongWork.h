#pragma once
// Commands that may take long on a large stage (the layout picture, loading, saving, importing,
// resizing, inserting and removing screens) run their heavy part on a thread of their own, while
// the window goes on drawing the stage as it was and takes no other input: no click, key, wheel,
// drop or close reaches it until the command is done. After half a second a window-modal box
// names the command, shows how far it has come and offers キャンセル (Escape too). The work builds
// its result beside the stage and the files it replaces, and the window puts it in place only
// once the work is done, so a cancel or a failure leaves everything as it was.
//
// Small work keeps the direct path: whether a command goes to the thread is decided by the size
// of what it works on and what the command costs a cell, not by a timer.
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class TLongWork {
public:
    explicit TLongWork(QWidget* window) : window_(window) { }

    // A command goes to its own thread from a cost of 60 ms there: a quarter of a second on a
    // machine four times slower. So a change of size goes only on the largest stages, the bucket
    // from about 4.6 million cells, and the layout picture from about 19 x 20 screens on.
    static constexpr int64_t DefaultThreshold = 60'000'000;

    // Runs work: straight away when `cost` (cells times the command's cost, stage/WorkCost.h) is below the
    // threshold, else on its own thread with the progress box titled `title`. False when the user
    // cancelled (the work then threw ECancelled); what else the work throws comes out of Run on
    // the window's thread.
    bool Run(const QString& title, int64_t cost, const std::function<void()>& work);

    bool Running() const { return running_; }

    // For the tests and benchmarks: the threshold, and a call made on the work's thread at each
    // report of its progress (it may ask for a cancel, or throw as a failing work would).
    int64_t threshold = DefaultThreshold;
    std::function<void(double share)> onReport;
    // Asks the work running to stop, as キャンセル does.
    void Cancel() { cancel_ = true; }

    // Cancels the work running on its thread and returns once the thread has ended. For a process
    // that ends from inside the command's event loop (exit() when the display goes away): it never
    // comes back to the loop, and the stage the thread reads is destroyed after.
    void StopBeforeExit();

private:
    bool RunOnThread(const QString& title, const std::function<void()>& work);

    QWidget* window_;
    bool running_ = false;
    std::atomic<bool> cancel_ = false;
    std::thread* thread_ = nullptr; // the work's thread, while the command runs
};
