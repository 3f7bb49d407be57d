#pragma once
// Singleton<T>: a simple scene component of which one instance is reached through
// T::Instance(): the component already placed in the scene, or else a new scene object named
// exactly after the class with the component added. With `dontDestroy` (the default) the
// instance moves to the scene root and survives scene loads. A second component created while
// an instance is set destroys its own scene object.
//
// A class that overrides Awake must call Singleton<T>::Awake() first and return when
// `IsDuplicate()` is true.

#include "core/SingletonSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

template <class T>
class Singleton : public engine::Behaviour {
  public:
    static T* Instance() {
        if (!Alive()) {
            m_instance = ZorviFramework::singleton_detail::FindInScene<T>();
            if (!Alive()) {
                engine::GameObject* object =
                    engine::GameObject::Create(ZorviFramework::singleton_detail::ClassName<T>());
                if (object != nullptr) {
                    // Its Awake registers it (the instance is empty at that moment).
                    T* added = object->AddComponent<T>();
                    if (!Alive()) {
                        m_instance = added;
                    }
                }
            }
        }
        return m_instance.get();
    }

    // True unless the scene data says otherwise.
    bool dontDestroy = true;

  protected:
    void Awake() override {
        if (Alive() && static_cast<Singleton*>(m_instance.get()) != this) {
            duplicate_ = true;
            engine::Object::Destroy(gameObject());
            return;
        }
        m_instance = static_cast<T*>(this);
        if (dontDestroy) {
            transform()->SetParent(nullptr);
            engine::Object::DontDestroyOnLoad(gameObject());
        }
    }

    bool IsDuplicate() const { return duplicate_; }

  private:
    static bool Alive() {
        T* current = m_instance.get();
        return current != nullptr && !current->destroyRequested();
    }

    static inline engine::Handle<T> m_instance;
    bool duplicate_ = false;
};
