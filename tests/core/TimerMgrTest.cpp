/*
 * Drives the timer manager frame by frame and checks when callbacks fire, how often, and which
 * timer each operation reaches. A new timer first waits and becomes active in the manager's next
 * pass, yet its time counts from the moment it was added; many expectations follow from that
 * split. The fixture owns an engine with a fixed step of 0.25 seconds, and handlers write the game
 * time of each firing into a vector that the test compares. Two tests at the end build their own
 * engine to look at how the shared instance is found.
 */
#include "core/TimerMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Template.h"

namespace {

using testing::ElementsAre;

// Runs a callback from its LateUpdate (after the manager's pass of the same frame).
class LateProbe : public engine::Behaviour {
  public:
    // May be empty: the component is created first and the callback assigned afterwards, so the
    // call below is guarded.
    std::function<void()> onLate;

  protected:
    void LateUpdate() override {
        if (onLate) {
            onLate();
        }
    }
};

class TimerMgrTest : public testing::Test {
  protected:
    // The step is fixed before any frame runs, so the first tick already advances time by 0.25.
    void SetUp() override {
        // A quarter second per frame: every time below is exact in binary.
        eng.SetFixedDeltaTime(0.25);
        mgr = engine::GameObject::Create("Timers")->AddComponent<TimerMgr>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Tick();
        }
    }
    // Runs frames until game time reaches `t`.
    void RunUntil(double t) {
        while (engine::Time::timeAsDouble() < t) {
            eng.Tick();
        }
    }
    // A handler that notes the game time of each firing.
    TimerMgr::TimerManagerHandler Note(std::vector<double>& times) {
        // The vector is captured by reference, so it has to outlive every frame in which the timer
        // can still fire.
        return [&times] { times.push_back(engine::Time::timeAsDouble()); };
    }

    engine::Engine eng;
    // Borrowed pointer: the component belongs to its game object, and the fixture never deletes
    // it.
    TimerMgr* mgr = nullptr;
};

TEST_F(TimerMgrTest, OneShotFiresOnceInTheFirstPassAfterItsDelay) {
    Frames(2);  // t = 0.5
    std::vector<double> fired;
    ASSERT_TRUE(mgr->AddTimer("DelayHideTips", 1, Note(fired)));

    // Added at 0.5 with a delay of 1, the timer is due at 1.5. Running on to 5 would reveal a
    // second firing.
    RunUntil(5);

    EXPECT_THAT(fired, ElementsAre(1.5));
    EXPECT_FALSE(mgr->IsRunning("DelayHideTips"));
}

TEST_F(TimerMgrTest, DestroyThenAddInOneFrameReplacesThePendingFiring) {
    std::vector<double> oldFired;
    std::vector<double> newFired;
    mgr->AddTimer("Tip", 1, Note(oldFired));
    RunUntil(0.75);
    ASSERT_TRUE(mgr->IsRunning("Tip"));

    // The old timer was due at 1.0. The replacement counts from 0.75 and so fires at 1.75; an
    // untouched old timer would have left an entry in the first vector.
    EXPECT_TRUE(mgr->Destroy("Tip"));
    mgr->AddTimer("Tip", 1, Note(newFired));
    RunUntil(4);

    EXPECT_TRUE(oldFired.empty());
    EXPECT_THAT(newFired, ElementsAre(1.75));
}

TEST_F(TimerMgrTest, LimitedRepeatFiresItsTimesOnePeriodApartThenGoes) {
    std::vector<double> fired;
    std::vector<int> payloads;
    mgr->AddTimerRepeat("Pulse", 0.5,
                        [&](const std::vector<std::any>& args) {
                            fired.push_back(engine::Time::timeAsDouble());
                            payloads.push_back(std::any_cast<int>(args.at(0)));
                        },
                        3, {std::any(42)});

    // This is one frame after the third and last firing at 1.5, when the name must already be
    // gone.
    RunUntil(1.75);
    EXPECT_FALSE(mgr->IsRunning("Pulse"));
    RunUntil(5);

    EXPECT_THAT(fired, ElementsAre(0.5, 1.0, 1.5));
    EXPECT_THAT(payloads, ElementsAre(42, 42, 42));
}

