// A thread of its own that runs the jobs posted to it one at a time, in the order they were
// posted. Flush() waits until every job posted so far is done; the destructor runs the jobs
// still queued before the thread ends. A job's own errors are its to handle.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
  public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues `job` (any thread).
    void Post(std::function<void()> job);
    // Waits until every job queued before the call has finished (any thread but the worker's).
    void Flush();

  private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: started once everything above is made
};

}  // namespace engine
