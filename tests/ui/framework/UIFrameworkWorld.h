// A small world for the page framework and the interface components: a fixed-step engine on a
// 1080 x 1920 null platform with the interface frame systems, a private resource root in a
// temporary folder (tests write their own templates into it), a log recorder and a clean page
// registry and template cache.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/ResourceMgr.h"
#include "app/sound/SoundMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/UIRenderSystem.h"
#include "tests/support/LogCapture.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/framework/PageMgr.h"

namespace uifw {

// Every engine log line while it lives.
using LogLines = ::LogCapture;

class UIFrameworkWorld : public ::testing::Test {
  public:
    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("tintora-uifw-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root);
        previousRoot = engine::Resources::root();
        engine::Resources::SetRoot(root.string());
        previousLog = Debuger::EnableLog;
        Debuger::EnableLog = true;
        SoundMgr::GetInstance().SetSoundSwitch([] { return true; });

        PageMgr::Clear();
        PageMgr::delegateAsyncLoadUI = nullptr;
        ResourceMgr::ClearCache();

        auto p = std::make_unique<engine::NullPlatform>(1080, 1920);
        platform = p.get();
        eng = std::make_unique<engine::Engine>(std::move(p));
        eng->SetFixedDeltaTime(1.0 / 60);
        eng->AddSystem(std::make_unique<engine::UIInputSystem>(*eng));
        eng->AddSystem(std::make_unique<engine::UIRenderSystem>(*eng));
        RegisterUIFrameworkComponents();
    }

    void TearDown() override {
        PageMgr::Clear();
        PageMgr::delegateAsyncLoadUI = nullptr;
        eng.reset();
        ResourceMgr::ClearCache();
        SoundMgr::GetInstance().SetSoundSwitch(nullptr);
        Debuger::EnableLog = previousLog;
        engine::Resources::SetRoot(previousRoot);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes "<root>/<path>.prefab.json".
    void WriteTemplate(const std::string& path, const nlohmann::json& tree) {
        const std::filesystem::path file = root / (path + ".prefab.json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << tree.dump(2);
    }

    // An interface object of a template: a stretched rect unless a size is given.
    static nlohmann::json Node(const std::string& name,
                               nlohmann::json components = nlohmann::json::array(),
                               nlohmann::json children = nlohmann::json::array()) {
        return {{"name", name},
                {"rect",
                 {{"anchorMin", {0, 0}},
                  {"anchorMax", {1, 1}},
                  {"anchoredPosition", {0, 0}},
                  {"sizeDelta", {0, 0}}}},
                {"components", std::move(components)},
                {"children", std::move(children)}};
    }
    static nlohmann::json ImageComponent(const std::string& color = "#FFFFFF") {
        return {{"type", "Image"}, {"fields", {{"color", color}}}};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->Tick();
        }
    }

    // Pointer events at a point in canvas units from the bottom-left (the 1080 x 1920 screen
    // has scale 1).
    void Pointer(engine::PlatformEvent::Type type, float x, float y, int id = 0) {
        engine::PlatformEvent e;
        e.type = type;
        e.pointerId = id;
        e.x = x;
        e.y = static_cast<float>(platform->ScreenHeight()) - y;
        platform->QueueEvent(e);
    }
    void Tap(float x, float y, int id = 0) {
        Pointer(engine::PlatformEvent::Type::PointerDown, x, y, id);
        eng->Tick();
        Pointer(engine::PlatformEvent::Type::PointerUp, x, y, id);
        eng->Tick();
    }
    // The object a pointer at (x, y) hits first.
    engine::GameObject* HitAt(float x, float y) {
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        engine::EventSystem* system = engine::EventSystem::current();
        if (system == nullptr) {
            return nullptr;
        }
        engine::PointerEventData data;
        data.position = {x, y};
        std::vector<engine::RaycastResult> results;
        system->RaycastAll(data, results);
        return results.empty() ? nullptr : results.front().gameObject.get();
    }

    std::filesystem::path root;
    std::string previousRoot;
    bool previousLog = false;
    engine::NullPlatform* platform = nullptr;
    std::unique_ptr<engine::Engine> eng;
    LogLines log;
};

}  // namespace uifw
