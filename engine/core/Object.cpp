/*
 * Gives each object an id and a shared alive flag, and passes destruction requests to the current
 * engine's scene. Ordinary requests are queued and acted on later by the scene, while immediate
 * ones go straight to it. The destructor clears the flag, which is what turns the remaining
 * handles null.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object()
    : slot_(std::make_shared<detail::ObjectSlot>()),
      id_(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() {
    slot_->alive = false;
}

void Object::Destroy(Object* obj) {
    if (!obj || obj->destroyRequested_ || !obj->slot_->alive)
        return;
    obj->RequestDestroy();
}

namespace {
// Holds a Handle and not a raw pointer, because the target may be destroyed during the wait; get()
// then gives null, which Destroy ignores.
Routine DestroyLater(Handle<Object> target, float delay) {
    co_await Seconds{delay};
    Object::Destroy(target.get());
}
}  // namespace

void Object::Destroy(Object* obj, float delay) {
    if (delay <= 0) {
        Destroy(obj);
        return;
    }
    Engine* e = Engine::Current();
    if (!obj || !e)
        return;
    // The null owner ties the wait to no behaviour.
    e->routines().Start(DestroyLater(Handle<Object>(obj), delay), nullptr);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->slot_->alive)
        return;
    Engine* e = Engine::Current();
    if (!e)
        return;
    e->scene().DestroyNow(obj);
}

void Object::RequestDestroy() {
    destroyRequested_ = true;
    if (Engine* e = Engine::Current())
        e->scene().QueueDestroy(this);
}

void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj))
            go = c->gameObject();
    }
    if (!go)
        return;
    // Only a root object survives on its own; a child goes with its root.
    Transform* root = go->transform()->root();
    root->gameObject()->persistent_ = true;
}

}  // namespace engine
