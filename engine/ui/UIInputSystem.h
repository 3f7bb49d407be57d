#pragma once
// The frame step that hands the frame's platform events to the current event system (see
// EventSystem), after sizing the root canvases for the screen so that raycasts see the
// rectangles that are drawn.
#include "engine/core/FrameSystem.h"

namespace engine {

class Engine;

class UIInputSystem : public FrameSystem {
  public:
    explicit UIInputSystem(Engine& engine) : engine_(engine) {}
    void OnInput(const std::vector<PlatformEvent>& events) override;

  private:
    Engine& engine_;
};

}  // namespace engine
