#include "editor/window/LongWork.h"

#include "platform/Progress.h"
#include "stage/StepNames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <memory>
#include <thread>

namespace {

constexpr int BarSteps = 1000;
constexpr int BoxDelayMs = 500;
constexpr int BarUpdateMs = 50;

// The work's side: how far it is, and the cancel it is to obey.
class TWorkProgress : public TProgress {
public:
    TWorkProgress(std::atomic<bool>& cancel, const std::function<void(double)>& onReport)
        : cancel_(cancel), onReport_(onReport)
    {
    }
    void Reached(double share) override
    {
        steps_ = int(share * BarSteps);
        if (onReport_)
            onReport_(share);
        if (cancel_)
            throw ECancelled();
    }
    int Steps() const { return steps_; }

private:
    std::atomic<int> steps_ = 0;
    std::atomic<bool>& cancel_;
    const std::function<void(double)>& onReport_;
};

// Keeps every input away from the window while the work runs: the user's clicks, keys, wheel,
// drops and the close button are refused, not queued behind the command.
class TInputGuard : public QObject {
public:
    explicit TInputGuard(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~TInputGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: event->ignore(); return true;
        case QEvent::ShortcutOverride:
            // Taken here, so that no shortcut runs for the key; the key itself is refused above.
            event->accept();
            return true;
        default: return false;
        }
    }

private:
    QWidget* window_;
};

} // namespace

bool TLongWork::Run(const QString& title, int64_t cost, const std::function<void()>& work)
{
    // Small work, or work asked for while other work runs (nothing of the window can ask then),
    // keeps the direct path.
    if (cost < threshold || running_) {
        work();
        return true;
    }
    return RunOnThread(title, work);
}

void TLongWork::StopBeforeExit()
{
    if (!thread_ || !thread_->joinable())
        return;
    cancel_ = true;
    thread_->join();
}

bool TLongWork::RunOnThread(const QString& title, const std::function<void()>& work)
{
    running_ = true;
    cancel_ = false;
    TWorkProgress progress(cancel_, onReport);
    std::exception_ptr failure;
    bool cancelled = false;
    QEventLoop loop;
    std::thread thread([&] {
        try {
            const TProgressScope scope(progress);
            work();
        } catch (const ECancelled&) {
            cancelled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    thread_ = &thread;

    const TInputGuard guard(window_);
    std::unique_ptr<QProgressDialog> box;
    QTimer showBox, moveBar;
    showBox.setSingleShot(true);
    QObject::connect(&showBox, &QTimer::timeout, [&] {
        const QString shownTitle = StepName::Shown(title);
        box = std::make_unique<QProgressDialog>(shownTitle, QCoreApplication::translate("TLongWork", "キャンセル"), 0,
            BarSteps, window_, Qt::Dialog | Qt::WindowTitleHint);
        box->setWindowTitle(shownTitle);
        box->setWindowModality(Qt::WindowModal);
        box->setAutoClose(false);
        box->setAutoReset(false);
        box->setMinimumDuration(0);
        box->setValue(progress.Steps());
        QObject::connect(box.get(), &QProgressDialog::canceled, [this] { cancel_ = true; });
        QObject::connect(box.get(), &QDialog::rejected, [this] { cancel_ = true; });
        box->show();
        moveBar.start(BarUpdateMs);
    });
    QObject::connect(&moveBar, &QTimer::timeout, [&] {
        if (box)
            box->setValue(progress.Steps());
    });
    showBox.start(BoxDelayMs);
    loop.exec();
    if (thread.joinable()) // else StopBeforeExit waited for it
        thread.join();
    thread_ = nullptr;
    box.reset();
    running_ = false;
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}
