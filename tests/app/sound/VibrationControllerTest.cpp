// The vibration controller hands every request to the haptics package, which records it.

#include "app/sound/VibrationController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sdk/haptics/Haptics.h"

namespace {

// Sends two vibration requests through the controller singleton and reads them back from the file
// the haptics package records to, one JSON object per line in the order of the calls.
TEST(VibrationController, VibrationReachesTheHapticsOutbox) {
    const std::filesystem::path outbox = std::filesystem::temp_directory_path() /
                                         ("tintora-vibration-" + std::to_string(::getpid())) /
                                         "haptics.jsonl";
    // Lines left by an earlier run with the same process id would upset the count below.
    std::filesystem::remove_all(outbox.parent_path());
    haptics::Haptics::Instance().SetOutboxPath(outbox);

    VibrationController& controller = VibrationController::Instance();
    EXPECT_EQ(&controller, &VibrationController::Instance());
    EXPECT_TRUE(haptics::Haptics::Instance().engineInitialised()) << "made with the controller";
    controller.Vibration(haptics::HapticTypes::MediumImpact);
    controller.Vibration(haptics::HapticTypes::LightImpact);

    std::ifstream in(outbox);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    // A third line would mean that a request was recorded twice.
    EXPECT_FALSE(std::getline(in, extra));
    EXPECT_EQ(nlohmann::json::parse(first)["type"], "MediumImpact");
    EXPECT_EQ(nlohmann::json::parse(second)["type"], "LightImpact");

    // The haptics singleton outlives the test, so it lets go of the path before the directory is
    // deleted.
    haptics::Haptics::Instance().SetOutboxPath(std::nullopt);
    std::filesystem::remove_all(outbox.parent_path());
}

}  // namespace
