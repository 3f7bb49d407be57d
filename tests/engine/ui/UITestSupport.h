// A small interface world for tests: a fixed-step engine on a 1080 x 1920 null platform with
// the input and render frame systems, one canvas (scaler, raycaster) and an event system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/UIRenderSystem.h"

namespace uitest {

class UIWorld : public ::testing::Test {
  public:
    void SetUp() override { Build(1080, 1920); }

    void Build(int w, int h) {
        auto p = std::make_unique<engine::NullPlatform>(w, h);
        platform = p.get();
        eng = std::make_unique<engine::Engine>(std::move(p));
        eng->SetFixedDeltaTime(1.0 / 60);
        eng->AddSystem(std::make_unique<engine::UIInputSystem>(*eng));
        render = static_cast<engine::UIRenderSystem*>(
            eng->AddSystem(std::make_unique<engine::UIRenderSystem>(*eng)));
        engine::GameObject* es = engine::GameObject::Create("EventSystem");
        events = es->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }

    void TearDown() override { eng.reset(); }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
        engine::GameObject* go = engine::GameObject::CreateUI(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->SetSortingOrder(sortingOrder);
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
        go->AddComponent<engine::GraphicRaycaster>();
        return c;
    }

    // An image centred at (x, y) canvas units from the canvas's bottom-left corner.
    engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, float x, float y,
                             float w, float h) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
        engine::RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return go->AddComponent<engine::Image>();
    }
    engine::Image* MakeImage(const std::string& name, float x, float y, float w, float h) {
        return MakeImage(name, canvas->gameObject(), x, y, w, h);
    }

    // Platform positions are screen pixels from the top-left corner.
    void Pointer(engine::PlatformEvent::Type type, float x, float yFromTop, int id = 0) {
        engine::PlatformEvent e;
        e.type = type;
        e.pointerId = id;
        e.x = x;
        e.y = yFromTop;
        platform->QueueEvent(e);
    }
    // Down and up at a point given in canvas units from the bottom-left (scale 1 screens).
    void Tap(float x, float y) {
        const float top = static_cast<float>(platform->ScreenHeight()) - y;
        Pointer(engine::PlatformEvent::Type::PointerDown, x, top);
        eng->Tick();
        Pointer(engine::PlatformEvent::Type::PointerUp, x, top);
        eng->Tick();
    }
    // The object hit first at a point in canvas units (scale 1).
    engine::GameObject* HitAt(float x, float y) {
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        engine::PointerEventData data;
        data.position = {x, y};
        std::vector<engine::RaycastResult> results;
        events->RaycastAll(data, results);
        return results.empty() ? nullptr : results.front().gameObject.get();
    }

    engine::NullPlatform* platform = nullptr;
    std::unique_ptr<engine::Engine> eng;
    engine::UIRenderSystem* render = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
