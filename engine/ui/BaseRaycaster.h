#pragma once
// Something that finds what a pointer is over, for the event system. The event system asks
// every enabled raycaster of the running scene and sorts their records (see EventSystem).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Camera;

class BaseRaycaster : public Behaviour {
  public:
    virtual void Raycast(PointerEventData& eventData,
                         std::vector<RaycastResult>& resultAppendList) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    // Records of a raycaster with a higher priority come first.
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }

  protected:
    // The event system caches the raycaster list per hierarchy version.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
