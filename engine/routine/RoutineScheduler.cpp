/*
 * Runs each routine as a stack of nested coroutine frames held in one RoutineState. Start runs a
 * root up to its first wait; an awaitable records its condition through SetWait, and the two frame
 * passes ask Ready and call Step, which resumes the innermost frame. Stopping a routine that is
 * running only marks it: the running flag and passDepth_ hold back its destruction and removal
 * until it has suspended.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/platform/Debug.h"

namespace engine {

// --- Routine promise and awaiters -------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
    // Keeps the stack matching the unfinished routines: if A awaits B it is [A, B], and when B
    // ends it becomes [A].
    promise_type& p = h.promise();
    if (p.state && !p.state->stack.empty())
        p.state->stack.pop_back();
    // Control passes straight to the parent within the same Step, so a child's end costs no extra
    // frame. Only a root marks the state finished and returns to the scheduler.
    if (p.parent)
        return p.parent;
    if (p.state)
        p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string reason = "Routine stopped by an exception";
    // The exception ends here instead of leaving resume(); it is rethrown only to reach its text.
    // Types other than std::exception get the plain reason.
    try {
        throw;
    } catch (const std::exception& e) {
        reason += std::string(": ") + e.what();
    } catch (...) {
    }
    Debug::LogError(reason);
    if (state && state->scheduler)
        state->scheduler->NoteFailure(std::move(reason));
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(handle_type parent) noexcept {
    promise_type& cp = child.promise();
    // The child shares its parent's state, so a wait set at any depth lands on the one entry that
    // the passes look at.
    cp.parent = parent;
    cp.state = parent.promise().state;
    if (cp.state)
        cp.state->stack.push_back(child);
    return child;
}

namespace detail {
void SetWait(Routine::handle_type h, RoutineWait::Kind kind, double seconds,
             std::function<bool()> predicate, const AsyncOperation* op) {
    RoutineState* s = h.promise().state;
    if (s && s->scheduler)
        s->scheduler->SetWait(*s, kind, seconds, std::move(predicate), op);
}
}  // namespace detail

// --- Scheduler --------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour* owner) {
    Routine::handle_type h = routine.release();
    if (!h)
        return {};
    auto state = std::make_unique<RoutineState>();
    state->scheduler = this;
    state->id = nextId_++;
    state->ownerKey = owner;
    state->hasOwner = owner != nullptr;
    state->owner = owner;
    state->root = h;
    state->stack.push_back(h);
    h.promise().state = state.get();
    RoutineState& s = *state;
    // Listed before its first step, so the routine's own code can already find it by id. The
    // unique_ptr keeps s valid when a nested Start makes the vector grow.
    states_.push_back(std::move(state));
    RoutineHandle handle{s.id};
    Step(s);
    return handle;
}

void RoutineScheduler::SetWait(RoutineState& s, RoutineWait::Kind kind, double seconds,
                               std::function<bool()> predicate, const AsyncOperation* op) {
    RoutineWait& w = s.wait;
    w.kind = kind;
    w.predicate = std::move(predicate);
    w.operation = op;
    w.until = 0;
    switch (kind) {
        case RoutineWait::Kind::EndOfFrame:
            // Asked for in the end pass of frame 10, the wait aims at frame 11; asked for earlier
            // in frame 10, that same frame's end pass meets it.
            w.frame = inEndOfFrame_ ? clock_.frameCount + 1 : clock_.frameCount;
            break;
        case RoutineWait::Kind::Seconds:
            // Even a wait of zero seconds lasts until the next frame. At time 12.0, a wait of 0.5
            // gives until = 12.5.
            w.frame = clock_.frameCount + 1;
            w.until = clock_.time + seconds;
            break;
        case RoutineWait::Kind::RealSeconds:
            w.frame = clock_.frameCount + 1;
            w.until = clock_.unscaledTime + seconds;
            break;
        default:
            w.frame = clock_.frameCount + 1;
            break;
    }
}

bool RoutineScheduler::Ready(const RoutineState& s, bool endOfFrame) const {
    const RoutineWait& w = s.wait;
    // Tested first, so an Until predicate is not called in the frame that set the wait.
    if (clock_.frameCount < w.frame)
        return false;
    // Small tolerance so that sixty steps of 1/60 s count as one second.
    constexpr double kEps = 1e-9;
    switch (w.kind) {
        case RoutineWait::Kind::EndOfFrame:
            return endOfFrame;
        case RoutineWait::Kind::NextFrame:
            return !endOfFrame;
        case RoutineWait::Kind::Seconds:
            return !endOfFrame && clock_.time + kEps >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return !endOfFrame && clock_.unscaledTime + kEps >= w.until;
        case RoutineWait::Kind::Until:
            return !endOfFrame && (!w.predicate || w.predicate());
        case RoutineWait::Kind::Operation:
            return !endOfFrame && (!w.operation || w.operation->isDone());
        case RoutineWait::Kind::None:
            // Suspended on something the engine does not know: treat as the next frame.
            return !endOfFrame;
    }
    return false;
}

void RoutineScheduler::Step(RoutineState& s) {
    if (s.finished || s.stopRequested || s.stack.empty())
        return;
    // hasOwner tells a routine started without an owner from one whose owner has since gone. The
    // latter is only marked here and destroyed by a later Compact.
    if (s.hasOwner && !s.owner) {
        s.stopRequested = true;
        return;
    }
    s.running = true;
    // Cleared before resume(), because the resumed code sets its next wait through SetWait;
    // clearing afterwards would wipe that.
    s.wait = RoutineWait{};
    ++passDepth_;
    s.stack.back().resume();
    --passDepth_;
    s.running = false;
    if (s.finished || s.stopRequested)
        Release(s);
}

void RoutineScheduler::Release(RoutineState& s) {
    if (s.running)
        return;  // destroyed once the routine suspends
    // Emptying root first means that a destructor in the frame which leads back here cannot
    // destroy it a second time.
    if (s.root) {
        // Destroying the outermost frame destroys the awaited inner routines with it.
        Routine::handle_type root = std::exchange(s.root, {});
        s.stack.clear();
        root.destroy();
    }
    s.finished = true;
    s.wait = RoutineWait{};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& s : states_) {
        if (s->id == handle.id && !s->finished) {
            // Set before Release, which does nothing when a routine stops itself; Step then sees
            // the mark after resume() returns and releases it.
            s->stopRequested = true;
            Release(*s);
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // Ownerless routines have a null ownerKey, so a null argument would otherwise stop all of
    // those.
    if (!owner)
        return;
    for (auto& s : states_) {
        if (s->ownerKey == owner && !s->finished) {
            s->stopRequested = true;
            Release(*s);
        }
    }
    Compact();
}

void RoutineScheduler::StopEverything() {
    for (auto& s : states_) {
        s->stopRequested = true;
        Release(*s);
    }
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(states_.begin(), states_.end(), [&](const auto& s) {
        return s->id == handle.id && !s->finished && !s->stopRequested;
    });
}

void RoutineScheduler::NoteFailure(std::string reason) {
    ++failureCount_;
    lastFailure_ = std::move(reason);
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(states_.begin(), states_.end(),
                      [](const auto& s) { return !s->finished && !s->stopRequested; }));
}

void RoutineScheduler::ResumeFrame() {
    // Routines started during the pass have already run up to their first wait.
    std::size_t n = states_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *states_[i];
        if (!s.finished && !s.stopRequested && Ready(s, false))
            Step(s);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    inEndOfFrame_ = true;
    std::size_t n = states_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *states_[i];
        if (!s.finished && !s.stopRequested && Ready(s, true))
            Step(s);
    }
    inEndOfFrame_ = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (passDepth_ > 0)
        return;  // a routine is running: tidy up after the pass
    for (auto& s : states_) {
        if (s->stopRequested && !s->finished)
            Release(*s);
    }
    std::erase_if(states_, [](const auto& s) { return s->finished && !s->running; });
}

}  // namespace engine
