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

namespace enginetest {

// Records every log line while it exists.
class LogCapture {
  public:
    LogCapture() {
        id_ = engine::Debug::AddListener([this](engine::LogType t, std::string_view m) {
            std::lock_guard lock(mutex_);
            lines_.push_back({t, std::string(m)});
        });
    }
    ~LogCapture() { engine::Debug::RemoveListener(id_); }

    struct Line {
        engine::LogType type;
        std::string text;
    };
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines of this type that contain every one of the given fragments.
    int Count(engine::LogType type, std::initializer_list<std::string> fragments) const {
        int n = 0;
        for (const Line& l : lines()) {
            if (l.type != type)
                continue;
            bool all = true;
            for (const auto& f : fragments)
                all = all && l.text.find(f) != std::string::npos;
            if (all)
                ++n;
        }
        return n;
    }
    int errors() const {
        int n = 0;
        for (const Line& l : lines())
            n += l.type == engine::LogType::Error;
        return n;
    }

  private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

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
