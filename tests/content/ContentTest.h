#pragma once
// A running engine, a development server serving a level folder of the test's own, and the
// CDN configuration pointing at the server's two content hosts.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ContentServer.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "levelstore/CdnConfig.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "tests/support/TestEnvironment.h"

// Runs frames of `engine` (with a short real pause each) until `done` or `seconds` of real
// time have passed; false on the time running out.
inline bool RunFramesUntil(engine::Engine& engine, const std::function<bool()>& done,
                           double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        engine.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ContentTest : public ::testing::Test {
  protected:
    ContentTest()
        : m_root(TestEnvironment::MakeTempDir("tintora-content")), m_server(m_root / "levels") {}
    ~ContentTest() override { std::filesystem::remove_all(m_root); }

    void SetUp() override {
        CdnConfig::ResetForTests();
        ZorviFramework::FirebaseUtil::ClearActivatedValues();
        ZorviFramework::FirebaseUtil::SetInitialized(false);
        UseCdnConfig(1);
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>());
        m_engine->SetFixedDeltaTime(1.0 / 60);
    }
    void TearDown() override {
        m_engine.reset();
        CdnConfig::ResetForTests();
    }

    // The configuration the loader reads: the server's storage prefix and hosts.
    void UseCdnConfig(int timeoutSeconds) {
        CdnConfig::ResetForTests();
        CdnConfig::Init(nlohmann::json{{"replace", {m_server.StoragePrefix()}},
                                       {"main", m_server.Main()},
                                       {"fallback", m_server.Fallback()},
                                       {"retry", 3},
                                       {"timeout", timeoutSeconds}}
                            .dump());
    }

    // Runs frames (with a short real pause each) until `done` or `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        return RunFramesUntil(*m_engine, done, seconds);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_engine->Tick();
        }
    }

    std::filesystem::path m_root;
    ContentServer m_server;
    std::unique_ptr<engine::Engine> m_engine;
};
