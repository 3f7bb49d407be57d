// Runs the routines of one engine: starts them (up to their first wait), resumes them in the
// frame's routine step and at the end of the frame, and stops them with their owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace engine {

class Behaviour;
class RoutineScheduler;

struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    const Behaviour* ownerKey = nullptr;  // for StopAll(owner); never dereferenced
    bool hasOwner = false;
    Handle<Behaviour> owner;
    Routine::handle_type root;
    std::vector<std::coroutine_handle<>> stack;  // root first, innermost awaited routine last
    RoutineWait wait;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The owner may be null (the routine then
    // runs until it ends or is stopped).
    RoutineHandle Start(Routine routine, Behaviour* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t count() const;

    // Routines stopped by an exception so far, and the reason the last one gave (the text of
    // its "Routine stopped by an exception" line). A caller that waits on routines compares
    // the count before and after, so that a routine that died never leaves it waiting.
    std::uint64_t failureCount() const { return failureCount_; }
    const std::string& lastFailure() const { return lastFailure_; }
    void NoteFailure(std::string reason);

    // The frame's routine step: next frame, seconds, real seconds, until, operations.
    void ResumeFrame();
    // The end of the frame.
    void ResumeEndOfFrame();

    // Used by the awaitables.
    void SetWait(RoutineState& state, RoutineWait::Kind kind, double seconds,
                 std::function<bool()> predicate, const AsyncOperation* op);

  private:
    bool Ready(const RoutineState& s, bool endOfFrame) const;
    void Step(RoutineState& s);
    void Release(RoutineState& s);
    void Compact();

    const FrameClock& clock_;
    std::vector<std::unique_ptr<RoutineState>> states_;
    std::uint64_t nextId_ = 1;
    bool inEndOfFrame_ = false;
    std::uint64_t failureCount_ = 0;
    std::string lastFailure_;
    int passDepth_ = 0;
};

}  // namespace engine
