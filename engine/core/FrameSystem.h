// A system that takes part in every frame: the interface's event system reads input in
// OnInput, canvases and the backend rebuild and draw in OnRender. Registered with
// Engine::AddSystem; called in registration order.
#pragma once

#include <vector>

#include "engine/core/Platform.h"

namespace engine {

class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void OnInput(const std::vector<PlatformEvent>&) {}
    virtual void OnRender() {}
};

}  // namespace engine
