#include "engine/platform/WriteQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

class Worker {
  public:
    Worker() : thread_([this] { Loop(); }) {}
    // The end of the process: whatever is still queued is written first.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Post(std::function<void()> write) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(write));
        }
        wake_.notify_one();
    }

    void Flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

  private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

void WriteQueue::Post(std::function<void()> write) {
    if (write)
        TheWorker().Post(std::move(write));
}

void WriteQueue::Flush() {
    TheWorker().Flush();
}

void WriteQueue::Touch() {
    TheWorker();
}

}  // namespace engine
