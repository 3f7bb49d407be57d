#pragma once
// The interface root, built once on first use: the scene object "UIRoot" (kept across scene
// loads) with the interface camera "UICamera", seven layer canvases and an event system.
//
//   "BuildingTipsRoot" 0, "NormalRoot" 5, "FixedRoot" 10, "CarHeadTextRoot" 20,
//   "PopupRoot" 30, "MaskRoot" 60, "HeightRoot" 70   (name, sorting order)
//
// Pages of type Normal, Fixed, PopUp, Mask and Height go under NormalRoot, FixedRoot,
// PopupRoot, MaskRoot and HeightRoot; a higher sorting order draws on top.

#include "core/GameDefine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"
#include "ui/framework/UIType.h"

class UIRoot : public engine::Behaviour {
  public:
    // The engine layer named "UI" (culling mask bit 32) and the design resolution.
    static constexpr int cfg_UILayer = GameDefine::cfg_UILayer;
    static constexpr float cfg_DesignWidth = GameDefine::DesignWidth;
    static constexpr float cfg_DesignHeight = GameDefine::DesignHeight;

    static constexpr int cfg_BuildingTipsOrder = 0;
    static constexpr int cfg_NormalOrder = 5;
    static constexpr int cfg_FixedOrder = 10;
    static constexpr int cfg_CarHeadTextOrder = 20;
    static constexpr int cfg_PopupOrder = 30;
    static constexpr int cfg_MaskOrder = 60;
    static constexpr int cfg_HeightOrder = 70;

    // The single instance, building the whole root first when there is none (null only when
    // no engine runs).
    static UIRoot* Instance();
    // The instance if it exists, without building it.
    static UIRoot* Existing() { return m_Instance.get(); }

    // The size of the normal layer canvas, read on first use and then kept.
    engine::Vector2 NormalScreen();
    // True when a finger touches the screen and a raycast at the first touch hits the
    // interface; false with no event system or no touch.
    static bool JudgeTouchUI();

    // The layer canvas of a page type (null for UIType::None).
    engine::Transform* LayerRoot(UIType type) const;

    engine::Handle<engine::Transform> root;
    engine::Handle<engine::Camera> uiCamera;
    engine::Handle<engine::Transform> buildingTipsRoot;
    engine::Handle<engine::Transform> normalRoot;
    engine::Handle<engine::Transform> fixedRoot;
    engine::Handle<engine::Transform> carHeadTextRoot;
    engine::Handle<engine::Transform> popupRoot;
    engine::Handle<engine::Transform> maskRoot;
    engine::Handle<engine::Transform> heightRoot;
    engine::Vector2 normalScreen;

    // A layer canvas "canvas" under `root` drawn through `cam` with `sort` as its sorting order;
    // screen-size scaling unless it is a head-text root.
    static engine::GameObject* CreateSubCanvasForRoot(engine::Transform* root, int sort,
                                                      engine::Camera* cam, bool isHeadTextInfoRoot);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static void InitRoot();

    static inline engine::Handle<UIRoot> m_Instance;
};
