// The game's pages on the real templates and art: a fixed-step engine on a null platform (1080 x
// 1920 unless a test asks for another screen) with the interface frame systems, the packaged
// resources, every component type registered, a timer manager in the scene, a private data
// folder with the outboxes of the links and the share sheet, a log recorder, a clean page
// registry and English texts. Screenshots go to $TINTORA_SCREENSHOTS when it is set.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/ResourceMgr.h"
#include "app/sound/SoundMgr.h"
#include "core/TimerMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/UIRenderSystem.h"
#include "puzzle/PuzzleComponents.h"
#include "sdk/ads/MediationSdk.h"
#include "sdk/links/Links.h"
#include "sdk/localization/LocalizationManager.h"
#include "services/analytics/Analytics.h"
#include "services/share/NativeShare.h"
#include "storage/PlayerGlobalData.h"
#include "storage/StorageTool.h"
#include "tests/support/LogCapture.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/framework/PageMgr.h"
#include "ui/framework/UIRoot.h"
#include "ui/pages/PageComponents.h"

namespace pagestest {

namespace fs = std::filesystem;

// Every engine log line while it lives.
using LogLines = ::LogCapture;

// One line of JSON per entry of an outbox file.
inline std::vector<nlohmann::json> ReadJsonLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty())
            out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

class PagesWorld : public ::testing::Test {
  public:
    void SetUp() override { Build(1080, 1920); }

    void Build(int width, int height) {
        // A data folder of its own for every test: records left by another test (or by an
        // earlier process that had the same id) must never reach this one.
        std::random_device rd;
        dataDir = fs::temp_directory_path() /
                  ("tintora-pages-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(dataDir);
        engine::ApplicationConfig config;
        config.dataDir = dataDir.string();
        engine::Application::Configure(config);
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        engine::SpriteLoader::InstallResourceLoaders();
        engine::RegisterUIComponents();
        engine::RegisterInputField();
        RegisterUIFrameworkComponents();
        RegisterPuzzleComponents();
        RegisterPageComponents();
        Debuger::EnableLog = true;
        SoundMgr::GetInstance().SetSoundSwitch([] { return true; });
        links::Links::Instance().SetMode(links::Links::Mode::Record);
        links::Links::Instance().SetOutboxPath(dataDir / "outbox" / "links.jsonl");
        NativeShare::SetOutboxPath(dataDir / "outbox" / "share.jsonl");
        NativeShare::SetResponder(nullptr);
        localization::LocalizationManager::Instance().SetCurrentLanguage("English");
        ZorviFramework::Analytics::ClearSentEvents();
        // The ad network starts afresh: an SDK left initialised, with ads loaded, by another
        // test would skip the ad service's start and show an ad where this test expects the
        // tip, its cover swallowing every later tap.
        ads::MediationSdk::Instance().Reset();

        PageMgr::Clear();
        ResourceMgr::ClearCache();
        auto p = std::make_unique<engine::NullPlatform>(width, height);
        platform = p.get();
        eng = std::make_unique<engine::Engine>(std::move(p));
        eng->SetFixedDeltaTime(1.0 / 60);
        eng->AddSystem(std::make_unique<engine::UIInputSystem>(*eng));
        render = static_cast<engine::UIRenderSystem*>(
            eng->AddSystem(std::make_unique<engine::UIRenderSystem>(*eng)));
        engine::GameObject::Create("Timers")->AddComponent<TimerMgr>();

        PlayerGlobalData& player = PlayerGlobalData::Instance();
        player.InitUserData();
        player.SetLevel(7);
        player.SetSound(true);
        player.SetVibration(true);
        player.SetCheat(false);
        player.SetHasFinishRate(false);
        player.SetHasShowRate(false);
    }

    void TearDown() override {
        PageMgr::Clear();
        eng.reset();
        ads::MediationSdk::Instance().Reset();
        ResourceMgr::ClearCache();
        NativeShare::SetResponder(nullptr);
        NativeShare::SetOutboxPath(std::nullopt);
        links::Links::Instance().SetOutboxPath(std::nullopt);
        links::Links::Instance().SetMode(links::Links::Mode::Auto);
        SoundMgr::GetInstance().SetSoundSwitch(nullptr);
        localization::LocalizationManager::Instance().SetCurrentLanguage("English");
        // The player records are saved in the background; let them land before the folder goes.
        StorageTool::WaitForBackgroundSaves();
        engine::PlayerPrefs::Close();  // the next test's preferences open in its own folder
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // Runs frames, with the pages' per-frame tick the launch object gives them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->Tick();
            PageMgr::Update(static_cast<float>(engine::Time::deltaTime()));
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // The scene object at a path from the interface root, e.g.
    // "FixedRoot/GameView/Top/PauseBtn".
    static engine::GameObject* Find(const std::string& path) {
        return engine::GameObject::Find("UIRoot/" + path);
    }

    // A tap on the centre of an interface object through the event system.
    bool TapObject(engine::GameObject* go) {
        if (go == nullptr || go->rectTransform() == nullptr)
            return false;
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        const auto corners = go->rectTransform()->GetWorldCorners();
        const float x = (corners[0].x + corners[2].x) * 0.5f;
        const float y = (corners[0].y + corners[2].y) * 0.5f;
        TapScreen(x, static_cast<float>(platform->ScreenHeight()) - y);
        return true;
    }
    bool Tap(const std::string& path) { return TapObject(Find(path)); }
    void TapScreen(float x, float yFromTop) {
        engine::PlatformEvent down;
        down.type = engine::PlatformEvent::Type::PointerDown;
        down.x = x;
        down.y = yFromTop;
        engine::PlatformEvent up = down;
        up.type = engine::PlatformEvent::Type::PointerUp;
        platform->QueueEvent(down);
        Frames(1);
        platform->QueueEvent(up);
        Frames(1);
    }

    // The object a pointer at a screen point (from the top-left) hits first.
    engine::GameObject* HitAtScreen(float x, float yFromTop) {
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        engine::EventSystem* system = engine::EventSystem::current();
        if (system == nullptr)
            return nullptr;
        engine::PointerEventData data;
        data.position = {x, static_cast<float>(platform->ScreenHeight()) - yFromTop};
        std::vector<engine::RaycastResult> results;
        system->RaycastAll(data, results);
        return results.empty() ? nullptr : results.front().gameObject.get();
    }

    std::vector<nlohmann::json> LinksOutbox() const {
        return ReadJsonLines(dataDir / "outbox" / "links.jsonl");
    }
    std::vector<nlohmann::json> ShareOutbox() const {
        return ReadJsonLines(dataDir / "outbox" / "share.jsonl");
    }
    int SentEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : ZorviFramework::Analytics::SentEvents())
            n += e.name == name;
        return n;
    }

    // Draws the screen off-screen; writes <$TINTORA_SCREENSHOTS>/<name>.png when that is set.
    std::unique_ptr<engine::OffscreenTarget> Draw(const std::string& name) {
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        auto target = std::make_unique<engine::OffscreenTarget>(platform->ScreenWidth(),
                                                                platform->ScreenHeight());
        render->RenderTo(target->renderer());
        if (const char* dir = std::getenv("TINTORA_SCREENSHOTS")) {
            fs::create_directories(dir);
            target->SavePng((fs::path(dir) / (name + ".png")).string());
        }
        return target;
    }

    fs::path dataDir;
    engine::NullPlatform* platform = nullptr;
    std::unique_ptr<engine::Engine> eng;
    engine::UIRenderSystem* render = nullptr;
    LogLines log;
};

}  // namespace pagestest
