#pragma once
// Keeps a panel inside the device's safe area: whenever the screen's safe area differs from
// the one last applied, the panel's anchors are set to the safe area's share of the screen
// (its offsets are left as they are). Checked when the component is created and every frame.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

class CheckSafeArea : public engine::Behaviour {
  public:
    engine::Handle<engine::RectTransform> Panel;
    engine::Rect LastSafeArea{0, 0, 0, 0};

    void Refresh();
    void ApplySafeArea(const engine::Rect& r);
    engine::Rect GetSafeArea() const;

  protected:
    void Awake() override;
    void Update() override;
};
