/*
 * Gives components null-tolerant access to their object's transform and name, and routes
 * destruction through the scene's queue.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static, so the returned reference stays valid when there is no object.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::RequestDestroy() {
    // An object needs a Transform for as long as it lives.
    if (gameObject_ && static_cast<Component*>(gameObject_->transform()) == this) {
        Debug::LogError("Destroying the Transform of \"" + gameObject_->name() +
                        "\" is not allowed; destroy the GameObject instead");
        return;
    }
    destroyRequested_ = true;
    if (gameObject_)
        gameObject_->scene()->QueueDestroy(this);
}

}  // namespace engine
