// The haptics stand-in: every request lands in the outbox; headless runs never rumble.

#include "sdk/haptics/Haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"

using haptics::Haptics;
using haptics::HapticTypes;

namespace {

// Sends haptic requests and reads back the JSON lines they leave in the outbox, with a platform
// that has no window or controller. Haptics is a single instance shared by the whole process, so
// the fixture points it at a folder of its own before each test and puts the path and engine state
// back afterwards. A request's return value says whether something rumbled, not whether it was
// recorded. The last test needs no outbox and checks the tables of names and rumble shapes.
class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep runs in parallel from sharing a folder.
        dir = std::filesystem::temp_directory_path() /
              ("tintora-haptics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        // Neither folder exists yet; the first recorded request has to create them.
        Haptics::Instance().SetOutboxPath(dir / "outbox" / "haptics.jsonl");
    }
    void TearDown() override {
        // The instance outlives the test, so an engine left initialised would carry over into the
        // next one.
        Haptics::Instance().ReleaseEngine();
        Haptics::Instance().SetOutboxPath(std::nullopt);
        std::filesystem::remove_all(dir);
    }
    std::vector<nlohmann::json> Outbox() const {
        std::vector<nlohmann::json> lines;
        // A missing file simply yields no lines. A malformed line makes the parser throw, which
        // fails the test.
        std::ifstream in(dir / "outbox" / "haptics.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    std::filesystem::path dir;
};

TEST_F(HapticsTest, EveryRequestIsRecordedInOrder) {
    engine::Engine engine(std::make_unique<engine::NullPlatform>());
    Haptics::Instance().InitializeEngine();
    // One tick brings the frame counter to 1, the number expected in the record below.
    engine.Tick();
    EXPECT_FALSE(Haptics::Instance().Haptic(HapticTypes::MediumImpact));
    EXPECT_FALSE(Haptics::Instance().Haptic(HapticTypes::Success));
    const auto lines = Outbox();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "MediumImpact");
    EXPECT_EQ(lines[0]["service"], "haptics");
    EXPECT_EQ(lines[0]["rumbled"], false);
    EXPECT_EQ(lines[0]["frame"], 1);
    // Taken from the shape table rather than written as a number, so tuning the rumble does not
    // break this test.
    EXPECT_EQ(lines[0]["milliseconds"],
              haptics::RumbleShapeOf(HapticTypes::MediumImpact).milliseconds);
    EXPECT_EQ(lines[1]["type"], "Success");
    EXPECT_TRUE(lines[1]["timestamp"].is_string());
}

TEST_F(HapticsTest, HeadlessRunsLeaveControllerSupportAlone) {
    engine::Engine engine(std::make_unique<engine::NullPlatform>());
    Haptics::Instance().InitializeEngine();
    EXPECT_TRUE(Haptics::Instance().engineInitialised());
    // SDL returns the mask of the asked subsystems that are running, so 0 means controller support
    // was never started, even though the haptics engine reports itself initialised.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    Haptics::Instance().ReleaseEngine();
    EXPECT_FALSE(Haptics::Instance().engineInitialised());
}

TEST_F(HapticsTest, RequestsWithoutAnEngineAreStillRecorded) {
    Haptics::Instance().Haptic(HapticTypes::HeavyImpact);
    const auto lines = Outbox();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "HeavyImpact");
    // The frame number comes from a running engine, so without one the field is left out rather
    // than written as 0.
    EXPECT_FALSE(lines[0].contains("frame"));
}

TEST_F(HapticsTest, UnwritableOutboxDoesNotStopTheGame) {
    // A file where the folder should be.
    std::filesystem::create_directories(dir);
    // With a plain file in the way, neither the folder nor the log inside it can be created.
    std::ofstream(dir / "outbox") << "x";
    EXPECT_NO_THROW(Haptics::Instance().Haptic(HapticTypes::LightImpact));
    // The blocking file must still be there: it is not deleted to make room.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "outbox"));
}

TEST(HapticTypes, NamesRoundTripAndStrongerImpactsRumbleHarder) {
    for (HapticTypes type :
         {HapticTypes::Selection, HapticTypes::Success, HapticTypes::Warning, HapticTypes::Failure,
          HapticTypes::LightImpact, HapticTypes::MediumImpact, HapticTypes::HeavyImpact,
          HapticTypes::RigidImpact, HapticTypes::SoftImpact, HapticTypes::None}) {
        EXPECT_EQ(haptics::HapticTypeFromName(haptics::HapticTypeName(type)), type);
    }
    // Only the full name is accepted; a shortened one gives no value instead of a near match.
    EXPECT_EQ(haptics::HapticTypeFromName("Medium"), std::nullopt);
    // A value outside the enum is named by its number, so it can still be logged.
    EXPECT_EQ(haptics::HapticTypeName(static_cast<HapticTypes>(42)), "42");
    EXPECT_LT(haptics::RumbleShapeOf(HapticTypes::LightImpact).strength,
              haptics::RumbleShapeOf(HapticTypes::MediumImpact).strength);
    EXPECT_LT(haptics::RumbleShapeOf(HapticTypes::MediumImpact).strength,
              haptics::RumbleShapeOf(HapticTypes::HeavyImpact).strength);
    EXPECT_EQ(haptics::RumbleShapeOf(HapticTypes::None).milliseconds, 0);
}

}  // namespace
