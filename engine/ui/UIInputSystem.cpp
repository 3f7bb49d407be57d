#include "engine/ui/UIInputSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void UIInputSystem::OnInput(const std::vector<PlatformEvent>& events) {
    if (events.empty()) {
        return;
    }
    EventSystem* system = EventSystem::current();
    if (system == nullptr) {
        return;
    }
    Canvas::PlaceRootCanvases(engine_, Canvas::CanvasesInDrawOrder(engine_));
    system->Process(events);
}

}  // namespace engine
