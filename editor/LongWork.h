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
// of what it works on, not by a guess of time.
#include <QString>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>

class TLongWork {
public:
    explicit TLongWork(QWidget* window) : window_(window) { }

    // Cells of stage a command works on from which it goes to its own thread: on this machine
    // class the slowest of the commands (the layout picture) takes about a quarter of a second for
    // this many.
    static constexpr int64_t DefaultThreshold = int64_t(1) << 19;

    // Runs work: straight away when `cells` is below the threshold, else on its own thread with
    // the progress box titled `title`. False when the user cancelled (the work then threw
    // ECancelled); what else the work throws comes out of Run on the window's thread.
    bool Run(const QString& title, int64_t cells, const std::function<void()>& work);

    bool Running() const { return running_; }

    // For the tests and benchmarks: the threshold, and a call made on the work's thread at each
    // report of its progress (it may ask for a cancel, or throw as a failing work would).
    int64_t threshold = DefaultThreshold;
    std::function<void(double share)> onReport;
    // Asks the work running to stop, as キャンセル does.
    void Cancel() { cancel_ = true; }

private:
    bool RunOnThread(const QString& title, const std::function<void()>& work);

    QWidget* window_;
    bool running_ = false;
    std::atomic<bool> cancel_ = false;
};
