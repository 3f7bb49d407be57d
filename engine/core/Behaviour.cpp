/*
 * Passes a behaviour's enabled changes to its scene and its coroutine requests to the current
 * engine's scheduler, with the behaviour itself as the routines' owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // A behaviour not yet attached to an object only records the flag.
    if (gameObject())
        gameObject()->scene()->RefreshBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    // enableCalled_ keeps this false until OnEnable has been called, even if the flag and the
    // object are already on.
    return enabled_ && enableCalled_ && gameObject() && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    Engine* e = Engine::Current();
    if (!e || !gameObject() || !gameObject()->activeInHierarchy() || destroyedCalled_) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() +
                        "' is inactive!");
        return {};
    }
    return e->routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current())
        e->routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* e = Engine::Current())
        e->routines().StopAll(this);
}

}  // namespace engine
