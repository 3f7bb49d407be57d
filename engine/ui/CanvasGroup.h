#pragma once
// Fades and locks a whole part of the interface: its alpha multiplies the colour of every
// graphic below it, "interactable" off disables the buttons below it, "blocks raycasts" off
// lets pointers pass through its graphics. Groups nest unless one ignores its parents.
#include "engine/core/Behaviour.h"
#include "engine/tween/IFadeTarget.h"

namespace engine {

class Transform;

class CanvasGroup : public Behaviour, public IFadeTarget {
  public:
    float alpha = 1;
    float GetFadeAlpha() const override { return alpha; }
    void SetFadeAlpha(float a) override { alpha = a; }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values of the enabled groups on `t` and its ancestors.
    static float GroupAlpha(const Transform* t);
    static bool GroupsAllowInteraction(const Transform* t);
    static bool GroupsBlockRaycasts(const Transform* t);
};

}  // namespace engine
