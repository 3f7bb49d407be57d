// Helpers shared by the engine's tests: a fixed-step engine and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"
#include "tests/support/LogCapture.h"

namespace enginetest {

// Records every log line while it exists.
using LogCapture = ::LogCapture;

// An engine on the 1/60 s fixed step with a NullPlatform.
class EngineTest : public ::testing::Test {
  protected:
    static constexpr double kDt = 1.0 / 60.0;
    EngineTest() {
        auto p = std::make_unique<engine::NullPlatform>();
        platform = p.get();
        eng = std::make_unique<engine::Engine>(std::move(p));
        eng->SetFixedDeltaTime(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng->Tick();
    }
    engine::NullPlatform* platform = nullptr;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace enginetest