TEST_F(TimerMgrTest, UnlimitedRepeatKeepsFiring) {
    std::vector<double> fired;
    mgr->AddTimerRepeat("Tick", 1, Note(fired));
    RunUntil(4);
    EXPECT_THAT(fired, ElementsAre(1.0, 2.0, 3.0, 4.0));
    EXPECT_TRUE(mgr->IsRunning("Tick"));
}

TEST_F(TimerMgrTest, PauseDelaysTheFiringByItsLength) {
    std::vector<double> fired;
    mgr->AddTimer("Slow", 5, Note(fired));
    RunUntil(1);
    mgr->BreakTimer("Slow");
    RunUntil(2);
    // While paused the remaining time is not frozen yet, the timer just does not run.
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("Slow"), 3);
    RunUntil(3);
    mgr->ResumeTimer("Slow");
    // Resuming at 3 adds the two paused seconds to the due time, which moves from 5 to 7 and
    // leaves 4.
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("Slow"), 4);

    RunUntil(10);

    EXPECT_THAT(fired, ElementsAre(7.0));
}

TEST_F(TimerMgrTest, PauseThatOutlastsThePeriodHoldsTheFiringUntilResume) {
    std::vector<double> fired;
    mgr->AddTimer("Held", 1, Note(fired));
    RunUntil(0.5);
    mgr->BreakTimer("Held");
    mgr->BreakTimer("Held");  // a second pause does not move the pause start
    RunUntil(3);
    EXPECT_TRUE(fired.empty());
    // The pause lasted from 0.5 to 3, so the due time moves from 1 to 3.5. The half second that
    // remained before the pause still has to pass; the timer does not fire at once.
    mgr->ResumeTimer("Held");
    RunUntil(5);
    EXPECT_THAT(fired, ElementsAre(3.5));
}

