// The framework's reduced launcher: what it starts when first enabled, and that the cloud
// callback runs its follow-up steps at once, without a gate and without a frame hop.

#include "launch/GameLaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LaunchFixture.h"

namespace {

using launch_test::LaunchFixture;

using GameLaunchTest = LaunchFixture;

TEST_F(GameLaunchTest, FirstEnableStartsTheFrameworkAndTheCloud) {
    engine::GameObject* go = engine::GameObject::Create("Launch");
    auto* launch = go->AddComponent<ZorviFramework::GameLaunch>();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"setTargetFrameRate", "initGameLog", "initCheatLogReporter",
                                        "startSocialService", "initFirebase"}));
    EXPECT_EQ(frameRate, 60);
    EXPECT_FALSE(launch->cloudReady());

    // Enabled again later: nothing starts twice.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Count("initFirebase"), 1);
}

TEST_F(GameLaunchTest, TheCloudCallbackRunsTheFollowUpAtOnceWithoutAGate) {
    playerLevel = 1;  // far below any gate level
    engine::GameObject* go = engine::GameObject::Create("Launch");
    auto* launch = go->AddComponent<ZorviFramework::GameLaunch>();
    ASSERT_TRUE(firebaseDone);
    const std::size_t before = calls.size();
    firebaseDone();
    EXPECT_EQ(CallsSince(before), (std::vector<std::string>{"checkIsNeedUpdate", "initCheatConsole",
                                                            "subscribeDynamicLink"}));
    EXPECT_TRUE(launch->cloudReady());
    EXPECT_FALSE(LoadingMgr::hasLevelUpdated) << "the launcher does not use the gate";
}

TEST_F(GameLaunchTest, ACallbackAfterDestructionDoesNothing) {
    engine::GameObject* go = engine::GameObject::Create("Launch");
    go->AddComponent<ZorviFramework::GameLaunch>();
    engine::Object::Destroy(go);
    Frames(1);
    const std::size_t before = calls.size();
    firebaseDone();
    EXPECT_EQ(calls.size(), before);
}

}  // namespace
