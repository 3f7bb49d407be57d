// Routines: each kind of wait, nesting, stopping, and stopping with the owner.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Checks routine scheduling by stepping the engine a known number of frames and comparing the
// frame in which a routine went on. The routines write their progress through pointers into the
// test's variables, and the test reads these between calls to Frames. A routine runs up to its
// first wait inside the call that starts it, and the wait can end in the next frame at the
// earliest. The expected numbers rest on sixty frames to one second of time.
struct Host : Behaviour {};

class RoutineTest : public EngineTest {
  public:
    // Public because Sequence, a free function, writes to it through a RoutineTest pointer.
    std::vector<std::string> log;

  protected:
    // The base class is constructed first, so its part of the set-up is complete before this
    // object is created.
    RoutineTest() { host = GameObject::Create("Host")->AddComponent<Host>(); }
    Host* host = nullptr;
};

// The routine outlives the call that creates it, so whatever its pointers lead to must live until
// it has ended or been stopped.
Routine WaitSeconds(RoutineTest* t, float s, long* resumedFrame) {
    co_await Seconds{s};
    *resumedFrame = Time::frameCount();
    (void)t;
}

TEST_F(RoutineTest, OneSecondOfGameTimeResumesAfterSixtyFrames) {
    // Starts from frame 1 so that the result is not just the length of the wait: 1 + 60 = 61.
    Frames(1);
    long resumed = -1;
    host->StartCoroutine(WaitSeconds(this, 1.0f, &resumed));
    Frames(59);
    EXPECT_EQ(resumed, -1);
    Frames(1);
    EXPECT_EQ(resumed, 61);
}

TEST_F(RoutineTest, GameSecondsStandStillWhileTimeScaleIsZero) {
    long resumed = -1;
    host->StartCoroutine(WaitSeconds(this, 1.0f, &resumed));
    // Half of the second passes before the pause. The 600 frames at scale 0 add nothing, and 30
    // more finish the wait: 30 + 600 + 30 = 660.
    Frames(30);
    Time::SetTimeScale(0);
    Frames(600);
    EXPECT_EQ(resumed, -1);
    Time::SetTimeScale(1);
    Frames(29);
    EXPECT_EQ(resumed, -1);
    Frames(1);
    EXPECT_EQ(resumed, 660);
}

Routine WaitReal(float s, long* resumedFrame) {
    co_await RealSeconds{s};
    *resumedFrame = Time::frameCount();
}

TEST_F(RoutineTest, RealSecondsRunOnWhileTimeScaleIsZero) {
    Time::SetTimeScale(0);
    long resumed = -1;
    host->StartCoroutine(WaitReal(0.5f, &resumed));
    // Half a second at sixty frames per second is 30 frames, although game time does not move.
    Frames(30);
    EXPECT_EQ(resumed, 30);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    long resumed = -1;
    Frames(3);
    host->StartCoroutine(WaitSeconds(this, 0, &resumed));
    EXPECT_EQ(resumed, -1);
    Frames(1);
    EXPECT_EQ(resumed, 4);
}

Routine Sequence(RoutineTest* t) {
    t->log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    t->log.push_back("next@" + std::to_string(Time::frameCount()));
    // NextFrame goes on while the frame is still running, so its end lies ahead and this wait
    // finishes within the same frame, 2.
    co_await EndOfFrame{};
    t->log.push_back("end@" + std::to_string(Time::frameCount()));
    co_await EndOfFrame{};  // registered during the end of frame: the next frame's end
    t->log.push_back("end2@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, RunsAtOnceThenFollowsItsWaits) {
    Frames(1);
    host->StartCoroutine(Sequence(this));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1"}));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "next@2", "end@2", "end2@3"}));
    // A routine that has run to its end is no longer counted by the scheduler.
    EXPECT_EQ(eng->routines().count(), 0u);
}

Routine WaitUntil(bool* flag, long* resumedFrame) {
    // The lambda holds the pointer, not the value, so each check sees what the test has set since.
    co_await Until{[flag] { return *flag; }};
    *resumedFrame = Time::frameCount();
}

TEST_F(RoutineTest, UntilChecksEveryFrameFromTheNextOn) {
    bool flag = true;
    long resumed = -1;
    host->StartCoroutine(WaitUntil(&flag, &resumed));
    EXPECT_EQ(resumed, -1);  // not checked in the frame it was registered
    Frames(1);
    EXPECT_EQ(resumed, 1);
    flag = false;
    resumed = -1;
    host->StartCoroutine(WaitUntil(&flag, &resumed));
    Frames(5);
    EXPECT_EQ(resumed, -1);
    flag = true;
    // One frame for the first routine, five with the flag false and this one make frame 7.
    Frames(1);
    EXPECT_EQ(resumed, 7);
}

Routine Inner(std::vector<std::string>* out) {
    out->push_back("inner-start");
    co_await NextFrame{};
    co_await NextFrame{};
    out->push_back("inner-end@" + std::to_string(Time::frameCount()));
}

Routine Outer(std::vector<std::string>* out) {
    out->push_back("outer-start");
    // The awaited routine starts at once, so "inner-start" is logged before StartCoroutine
    // returns. When it ends, Outer goes on in the same frame. Two runs of two frames each
    // therefore end at frames 2 and 4, with no frame lost between them.
    co_await Inner(out);
    out->push_back("outer-after@" + std::to_string(Time::frameCount()));
    co_await Inner(out);
    out->push_back("outer-end@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    host->StartCoroutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    Frames(4);
    EXPECT_EQ(
        log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end@2", "outer-after@2",
                                       "inner-start", "inner-end@4", "outer-end@4"}));
}

