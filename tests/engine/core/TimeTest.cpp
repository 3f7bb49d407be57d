// The frame clock: fixed step, time scale, real clock.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Checks the static Time readings: scaled time, which the time scale slows or stops, and unscaled
// time, which ignores it. The first test uses the fixed step of 1/60 s, the second follows the
// platform's clock, and the last reads Time with no engine alive.
class TimeTest : public EngineTest {};

TEST_F(TimeTest, FixedStepAdvancesScaledAndUnscaledTime) {
    Frames(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
    Time::SetTimeScale(0.5f);
    Frames(60);
    // 60 frames at half speed add 0.5 s here and a full second to the unscaled clock.
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(Time::timeAsDouble(), 1.5, 1e-9);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    // Negative scales are clamped to 0, so time cannot run backwards.
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeTest, RealClockFollowsThePlatformAndCapsLongFrames) {
    // A step of 0 hands timing to the platform's clock.
    eng->SetFixedDeltaTime(0);
    platform->AdvanceRealTime(0.02);
    Frames(1);
    EXPECT_NEAR(Time::deltaTime(), 0.02, 1e-6);
    platform->AdvanceRealTime(5.0);  // a stall
    Frames(1);
    // A stall of 5 s moves the scaled clock by at most 1/3 s, while the unscaled delta reports all
    // of it.
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.02, 1e-6);
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(Time::targetFrameRate(), 60);
}

TEST(TimeWithoutEngineTest, ReadsAsZero) {
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameObject::Create("x"), nullptr);
}

}  // namespace
