/*
 * Creates, finds, activates and extends scene objects, leaving the bookkeeping to the scene. The
 * static functions reach that scene through the current engine, while an existing object uses its
 * own scene_ pointer. The Transform sits in slot 0 of components_, and MakeRectTransform relies on
 * that when it swaps in a RectTransform.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"

namespace engine {
namespace {
Scene* RunningScene() {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("GameObject: no engine is running");
        return nullptr;
    }
    return &e->scene();
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* s = RunningScene();
    // False asks for a plain Transform; CreateUI passes true for a RectTransform.
    return s ? s->CreateObject(std::move(name), parent, false) : nullptr;
}
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Create(std::move(name), parent ? parent->transform() : nullptr);
}
GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    Scene* s = RunningScene();
    return s ? s->CreateObject(std::move(name), parent, true) : nullptr;
}
GameObject* GameObject::CreateUI(std::string name, GameObject* parent) {
    return CreateUI(std::move(name), parent ? parent->transform() : nullptr);
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    Engine* e = Engine::Current();
    if (!e)
        return nullptr;
    if (pathOrName.find('/') != std::string_view::npos)
        return e->scene().FindByPath(pathOrName);
    return e->scene().FindByName(pathOrName);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Changed first, so that the scene refresh below sees the new value.
    activeSelf_ = active;
    scene_->BumpHierarchyVersion();
    scene_->RefreshObject(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component)
        return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        Debug::LogError("GameObject \"" + name_ + "\" already has a Transform");
        return nullptr;
    }
    Component* c = component.get();
    // Owner and list entry are set before RegisterComponent, because adding a component can run
    // its Awake, which may call gameObject() or GetComponent().
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->RegisterComponent(c);
    return c;
}

bool GameObject::SendMessage(std::string_view method, const std::string& argument) {
    bool handled = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The loop goes on after a component has handled the message, so several can react to one
        // call.
        if (components_[i]->OnMessage(method, argument))
            handled = true;
    }
    return handled;
}

void GameObject::RequestDestroy() {
    destroyRequested_ = true;
    scene_->QueueDestroy(this);
}

RectTransform* GameObject::MakeRectTransform() {
    if (auto* r = dynamic_cast<RectTransform*>(transform_))
        return r;
    auto rect = std::make_unique<RectTransform>();
    RectTransform* r = rect.get();
    r->gameObject_ = this;
    Transform* old = transform_;
    // Read now, because replacing components_[0] below deletes the old Transform.
    Vector3 oldLocal = old->localPosition();
    r->CopyStateFrom(*old);
    if (!old->parent()) {
        auto& roots = scene_->rootsMutable();
        // Replacing the pointer in place keeps the object's position among the roots.
        std::replace(roots.begin(), roots.end(), old, static_cast<Transform*>(r));
    }
    transform_ = r;
    components_[0] = std::move(rect);  // deletes the old Transform; its handles read null
    r->Recalculate();
    // Applied after Recalculate, so that the local position from before the swap has the last
    // word.
    r->SetLocalPosition(oldLocal);
    scene_->BumpHierarchyVersion();
    return r;
}

}  // namespace engine