// An operation the test finishes by hand. It is left open for three frames, then marked done, and
// the routine goes on in frame 4.
struct Op : AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

Routine WaitOp(const Op* op, long* resumedFrame) {
    co_await WaitFor{*op};
    *resumedFrame = Time::frameCount();
}

TEST_F(RoutineTest, WaitsForAnOperation) {
    Op op;
    long resumed = -1;
    host->StartCoroutine(WaitOp(&op, &resumed));
    Frames(3);
    EXPECT_EQ(resumed, -1);
    op.done = true;
    Frames(1);
    EXPECT_EQ(resumed, 4);
}

// Counts frames until stopped; the counter lives outside.
Routine Counter(int* n, bool* destroyedLocal) {
    // Its destructor runs when the routine's locals are destroyed. The loop below has no end, so a
    // set flag shows that the routine was torn down from outside while it was waiting.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    } guard{destroyedLocal};
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StopCoroutineEndsItAndReleasesItsLocals) {
    int n = 0;
    bool released = false;
    RoutineHandle h = host->StartCoroutine(Counter(&n, &released));
    Frames(3);
    // Four and not three: the first count happens inside StartCoroutine, before any frame has
    // passed.
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(eng->routines().IsRunning(h));
    host->StopCoroutine(h);
    EXPECT_TRUE(released);
    EXPECT_FALSE(eng->routines().IsRunning(h));
    Frames(3);
    EXPECT_EQ(n, 4);
}

struct StopCase {
    const char* name;
    void (*stop)(Host*);
    bool stops;
};

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    // Disabling the behaviour alone is the one entry that leaves the routine running. Deactivating
    // its object, or the parent of that object, does stop it.
    const StopCase cases[] = {
        {"destroy behaviour", [](Host* h) { Object::Destroy(h); }, true},
        {"destroy object", [](Host* h) { Object::Destroy(h->gameObject()); }, true},
        {"deactivate object", [](Host* h) { h->gameObject()->SetActive(false); }, true},
        {"deactivate parent",
         [](Host* h) { h->transform()->parent()->gameObject()->SetActive(false); }, true},
        {"disable behaviour only", [](Host* h) { h->SetEnabled(false); }, false},
        {"stop all", [](Host* h) { h->StopAllCoroutines(); }, true},
    };
    for (const StopCase& c : cases) {
        GameObject* parent = GameObject::Create("Parent");
        Host* h = GameObject::Create("Owner", parent)->AddComponent<Host>();
        int n = 0;
        bool released = false;
        h->StartCoroutine(Counter(&n, &released));
        Frames(2);
        c.stop(h);
        Frames(1);  // deferred destroys happen at the end of this frame
        // Taken once the deferred destroys are done. If n still changes over the next three
        // frames, the routine is alive.
        int after = n;
        Frames(3);
        EXPECT_EQ(n != after, !c.stops) << c.name;
        EXPECT_EQ(released, c.stops) << c.name;
        // Also ends the routine that survived being disabled, before the n and released it points
        // to go out of scope.
        Object::Destroy(parent);
        Frames(1);
        EXPECT_TRUE(released) << c.name;  // at the latest with the object
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    enginetest::LogCapture log;
    host->gameObject()->SetActive(false);
    int n = 0;
    bool released = false;
    // Counter has already been called here to make the argument, so n staying 0 shows that a
    // routine's body does not run until it is started.
    RoutineHandle h = host->StartCoroutine(Counter(&n, &released));
    EXPECT_FALSE(h);
    Frames(2);
    EXPECT_EQ(n, 0);  // never ran
    EXPECT_EQ(eng->routines().count(), 0u);
    EXPECT_EQ(log.Count(LogType::Error, {"inactive", "Host"}), 1);
}

Routine StopsItself(Host* h, int* n) {
    ++*n;
    // The routine is running when it is stopped, so the body carries on to its next wait and is
    // not resumed from there. That is why n stays 1.
    h->StopAllCoroutines();
    co_await NextFrame{};
    ++*n;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int n = 0;
    host->StartCoroutine(StopsItself(host, &n));
    Frames(3);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(eng->routines().count(), 0u);
}

Routine Throws(int* n) {
    ++*n;
    co_await NextFrame{};
    // Thrown after a wait, so it surfaces while a frame is being run and not inside
    // StartCoroutine.
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionIsLoggedAndEndsTheRoutine) {
    enginetest::LogCapture log;
    int n = 0;
    host->StartCoroutine(Throws(&n));
    Frames(2);
    EXPECT_EQ(log.Count(LogType::Error, {"boom"}), 1);
    EXPECT_EQ(eng->routines().count(), 0u);
}

TEST_F(RoutineTest, OwnerlessRoutineRunsUntilTheEngineGoes) {
    int n = 0;
    bool released = false;
    // With no owner given, destroying the host must not stop it: n is 1 from the start plus 5
    // frames, so 6.
    eng->routines().Start(Counter(&n, &released), nullptr);
    Object::Destroy(host->gameObject());
    Frames(5);
    EXPECT_EQ(n, 6);
    // Taking the engine down destroys the waiting routine, whose guard then writes to released, so
    // that variable must still exist at this point.
    eng.reset();
    EXPECT_TRUE(released);
}

}  // namespace
