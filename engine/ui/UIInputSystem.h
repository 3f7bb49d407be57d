#pragma once
// The frame step that hands the frame's platform events to the current event system (see
// EventSystem), after sizing the root canvases for the screen so that raycasts see the
// rectangles that are drawn. A frame in which the screen changed size also sizes them, events
// or not, so that every Update of that frame sees the new layout. The event system runs every
// frame, so that a key or typed text is seen in the frame it came in only.
#include "engine/core/FrameSystem.h"

namespace engine {

class Engine;

class UIInputSystem : public FrameSystem {
  public:
    explicit UIInputSystem(Engine& engine) : engine_(engine) {}
    void OnInput(const std::vector<PlatformEvent>& events) override;

  private:
    Engine& engine_;
    int width_ = -1, height_ = -1;  // the screen size the canvases were last placed for
};

}  // namespace engine
