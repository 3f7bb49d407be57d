/*
 * Passes each job to one SerialWorker, built on first use and shared by all callers; an empty
 * function is dropped in Post.
 */
#include "engine/platform/WriteQueue.h"

#include <utility>

#include "engine/platform/SerialWorker.h"

namespace engine {
namespace {

SerialWorker& TheWorker() {
    static SerialWorker worker;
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