TEST_F(TimerMgrTest, RefusedTimersReturnFalseAndAddNothing) {
    bool called = false;
    // The handlers are given their exact types so that each call below picks the intended
    // overload, with or without arguments.
    const TimerMgr::TimerManagerHandler plain = [&] { called = true; };
    const TimerMgr::TimerManagerHandlerArgs withArgs = [&](const std::vector<std::any>&) {
        called = true;
    };
    struct Refused {
        const char* what;
        std::function<bool()> add;
    };
    // Calls are wrapped in lambdas so that they run inside the loop, where a failure can be
    // reported with the row's description.
    const std::vector<Refused> cases = {
        {"negative one-shot", [&] { return mgr->AddTimer("neg", -0.1f, plain); }},
        {"negative repeat", [&] { return mgr->AddTimerRepeat("neg", -1, plain); }},
        {"negative with args", [&] { return mgr->AddTimer("neg", -1, withArgs, {}); }},
        {"negative repeat with args", [&] { return mgr->AddTimerRepeat("neg", -1, withArgs, {}); }},
        {"negative limited repeat",
         [&] { return mgr->AddTimerRepeat("neg", -1, withArgs, 2, {}); }},
        {"empty name", [&] { return mgr->AddTimer("", 1, plain); }},
        {"empty name repeat", [&] { return mgr->AddTimerRepeat("", 0, plain); }},
        {"empty name with args", [&] { return mgr->AddTimerRepeat("", 1, withArgs, 1, {}); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.add()) << c.what;
    }
    // A refused timer that had been queued anyway would get the chance to become active and fire
    // in these frames.
    RunUntil(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(mgr->IsRunning("neg"));
    EXPECT_FALSE(mgr->IsRunning(""));
}

TEST_F(TimerMgrTest, ZeroDelayFiresAtTheEndOfTheNextFrame) {
    std::vector<std::string> log;
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<LateProbe>();
    probe->onLate = [&] {
        const long frame = engine::Time::frameCount();
        log.push_back("late:" + std::to_string(frame));
        if (frame == 2) {
            // The probe runs after the manager's pass of frame 2, so the timer is first picked up
            // in frame 3. In the log "late:3" comes before "timer:3", which shows that the firing
            // follows the probe's late update even with a delay of zero.
            mgr->AddTimer("Now", 0, [&] {
                log.push_back("timer:" + std::to_string(engine::Time::frameCount()));
            });
        }
    };

    Frames(5);

    EXPECT_THAT(log, ElementsAre("late:1", "late:2", "late:3", "timer:3", "late:4", "late:5"));
}

// No frame runs between the adds, so the names are still waiting and the later call replaces the
// earlier one completely: delay, callback and repeat count. An old "Other" callback would have
// pushed -1 into the first vector.
TEST_F(TimerMgrTest, ReAddingAWaitingNameOverwritesIt) {
    std::vector<double> first;
    std::vector<double> second;
    std::vector<double> third;
    mgr->AddTimer("Same", 1, Note(first));
    mgr->AddTimer("Same", 2, Note(second));
    mgr->AddTimerRepeat("Other", 1, [&](const std::vector<std::any>&) { first.push_back(-1); }, 2,
                        {});
    mgr->AddTimer("Other", 0.5, Note(third));  // replaces the callback of the other kind too

    RunUntil(4);

    EXPECT_TRUE(first.empty());
    EXPECT_THAT(second, ElementsAre(2.0));
    EXPECT_THAT(third, ElementsAre(0.5));
}

TEST_F(TimerMgrTest, TwoActiveTimersOfOneNameBothRunAndDestroyReachesTheFirst) {
    std::vector<double> longer;
    std::vector<double> shorter;
    mgr->AddTimer("Dup", 2, Note(longer));
    // This frame moves the first timer out of the waiting state. Without it the next add would
    // overwrite the timer instead of creating a second one with the same name.
    Frames(1);  // t = 0.25, "Dup"(2 s) is active
    mgr->AddTimer("Dup", 0.5, Note(shorter));

    RunUntil(3);
    // The shorter one's firing removes itself, not the older timer of the same name.
    EXPECT_THAT(shorter, ElementsAre(0.75));
    EXPECT_THAT(longer, ElementsAre(2.0));

    std::vector<double> a;
    std::vector<double> b;
    mgr->AddTimer("Pair", 1, Note(a));
    Frames(1);
    mgr->AddTimer("Pair", 1, Note(b));
    Frames(1);
    // Both timers are active at this point, and the earlier one is removed. The later one was
    // added at 3.25 and still fires once, at 4.25.
    EXPECT_TRUE(mgr->Destroy("Pair"));
    RunUntil(6);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), 1u);
}

TEST_F(TimerMgrTest, PrefixOperationsReachEveryMatchingTimer) {
    std::vector<double> tipA;
    std::vector<double> tipB;
    std::vector<double> other;
    mgr->AddTimer("Tip.a", 1, Note(tipA));
    mgr->AddTimer("Tip.b", 1, Note(tipB));
    mgr->AddTimer("Other", 1, Note(other));
    Frames(1);

    mgr->BreakTimerWithPrefix("Tip.");
    RunUntil(2);
    // Paused at 0.25 and resumed at 2, both timers shift by 1.75, from 1 to 2.75. "Other" does not
    // match the prefix and keeps its due time of 1.
    mgr->ResumeTimerWithPrefix("Tip.");
    RunUntil(4);
    EXPECT_THAT(tipA, ElementsAre(2.75));
    EXPECT_THAT(tipB, ElementsAre(2.75));
    EXPECT_THAT(other, ElementsAre(1.0));

    mgr->AddTimerRepeat("Tip.c", 1, Note(tipA));
    mgr->AddTimerRepeat("Keep", 1, Note(other));
    // Both new timers become active here, so the prefix call that follows works on running timers.
    Frames(1);
    mgr->ClearTimerWithPrefix("Tip.");
    Frames(1);
    EXPECT_FALSE(mgr->IsRunning("Tip.c"));
    EXPECT_TRUE(mgr->IsRunning("Keep"));
}

