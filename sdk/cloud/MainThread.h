#pragma once
// Continuations on the main thread: Post may be called from any thread; the work runs at the
// start of the next frame of the engine that was running when Bind() was called (the SDK
// binds on its first call from the main thread). Work posted while no engine is bound runs
// on the next Bind's first frame.

#include <functional>

namespace cloud::main_thread {

// Makes sure the running engine drains the queue every frame (main thread).
void Bind();
// Queues work for the main thread (any thread).
void Post(std::function<void()> work);

}  // namespace cloud::main_thread
