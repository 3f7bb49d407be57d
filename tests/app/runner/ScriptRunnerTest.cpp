// The script runner against an engine whose routine dies: every command that runs frames stops
// at the death and fails with the routine's reason instead of running on (or waiting forever).
#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
