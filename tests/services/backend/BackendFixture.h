#pragma once
// A fixed-step engine, a fresh preference store and the development server on a free port
// with the backend pointed at it. Frames advance game time by 1/60 s each; after each frame the
// fixture waits (in real time, a few seconds at most) until the requests in flight have their
// answers, so an answer always lands within one frame however loaded the machine is, and the
// game's 5-second waits pass quickly.

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WebRequestManager.h"
#include "engine/resources/Resources.h"
#include "services/backend/OvraConfig.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

namespace backend_test {

class BackendFixture : public enginetest::EngineTest {
  protected:
    BackendFixture() : server_(std::make_unique<testsupport::DevServerProcess>()) {
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        previousConfig_ = engine::Application::config();
        engine::ApplicationConfig config = previousConfig_;
        config.dataDir = data.str();
        engine::Application::Configure(config);
        engine::PlayerPrefs::Open((data.path() / "prefs.sqlite").string());
        ZorviFramework::Ovra::OvraConfig::ResetProcessForTests();
        if (server_->Running())
            ZorviFramework::Ovra::OvraConfig::SetOvraUrl(server_->BaseUrl() + "ovra/");
    }
    ~BackendFixture() override {
        eng.reset();
        engine::PlayerPrefs::Close();
        ZorviFramework::Ovra::OvraConfig::ResetProcessForTests();
        engine::Application::Configure(previousConfig_);
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Error(); }

    // Frames until done() holds (at most `limit` frames); true when it did.
    bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // Frames for `seconds` of game time.
    void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
    // One frame, then the answers of the requests it left in flight.
    void Frame() {
        eng->Tick();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        engine::WebRequestManager& web = eng->webRequests();
        while (web.activeCount() > 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            web.Update();
        }
    }

    nlohmann::json Admin(const std::string& path) {
        httplib::Client client("127.0.0.1", server_->Port());
        auto res = client.Get(path);
        return res && res->status == 200 ? nlohmann::json::parse(res->body, nullptr, false)
                                         : nlohmann::json();
    }
    void AddFault(const nlohmann::json& rule) {
        httplib::Client client("127.0.0.1", server_->Port());
        auto res = client.Post("/admin/faults", rule.dump(), "application/json");
        ASSERT_TRUE(res && res->status == 200) << rule.dump();
    }
    void ClearFaults() {
        httplib::Client client("127.0.0.1", server_->Port());
        client.Delete("/admin/faults");
    }
    // The logged requests whose path ends with `suffix`.
    nlohmann::json Requests(const std::string& suffix) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& r : Admin("/admin/requests")) {
            if (r["path"].get<std::string>().ends_with(suffix))
                out.push_back(r);
        }
        return out;
    }

    enginetest::TempDir data;
    engine::ApplicationConfig previousConfig_;
    std::unique_ptr<testsupport::DevServerProcess> server_;
};

}  // namespace backend_test
