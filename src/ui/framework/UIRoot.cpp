/*
 * Builds the interface's scene tree on demand and answers questions about it. The first call to
 * Instance() creates a root object holding a camera, one canvas per layer and, if none is current,
 * an event system. The layer canvases are stored in fields of the root, from which LayerRoot()
 * picks the parent for a page type and NormalScreen() takes its measurement. JudgeTouchUI() works
 * from the current event system alone and needs no root.
 */
#include "ui/framework/UIRoot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "ui/components/UIFrameworkComponents.h"
#include "widgets/VekGraphicRaycaster.h"

// Returns null when no engine runs, since InitRoot() then leaves the handle empty; the next call
// tries again. Once a root has been destroyed, the next call builds a new one.
UIRoot* UIRoot::Instance() {
    if (!m_Instance) {
        InitRoot();
    }
    return m_Instance.get();
}

void UIRoot::Awake() {
    m_Instance = this;
}

void UIRoot::OnDestroy() {
    // Only the registered root may clear the handle; otherwise destroying a second root would
    // unregister the one in use.
    if (m_Instance.get() == this) {
        m_Instance.reset();
    }
}

engine::GameObject* UIRoot::CreateSubCanvasForRoot(engine::Transform* root, int sort,
                                                   engine::Camera* cam, bool isHeadTextInfoRoot) {
    engine::GameObject* go = engine::GameObject::CreateUI("canvas", root);
    if (go == nullptr) {
        return nullptr;
    }
    go->SetLayer(cfg_UILayer);
    engine::RectTransform* rt = go->rectTransform();
    // Anchors at opposite corners with zero offsets make the canvas fill its parent at whatever
    // size that has.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});

    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(cam);
    canvas->pixelPerfect = false;
    canvas->SetSortingOrder(sort);

    auto* raycaster = go->AddComponent<VekGraphicRaycaster>();
    raycaster->blockingObjects = engine::GraphicRaycaster::BlockingObjects::TwoD;

    // Head-text layers get no scaler, so the design resolution does not affect the size of what
    // they hold.
    if (!isHeadTextInfoRoot) {
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {cfg_DesignWidth, cfg_DesignHeight};
        scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    }
    return go;
}

void UIRoot::InitRoot() {
    engine::GameObject* rootObj = engine::GameObject::CreateUI("UIRoot");
    if (rootObj == nullptr) {
        return;  // no engine runs (GameObject logged it)
    }
    rootObj->SetLayer(cfg_UILayer);
    UIRoot* self = rootObj->AddComponent<UIRoot>();
    // Awake() stores the same pointer; setting it here as well means registration does not depend
    // on when Awake() runs.
    m_Instance = self;
    self->root = rootObj->transform();

    engine::GameObject* camObj = engine::GameObject::Create("UICamera", rootObj);
    camObj->SetLayer(cfg_UILayer);
    camObj->transform()->SetLocalPosition({0, 0, -100});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->clearFlags = engine::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::black();
    cam->orthographic = true;
    cam->depth = 5;
    // The negative near plane starts the visible depth 50 units behind the camera; with the far
    // plane at 200 the range is 250 units deep.
    cam->nearClipPlane = -50;
    cam->farClipPlane = 200;
    // The mask has a single bit set (layer 5, for example, would give 32), so this camera draws
    // only objects on cfg_UILayer.
    cam->cullingMask = 1 << cfg_UILayer;
    self->uiCamera = cam;

    struct Layer {
        const char* name;
        int order;
        engine::Handle<engine::Transform> UIRoot::*field;
        bool headText;
    };
    // Each row pairs a canvas with the field that keeps it, so a new layer needs both. If pages
    // are to open on it, LayerRoot() needs a case too.
    const Layer layers[] = {
        {"BuildingTipsRoot", cfg_BuildingTipsOrder, &UIRoot::buildingTipsRoot, true},
        {"NormalRoot", cfg_NormalOrder, &UIRoot::normalRoot, false},
        {"FixedRoot", cfg_FixedOrder, &UIRoot::fixedRoot, false},
        {"CarHeadTextRoot", cfg_CarHeadTextOrder, &UIRoot::carHeadTextRoot, true},
        {"PopupRoot", cfg_PopupOrder, &UIRoot::popupRoot, false},
        {"MaskRoot", cfg_MaskOrder, &UIRoot::maskRoot, false},
        {"HeightRoot", cfg_HeightOrder, &UIRoot::heightRoot, false},
    };
    for (const Layer& layer : layers) {
        engine::GameObject* go =
            CreateSubCanvasForRoot(rootObj->transform(), layer.order, cam, layer.headText);
        go->SetName(layer.name);
        self->*layer.field = go->transform();
        go->transform()->SetLocalScale({1, 1, 1});
    }

    // An event system that is already current is kept, so a second one is not added beside it.
    if (engine::EventSystem::current() == nullptr) {
        engine::GameObject* es = engine::GameObject::Create("EventSystem", rootObj);
        es->SetLayer(cfg_UILayer);
        es->transform()->SetLocalScale({1, 1, 1});
        es->transform()->SetLocalPosition({0, 0, 0});
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
    }
    engine::Object::DontDestroyOnLoad(rootObj);

    // Page templates may carry the interface components.
    RegisterUIFrameworkComponents();
}

// Gives null for UIType::None and for values outside the enum. The building-tips and car-head-text
// canvases match no page type and are reached only through their fields.
engine::Transform* UIRoot::LayerRoot(UIType type) const {
    switch (type) {
        case UIType::Normal:
            return normalRoot.get();
        case UIType::Fixed:
            return fixedRoot.get();
        case UIType::PopUp:
            return popupRoot.get();
        case UIType::Mask:
            return maskRoot.get();
        case UIType::Height:
            return heightRoot.get();
        case UIType::None:
            break;
    }
    return nullptr;
}

engine::Vector2 UIRoot::NormalScreen() {
    // Zero by zero means "not measured yet". The first other size is kept for later calls, while a
    // zero result is measured again next time.
    if (normalScreen == engine::Vector2{0, 0}) {
        if (engine::Engine* eng = engine::Engine::Current()) {
            // Canvases are placed first so that the rect read below comes from a current layout,
            // even before a frame has been drawn.
            engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        }
        if (engine::Transform* t = normalRoot.get()) {
            if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
                const engine::Rect r = rt->rect();
                normalScreen = {r.width, r.height};
            }
        }
    }
    return normalScreen;
}

// Tells whether a touch is over something that receives raycasts. The lowest finger id known to
// the event system decides alone: with fingers 1 and 3 down, only finger 1 is tested. Pressed
// pointers with ids outside 0 to 31 give false.
bool UIRoot::JudgeTouchUI() {
    engine::EventSystem* system = engine::EventSystem::current();
    if (system == nullptr || system->pressedPointerCount() <= 0) {
        return false;
    }
    // Fingers count from 0 and are known to the event system only while they touch.
    constexpr int kMaxFingers = 32;
    for (int id = 0; id < kMaxFingers; ++id) {
        const engine::PointerEventData* touch = system->GetPointerData(id);
        if (touch == nullptr) {
            continue;
        }
        // The raycast gets a fresh event holding just the id and position, which leaves the live
        // pointer's drag and press state out of it.
        engine::PointerEventData query;
        query.pointerId = id;
        query.position = touch->position;
        std::vector<engine::RaycastResult> results;
        system->RaycastAll(query, results);
        return !results.empty();
    }
    return false;
}
