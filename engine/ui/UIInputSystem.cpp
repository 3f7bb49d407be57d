#include "engine/ui/UIInputSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void UIInputSystem::OnInput(const std::vector<PlatformEvent>& events) {
    const int w = engine_.platform().ScreenWidth(), h = engine_.platform().ScreenHeight();
    const bool resized = w != width_ || h != height_;
    EventSystem* system = EventSystem::current();
    if (resized || (!events.empty() && system != nullptr)) {
        width_ = w;
        height_ = h;
        Canvas::PlaceRootCanvases(engine_, Canvas::CanvasesInDrawOrder(engine_));
    }
    // Every frame, events or not: the typed text and keys are this frame's only.
    if (system != nullptr) {
        system->Process(events);
    }
}

}  // namespace engine
