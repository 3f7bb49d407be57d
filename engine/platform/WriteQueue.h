// File writes off the main thread. Work queued here runs on one worker thread, one job at a
// time, in the order it was queued, so a later write of a file always lands after an earlier
// one. Flush() waits until everything queued so far is done (call it before reading back a
// file that a queued job writes). Writes still queued when the process ends normally (return
// from main, exit()) are finished before it ends. A job's own errors are its to log.
#pragma once

#include <functional>

namespace engine {

class WriteQueue {
  public:
    // Queues `write` (any thread).
    static void Post(std::function<void()> write);
    // Waits until every job queued before the call has finished (any thread but the worker).
    static void Flush();
    // Makes sure the queue outlives a static object whose destructor still queues or flushes:
    // call it from that object's constructor.
    static void Touch();
};

}  // namespace engine
