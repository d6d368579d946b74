#pragma once
// A thread for work the window hands off (a recovery snapshot's write): one job at a time, at a
// lower priority than the window's thread, so that waking it never takes the processor from the
// window in the middle of an event. Made when the first job comes; it ends with the object, once
// the job it runs is done.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TBackgroundThread {
public:
    TBackgroundThread() = default;
    ~TBackgroundThread();
    TBackgroundThread(const TBackgroundThread&) = delete;
    TBackgroundThread& operator=(const TBackgroundThread&) = delete;

    // Runs the job on the thread; a job given while another runs waits for it.
    void Start(std::function<void()> job);
    // Returns once no job runs or waits.
    void Wait();
    bool Busy();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};