TEST_F(TimerMgrTest, QueriesSeeOnlyActiveTimers) {
    mgr->AddTimer("Q", 2, [] {});
    // While a timer waits, the queries treat it like an unknown name, and Destroy returns false
    // without cancelling it: after the next frame it is running. Zero from GetTimerLeft can
    // therefore mean waiting or missing.
    EXPECT_FALSE(mgr->IsRunning("Q"));  // waits for the next pass
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("Q"), 0);
    EXPECT_FALSE(mgr->Destroy("Q"));

    Frames(1);
    EXPECT_TRUE(mgr->IsRunning("Q"));
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("Q"), 1.75f);
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("missing"), 0);

    // The start time is kept and just the length changes: 0.25 seconds have passed, so 0.5 - 0.25
    // leaves 0.25.
    mgr->setTimerDuration("Q", 0.5f);
    EXPECT_FLOAT_EQ(mgr->GetTimerLeft("Q"), 0.25f);
}

TEST_F(TimerMgrTest, CallbackMayAddAndClearTimers) {
    std::vector<std::string> log;
    // The callback adds a timer and then clears the prefix "Ch", which matches the very timer that
    // is firing. The manager must therefore cope with its timers changing while a callback runs,
    // and "Next", which does not match, must survive.
    mgr->AddTimer("Chain", 0.5, [&] {
        log.push_back("chain");
        mgr->AddTimer("Next", 0.5, [&] { log.push_back("next"); });
        mgr->ClearTimerWithPrefix("Ch");
    });
    RunUntil(3);
    EXPECT_THAT(log, ElementsAre("chain", "next"));
}

TEST_F(TimerMgrTest, InstanceIsTheSceneComponentAndASecondOneRemovesItself) {
    EXPECT_EQ(TimerMgr::Instance(), mgr);

    auto* extraObject = engine::GameObject::Create("MoreTimers");
    auto* extra = extraObject->AddComponent<TimerMgr>();
    // The handle tests false once its component is destroyed, whereas the raw pointer would dangle
    // after the frame below.
    engine::Handle<TimerMgr> extraHandle(extra);
    Frames(1);

    EXPECT_FALSE(extraHandle);
    EXPECT_EQ(TimerMgr::Instance(), mgr);
}

// Uses its own engine because the fixture would already have put a manager into the scene. The
// component types are registered before the template is instantiated, since the JSON refers to the
// manager by its type name. No frame runs before the lookup, so the instance must be available
// straight away.
TEST(TimerMgrInstance, SceneTemplateCarriesTheManager) {
    engine::Engine eng;
    RegisterCoreComponents();
    engine::GameObject* root =
        engine::InstantiateJson(nlohmann::json::parse(R"({"name": "Launch", "children": [
            {"name": "Managers", "components": [{"type": "TimerMgr"}]}]})"),
                                "launch scene");
    ASSERT_NE(root, nullptr);

    TimerMgr* found = TimerMgr::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject()->name(), "Managers");
}

TEST(TimerMgrInstance, NoComponentInTheSceneMeansNoInstance) {
    engine::Engine eng;
    engine::GameObject::Create("Empty");
    // The object count is compared to prove that asking for the instance does not create an object
    // as a side effect.
    const std::size_t before = eng.scene().objectCount();

    EXPECT_EQ(TimerMgr::Instance(), nullptr);
    EXPECT_EQ(eng.scene().objectCount(), before);
}

}  // namespace
