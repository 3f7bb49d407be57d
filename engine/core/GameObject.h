// A scene object: name, active flag, layer, a Transform (or RectTransform) and components it
// owns. Objects are owned by the running engine's scene; the pointers returned here stay valid
// until the end of the frame in which the object is destroyed (keep a Handle across frames).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
  public:
    // Creates an active object with a Transform, as the last child of `parent` (or as a root
    // object of the running engine's scene). Null (and an error line) when no engine runs.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    static GameObject* Create(std::string name, GameObject* parent);
    // The same with a RectTransform (interface objects).
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);
    static GameObject* CreateUI(std::string name, GameObject* parent);
    // Scene-wide look-up: a path with "/" starts at a root object ("UIRoot/FixedRoot/GameView");
    // a plain name finds the first active object of that name (depth first, roots in order).
    static GameObject* Find(std::string_view pathOrName);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    bool persistent() const { return persistent_; }  // DontDestroyOnLoad was called

    Transform* transform() const { return transform_; }
    // Null when the object has a plain Transform.
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform_); }
    Scene* scene() const { return scene_; }

    // AddComponent<RectTransform>() turns the plain Transform into a RectTransform (keeping
    // parent, children and position) and returns it.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
        if constexpr (std::is_same_v<T, RectTransform>) {
            return MakeRectTransform();
        } else {
            static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
            return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
        }
    }
    // Takes ownership, runs Awake/OnEnable as the object's state allows; returns the component.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent()) {
            if (T* c = t->gameObject()->GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls OnMessage(method, argument) on every component; true when one of them knew it.
    bool SendMessage(std::string_view method, const std::string& argument = {});

  private:
    friend class Scene;
    friend class Object;
    GameObject(Scene& scene, std::string name);
    void RequestDestroy() override;
    RectTransform* MakeRectTransform();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        for (Transform* child : transform_->children()) {
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
        }
    }

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    int layer_ = 0;
    std::size_t sceneIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
