// The game's global constants: the screen values read from the platform once, the wide-screen
// rule, the store link, and the network check that follows the device.

#include "core/GameDefine.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"

namespace {

// GameDefine keeps its values in static state, so every test here has to hand it back clean.
class GameDefineTest : public ::testing::Test {
  protected:
    // The default configuration goes in first; refreshing before it would leave this test's values
    // for the next one.
    void TearDown() override {
        engine::Application::Configure({});
        GameDefine::Refresh();
    }
};

TEST_F(GameDefineTest, ScreenValuesComeFromTheScreenAtFirstUse) {
    struct Case {
        int width, height;
        float ratio;
        bool wide;
        float scale;
    };
    // The ratio is height over width, so a wide screen has a small one: 2048 / 1536 = 1.33 is
    // wide, 2400 / 1080 = 2.22 is not. The scale is the width over the design width of 1080, so
    // 540 gives 0.5.
    const Case cases[] = {
        {1080, 1920, 1920.0f / 1080.0f, true, 1.0f},  // 9:16 reads as 1.7777777, below 1.777778
        {1080, 2400, 2400.0f / 1080.0f, false, 1.0f},
        {1536, 2048, 2048.0f / 1536.0f, true, 1536.0f / 1080.0f},
        {540, 960, 960.0f / 540.0f, true, 0.5f},
        {720, 1600, 1600.0f / 720.0f, false, 720.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto platform = std::make_unique<engine::NullPlatform>(c.width, c.height);
        // Taken before the move, since the engine owns the platform afterwards. The pointer is
        // good until eng ends with this pass of the loop.
        engine::NullPlatform* screen = platform.get();
        engine::Engine eng(std::move(platform));
        // Has to follow the engine's construction, or the values kept from the previous case would
        // be checked.
        GameDefine::Refresh();
        EXPECT_EQ(GameDefine::ScreenWidth(), c.width);
        EXPECT_EQ(GameDefine::ScreenHeight(), c.height);
        EXPECT_FLOAT_EQ(GameDefine::ScreenRatio(), c.ratio);
        EXPECT_EQ(GameDefine::IsWidthScreen(), c.wide);
        EXPECT_FLOAT_EQ(GameDefine::ScaleWithWidth(), c.scale);
        // Kept for the run: a later change of the screen is not seen until Refresh.
        screen->SetScreenSize(c.width * 2, c.height);
        EXPECT_EQ(GameDefine::ScreenWidth(), c.width);
    }
}

// Width and height are both 0 here, and an unguarded 0 / 0 would give NaN, which fails the
// comparison with 0.
TEST_F(GameDefineTest, NoScreenGivesZeroesInsteadOfADivisionByZero) {
    GameDefine::Refresh();  // no engine runs
    EXPECT_EQ(GameDefine::ScreenWidth(), 0);
    EXPECT_EQ(GameDefine::ScreenRatio(), 0.0f);
    EXPECT_EQ(GameDefine::ScaleWithWidth(), 0.0f);
}

TEST_F(GameDefineTest, StoreLinkCarriesTheApplicationIdentifier) {
    engine::ApplicationConfig config;
    config.identifier = "com.example.puzzle";
    engine::Application::Configure(config);
    GameDefine::Refresh();
    EXPECT_EQ(GameDefine::AppIdentifier(), "com.example.puzzle");
    EXPECT_EQ(GameDefine::TakeToStore(), "market://details?id=com.example.puzzle");
    // A search limited to position 0 tests that the path starts with this text.
    EXPECT_EQ(GameDefine::StreamingPath().rfind("jar:file://", 0), 0u);
    EXPECT_NE(GameDefine::StreamingPath().find("!/assets/"), std::string::npos);
    EXPECT_EQ(GameDefine::DesignWidth, 1080.0f);
    EXPECT_EQ(GameDefine::DesignHeight, 1920.0f);
}

TEST_F(GameDefineTest, NetworkAvailabilityIsAskedAtEveryRead) {
    engine::ApplicationConfig config;
    config.offline = true;
    engine::Application::Configure(config);
    // There is deliberately no Refresh between Configure and the read: the answer must change
    // without one.
    EXPECT_FALSE(GameDefine::IsNetworkAvail());
    config.offline = false;
    engine::Application::Configure(config);
    // Only the offline answer is fixed by the configuration; online, the result depends on the
    // device and is compared with what the engine reports.
    EXPECT_EQ(GameDefine::IsNetworkAvail(), engine::Application::internetReachability() !=
                                                engine::NetworkReachability::NotReachable);
}

}  // namespace
