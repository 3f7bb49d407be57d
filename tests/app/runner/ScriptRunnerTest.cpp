// The script runner against an engine whose routine dies: every command that runs frames stops
// at the death and fails with the routine's reason instead of running on (or waiting forever).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/script/ScriptRegistry.h"

namespace {

engine::Routine DieAfter(float seconds) {
    co_await engine::Seconds{seconds};
    throw std::runtime_error("the tube template is broken");
}

TEST(ScriptRunnerRoutines, ARoutineThatDiesFailsTheCommandWithItsReason) {
    struct Case {
        const char* command;
        bool busy;  // something reports itself busy, so that settle waits
    };
    const Case cases[] = {
        {"wait 30", false},
        {"settle 30", true},
        {"frames 1800", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        engine::Engine eng(std::make_unique<engine::NullPlatform>());
        eng.SetFixedDeltaTime(1.0 / 60.0);
        engine::ScriptRegistry registry;
        if (c.busy) {
            registry.AddBusyCheck("pouring", [] { return true; });
        }
        ScriptRunner runner(eng, registry, {});
        eng.routines().Start(DieAfter(1), nullptr);

        std::string error;
        EXPECT_FALSE(runner.Execute(c.command, error));
        EXPECT_NE(error.find("Routine stopped by an exception: the tube template is broken"),
                  std::string::npos)
            << error;
        EXPECT_LT(engine::Time::timeAsDouble(), 2.0) << "the command stops when the routine dies";
        // The next command starts afresh.
        error.clear();
        EXPECT_TRUE(runner.Execute("frames 1", error)) << error;
    }
}

// What the runner prints (state lines, the failing line and its reason) never carries a token.
TEST(ScriptRunnerOutput, NeitherStateNorErrorsCarryAToken) {
    engine::Engine eng(std::make_unique<engine::NullPlatform>());
    engine::ScriptRegistry registry;
    registry.AddState("descriptor", [] {
        return engine::ScriptRegistry::Json("https://h/o/l.json?alt=media&token=4c3b2a");
    });
    ScriptRunner runner(eng, registry, {});
    std::istringstream script("state\nexpect descriptor \"https://h/o/l.json?token=77aa\"\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner.Run(script), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* secret : {"4c3b2a", "77aa"}) {
        EXPECT_EQ(out.find(secret), std::string::npos) << out;
        EXPECT_EQ(err.find(secret), std::string::npos) << err;
    }
    EXPECT_NE(out.find("token=<redacted>"), std::string::npos) << out;
    EXPECT_NE(err.find("script line 2"), std::string::npos) << err;
}

}  // namespace
