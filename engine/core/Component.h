// A part of a GameObject. The object owns its components; Transform is always the first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    template <class T>
    T* GetComponent() const;

    // Message bridge and SendMessage: a component answers a named method with a text argument.
    // Return true when the method name is one of this component's.
    virtual bool OnMessage(std::string_view method, const std::string& argument) {
        (void)method;
        (void)argument;
        return false;
    }

    // Notifications from the hierarchy (called on every component of the object concerned).
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

  protected:
    Component() = default;
    void RequestDestroy() override;

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
