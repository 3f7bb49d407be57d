/*
 * Runs posted jobs one after another on a thread it owns. Post adds to a queue under mutex_ and
 * wakes Loop, which takes jobs from the front and signals idle_ when none are left; Flush waits
 * for that.
 */
#include "engine/platform/SerialWorker.h"

#include <utility>

namespace engine {

SerialWorker::SerialWorker() : thread_([this] { Loop(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();  // the jobs still queued run first
}

void SerialWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialWorker::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;  // stopping, nothing left
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Covers the job already taken off the queue, so Flush does not return while the last one
        // still runs.
        busy_ = true;
        // Unlocked so that others, and the job itself, can post meanwhile.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace engine
