/*
 * Runs jobs one after another on a single thread made on demand. Start stores the job and sets
 * running_, Run takes it and clears running_ afterwards, both under mutex_. The one condition
 * variable wakes the worker as well as those waiting for it.
 */
#include "platform/BackgroundThread.h"

#include <sys/resource.h>
#include <unistd.h>

TBackgroundThread::~TBackgroundThread()
{
    if (!thread_.joinable())
        return;
    // Run looks at stop_ before it takes a job, so stopping first could drop one.
    Wait();
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TBackgroundThread::Start(std::function<void()> job)
{
    Wait();
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
        running_ = true;
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
}

void TBackgroundThread::Wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !running_; });
}

bool TBackgroundThread::Busy()
{
    const std::lock_guard lock(mutex_);
    return running_;
}

void TBackgroundThread::Run()
{
    // Nice 10 for this thread alone (on Linux the niceness belongs to the thread); a failure
    // leaves it at the window's priority, which only costs smoothness.
    setpriority(PRIO_PROCESS, gettid(), 10);
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return running_ || stop_; });
        if (stop_)
            return;
        std::function<void()> job = std::move(job_);
        // Unlocked, so that Busy can answer during the job.
        lock.unlock();
        job();
        // Frees what the job captured before Wait can return.
        job = nullptr;
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}
