// Resumable routines: C++20 coroutines that a behaviour starts and the engine resumes once per
// frame. A routine suspends with
//   co_await NextFrame{};         // the next frame, after Update
//   co_await Seconds{1.5f};       // game time (scaled by Time::timeScale)
//   co_await RealSeconds{1.5f};   // unscaled time
//   co_await EndOfFrame{};        // the end of this frame, after rendering
//   co_await Until{[&] { return done; }};
//   co_await request.SendWebRequest();  // any AsyncOperation until it is done
//   co_await OtherRoutine();      // runs another routine to its end
// A routine started by a behaviour stops when the behaviour is destroyed or its object is
// deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState;

class Routine {
  public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(handle_type h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;   // set once the scheduler runs the routine
        std::coroutine_handle<> parent;  // the routine awaiting this one, if any
        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    // Awaiting a routine from another routine runs it at once, up to its first wait, and
    // resumes the caller when it ends.
    struct ChildAwaiter {
        handle_type child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(handle_type parent) noexcept;
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child)
                child.destroy();
        }
        ChildAwaiter(handle_type h) : child(h) {}  // NOLINT
        ChildAwaiter(const ChildAwaiter&) = delete;
        ChildAwaiter& operator=(const ChildAwaiter&) = delete;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_)
            h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter(std::exchange(h_, {})); }
    // Hands the coroutine over (to the scheduler).
    handle_type release() { return std::exchange(h_, {}); }

  private:
    explicit Routine(handle_type h) : h_(h) {}
    handle_type h_;
};

// Identifies a started routine; 0 means none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Something that finishes later (a web request, a loading job).
class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Operation };
    Kind kind = Kind::None;
    long frame = 0;    // earliest frame at which to resume
    double until = 0;  // Seconds: game time; RealSeconds: unscaled time
    std::function<bool()> predicate;
    const AsyncOperation* operation = nullptr;
};

namespace detail {
void SetWait(Routine::handle_type h, RoutineWait::Kind kind, double seconds = 0,
             std::function<bool()> predicate = {}, const AsyncOperation* op = nullptr);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::SetWait(h, RoutineWait::Kind::NextFrame);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::SetWait(h, RoutineWait::Kind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

// Waits at least until the next frame and until `seconds` of game time have passed.
struct Seconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::SetWait(h, RoutineWait::Kind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Like Seconds, on unscaled time (it runs on while timeScale is 0).
struct RealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::SetWait(h, RoutineWait::Kind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Checked once per frame, from the next frame on.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) {
        detail::SetWait(h, RoutineWait::Kind::Until, 0, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

// Waits for an operation to be done (checked once per frame, from the next frame on).
struct WaitFor {
    const AsyncOperation& operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const {
        detail::SetWait(h, RoutineWait::Kind::Operation, 0, {}, &operation);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
