/*
 * Advances the scene's hierarchy version when a raycaster is enabled or disabled; without an
 * engine both hooks do nothing.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

void BaseRaycaster::OnEnable() {
    if (Engine* engine = Engine::Current()) {
        engine->scene().BumpHierarchyVersion();
    }
}

void BaseRaycaster::OnDisable() {
    if (Engine* engine = Engine::Current()) {
        engine->scene().BumpHierarchyVersion();
    }
}

}  // namespace engine
