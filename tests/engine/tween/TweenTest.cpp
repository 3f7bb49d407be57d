// Tweens on the fixed 1/60 s step: timing, easing, callbacks, delay and killing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class TweenTest : public EngineTest {
  protected:
    // gtest builds a fresh fixture for each TEST_F, so every test gets its own object and starts
    // without tweens left on it by another test.
    TweenTest() { go = GameObject::Create("Mover"); }
    Transform* t() { return go->transform(); }
    GameObject* go = nullptr;
};

TEST_F(TweenTest, HalfSecondMoveEndsOnTheThirtiethFrame) {
    int completedOnFrame = -1;
    // At 60 steps a second, 0.5 s is 30 steps, so the move covers 10 units a frame. The callback
    // notes the frame number rather than a flag, which pins completion to an exact frame.
    DOLocalMove(t(), {300, 0, 0}, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] {
        completedOnFrame = static_cast<int>(Time::frameCount());
    });
    Frames(29);
    EXPECT_LT(t()->localPosition().x, 300.0f);
    EXPECT_NEAR(t()->localPosition().x, 290.0f, 1e-3f);  // linear: 29/30 of the way
    EXPECT_EQ(completedOnFrame, -1);
    Frames(1);
    EXPECT_FLOAT_EQ(t()->localPosition().x, 300.0f);
    EXPECT_EQ(completedOnFrame, 30);
    // Asked right after the frame that completed the move, with no extra frame between, so a
    // finished tween must already have stopped counting as active for its target.
    EXPECT_FALSE(Tweens::IsTweening(t()));
    Frames(5);
    EXPECT_EQ(completedOnFrame, 30);  // called once
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsInTheNextOne) {
    struct Starter : Behaviour {
        TweenPtr tween;
        void Update() override {
            // Update runs again on later frames; without this check each one would start a new
            // move from wherever the object had got to.
            if (!tween)
                tween = DOLocalMoveX(transform(), 60, 1.0f)->SetEase(Ease::Linear);
        }
    };
    auto* s = go->AddComponent<Starter>();
    Frames(1);  // Start + Update: tween made; not advanced this frame
    ASSERT_TRUE(s->tween);
    // This is the check that catches a tween advanced in the frame that made it: x would already
    // be 1. After the 60 further frames x is 60 in both cases.
    EXPECT_EQ(t()->localPosition().x, 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(t()->localPosition().x, 60.0f);
    EXPECT_TRUE(s->tween->IsComplete());
}

TEST_F(TweenTest, KillByTargetStopsWhereItIs) {
    bool completed = false;
    DOLocalMove(t(), {600, 0, 0}, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] {
        completed = true;
    });
    auto other = GameObject::Create("Other")->transform();
    DOLocalMove(other, {600, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    Frames(15);
    // Kill returns how many tweens it ended. The tween on the other object has a different target,
    // so the count is 1. After 15 of 60 frames the killed move stands at 600 * 15 / 60 = 150.
    EXPECT_EQ(Tweens::Kill(t()), 1);
    float at = t()->localPosition().x;
    EXPECT_NEAR(at, 150.0f, 1e-3f);
    Frames(30);
    EXPECT_FLOAT_EQ(t()->localPosition().x, at);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(other->localPosition().x, 450.0f, 1e-3f);  // untouched by the kill
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    bool completed = false;
    DOScale(t(), 2.0f, 1.0f)->OnComplete([&] { completed = true; });
    Frames(3);
    // The second argument asks for completion: after 3 of 60 frames the scale goes straight to its
    // end value and OnComplete runs, whereas the plain Kill above leaves the value in place and
    // stays silent. The default ease does not matter, since the end value is the same for every
    // curve.
    Tweens::Kill(t(), true);
    EXPECT_EQ(t()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillByIdAndEmptyIdKillsNothing) {
    auto a = Tweens::Float(0, 1, 1, [](float) {})->SetId("panel");
    auto b = Tweens::Float(0, 1, 1, [](float) {})->SetId("panel");
    auto c = Tweens::Float(0, 1, 1, [](float) {});  // no id
    Frames(2);
    // An empty id must not match tweens that were given no id; otherwise this call would end c.
    // Its return value of 0 and the check on c cover both sides of that.
    EXPECT_EQ(Tweens::Kill(""), 0);
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(Tweens::Kill("panel"), 2);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
}

TEST_F(TweenTest, DelayThenStartUpdateCompleteInOrder) {
    std::vector<std::string> events;
    float seen = -1;
    t()->SetLocalPosition({0, 10, 0});
    // The 0.5 s delay takes 30 frames and the 0.25 s move 15 more, which gives the start@30 and
    // complete@45 expected below.
    auto tw = DOLocalMoveY(t(), 40, 0.25f)->SetDelay(0.5f)->SetEase(Ease::Linear);
    tw->OnStart([&] { events.push_back("start@" + std::to_string(Time::frameCount())); })
        ->OnUpdate([&] { seen = t()->localPosition().y; })
        ->OnComplete([&] { events.push_back("complete@" + std::to_string(Time::frameCount())); });
    // Moved by someone else during the delay: the tween starts from where the object is then.
    Frames(10);
    // Moved at frame 10, well inside the delay. At frame 29 y is still exactly 20, so a waiting
    // tween writes nothing to its target.
    t()->SetLocalPosition({0, 20, 0});
    Frames(19);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(t()->localPosition().y, 20.0f);
    Frames(1);  // 0.5 s: starts (no progress yet)
    EXPECT_EQ(events, (std::vector<std::string>{"start@30"}));
    Frames(15);
    // Comparing the whole list checks the order, the frame numbers and that neither callback ran
    // twice.
    EXPECT_EQ(events, (std::vector<std::string>{"start@30", "complete@45"}));
    // OnUpdate reads the object itself, so 40 here means the last update ran after the final value
    // had been written, not before it.
    EXPECT_FLOAT_EQ(seen, 40.0f);
}

TEST_F(TweenTest, GameTimeDrivesTweensUnlessIndependent) {
    float a = 0, b = 0;
    Tweens::Float(0, 1, 1, [&](float v) { a = v; })->SetEase(Ease::Linear);
    Tweens::Float(0, 1, 1, [&](float v) { b = v; })->SetEase(Ease::Linear)->SetUpdate(true);
    Frames(30);
    // Both tweens are at 0.5 after 30 frames. With the time scale at 0 the first one stays there,
    // while SetUpdate(true) lets the second run its other 30 frames to 1.
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    bool completed = false;
    DOLocalMove(t(), {100, 0, 0}, 1)->OnComplete([&] { completed = true; });
    Frames(5);
    Object::Destroy(go);
    // The move had 55 frames left when its target was destroyed, so 100 frames are enough for a
    // surviving tween to reach its end and call OnComplete.
    Frames(100);
    EXPECT_FALSE(completed);
    EXPECT_EQ(eng->tweens().activeCount(), 0u);
}

TEST_F(TweenTest, RotateTakesTheShortWayAndReportsTheAngleOnUpdate) {
    std::vector<float> zs;
    auto tw = DOLocalRotate(t(), {0, 0, -60}, 0.1f)->SetEase(Ease::Linear);
    tw->OnUpdate([&] { zs.push_back(t()->localEulerAngles().z); });
    Frames(6);
    // 0.1 s is 6 frames, and OnUpdate runs in each of them, the last included. The angle falls by
    // 10 a frame: 350 first, 300 last.
    ASSERT_EQ(zs.size(), 6u);
    EXPECT_NEAR(zs[0], 350.0f, 1e-2f);  // -10 degrees, read back in [0, 360)
    EXPECT_NEAR(zs[5], 300.0f, 1e-2f);
    // From 300 to 10: shortest is +70 through 360.
    DOLocalRotate(t(), {0, 0, 10}, 0.1f)->SetEase(Ease::Linear);
    Frames(3);
    // Half of +70 from 300 gives 335. Turning the long way, by -290, would show 155 here, so the
    // halfway value tells the directions apart where the end value could not.
    EXPECT_NEAR(t()->localEulerAngles().z, 335.0f, 1e-2f);
    Frames(3);
    EXPECT_NEAR(t()->localEulerAngles().z, 10.0f, 1e-2f);
}

// A minimal fade target: DOFade reads and writes alpha through the interface, and the same
// component pointer later identifies the tween for IsTweening and Kill.
struct Fader : Component, IFadeTarget {
    float alpha = 1;
    float GetFadeAlpha() const override { return alpha; }
    void SetFadeAlpha(float a) override { alpha = a; }
};

TEST_F(TweenTest, FadeDrivesAnAlphaAndIsKilledWithItsObject) {
    auto* f = go->AddComponent<Fader>();
    DOFade(f, 0.0f, 0.25f)->SetEase(Ease::Linear);
    Frames(15);
    EXPECT_FLOAT_EQ(f->alpha, 0.0f);
    f->alpha = 1;
    DOFade(f, 0.5f, 1);
    EXPECT_TRUE(Tweens::IsTweening(f));
    // The first fade ended after its 15 frames, so the count of 1 covers just the second, which
    // has not run a frame yet.
    EXPECT_EQ(Tweens::Kill(f), 1);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float v = 0;
    auto yoyo = Tweens::Float(0, 10, 0.5f, [&](float x) { v = x; })
                    ->SetEase(Ease::Linear)
                    ->SetLoops(2, LoopType::Yoyo);
    // One loop lasts 30 frames. At frame 45 the value has gone from 0 to 10 and come half way
    // back, to 5; at frame 60 it is at 0 again and both loops are used up.
    Frames(45);  // 0.75 s: half way back
    EXPECT_NEAR(v, 5.0f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(v, 0.0f, 1e-3f);
    EXPECT_TRUE(yoyo->IsComplete());

    int completes = 0;
    auto forever =
        Tweens::Float(0, 1, 0.1f, [&](float x) { v = x; })->SetLoops(-1)->OnComplete([&] {
            ++completes;
        });
    // A round takes 6 frames, so 100 frames hold more than 16 of them. With -1 loops the end of a
    // round is not a completion, hence no OnComplete calls.
    Frames(100);
    EXPECT_TRUE(forever->IsActive());
    EXPECT_EQ(completes, 0);
    forever->Kill();
    EXPECT_FALSE(forever->IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float v = 0;
    TweenPtr second;
    // The callback runs while tweens are being advanced, so it adds to and clears the set of
    // tweens in the middle of that work. If the new tween survived, 20 frames would be enough to
    // carry v from 1 to 2.
    Tweens::Float(0, 1, 0.1f, [&](float x) { v = x; })->OnComplete([&] {
        second = Tweens::Float(1, 2, 0.1f, [&](float x) { v = x; })->SetEase(Ease::Linear);
        Tweens::KillAll();  // kills the new one too
    });
    Frames(20);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsActive());
    EXPECT_FLOAT_EQ(v, 1.0f);
}

struct EaseCase {
    Ease ease;
    float at25, at50;
};

TEST(EaseTest, CurvesHaveTheirShape) {
    // OutQuad is 1 - (1 - t)^2: at 0.25 that is 1 - 0.5625 = 0.4375, and at 0.5 it is 0.75. Unset
    // has to give the same numbers because it stands for the default curve.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InSine, 1 - std::cos(0.25f * Mathf::PI / 2), 1 - std::cos(0.5f * Mathf::PI / 2)},
        {Ease::InOutSine, (1 - std::cos(0.25f * Mathf::PI)) / 2, 0.5f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::Unset, 0.4375f, 0.75f},  // the default
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseEvaluate(c.ease, 0.25f), c.at25, 1e-5f) << EaseName(c.ease);
        EXPECT_NEAR(EaseEvaluate(c.ease, 0.5f), c.at50, 1e-5f) << EaseName(c.ease);
    }
    // The curves are reached by casting 1 to 31, so a curve added beyond 31 is checked here only
    // once the bound is raised.
    for (int i = 1; i <= 31; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EaseEvaluate(e, 0), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(EaseEvaluate(e, 1), 1) << EaseName(e);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
    }
    EXPECT_EQ(EaseFromName("Wobbly"), std::nullopt);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// A plain TEST without the EngineTest fixture. Float still returns a handle, not null, so that
// callers can chain setters on it; the one logged error comes from making the tween, and the
// chained calls add none.
TEST(TweenWithoutEngineTest, IsInertAndLogs) {
    enginetest::LogCapture log;
    auto t = Tweens::Float(0, 1, 1, [](float) {});
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->IsActive());
    t->SetEase(Ease::Linear)->OnComplete([] {});  // chaining still works
    EXPECT_EQ(log.errors(), 1);
}

}  // namespace
