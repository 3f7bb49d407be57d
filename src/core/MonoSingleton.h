#pragma once
// ZorviFramework::MonoSingleton<T>: a scene component of which one instance is reached through
// T::Instance(). How it comes into existence is declared on the class (MonoSingletonAttribute):
// found in the scene, instantiated from a resource template, or made on a new scene object
// named "(Singleton)" + class name. Unless the attribute says otherwise the object survives
// scene loads.
//
// A second component of T created while an instance exists destroys its own scene object in
// Awake. A class that overrides Awake must call MonoSingleton<T>::Awake() first and return
// when `IsDuplicate()` is true.

#include <string>

#include "core/MonoSingletonAttribute.h"
#include "core/SingletonSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace ZorviFramework {

namespace singleton_detail {
// Instantiates the resource template at `path` and returns the root object of the copy, or
// null (with `error` set) when the resource is missing or cannot be built.
engine::GameObject* InstantiateResource(const std::string& path, std::string& error, bool& missing);
}  // namespace singleton_detail

template <class T>
class MonoSingleton : public engine::Behaviour {
  public:
    // The instance, made first when there is none (null when it cannot be made).
    static T* Instance() {
        if (!InstanceExists()) {
            TouchInstance();
        }
        return _instance.get();
    }

    // Stores `value` as the instance when the class allows it; otherwise logs an error and
    // keeps the old one.
    static void SetInstance(T* value) {
        if constexpr (HasMonoSingletonAttribute<T>) {
            if (T::SingletonAttribute.AllowSetInstance) {
                _instance = value;
            } else {
                singleton_detail::LogError(
                    Name() +
                    " is not allowed to set instances.  Please set the allowSetInstace flag to "
                    "true to enable this feature.");
            }
        } else {
            (void)value;
            MissingAttribute();
        }
    }

    // An instance exists and has not been destroyed.
    static bool InstanceExists() {
        T* current = _instance.get();
        return current != nullptr && !current->destroyRequested();
    }

    // Destroys the instance (the component, or its whole scene object) and forgets it.
    static void DestroyInstance(bool destroyGameObject) {
        if (!InstanceExists()) {
            return;
        }
        T* current = _instance.get();
        _instance.reset();
        if (destroyGameObject) {
            engine::Object::Destroy(current->gameObject());
        } else {
            engine::Object::Destroy(current);
        }
    }

    // Does nothing; `T::Instance()->Touch()` forces creation.
    void Touch() {}

    static void TouchInstance() {
        if (!InstanceExists()) {
            Generate();
        }
    }

    // Tries the declared creation modes in order; only the last one reports its failure.
    static bool Generate() {
        if constexpr (HasMonoSingletonAttribute<T>) {
            const MonoSingletonAttribute& attribute = T::SingletonAttribute;
            const auto& modes = attribute.SingletonCreateTypes;
            for (std::size_t i = 0; i < modes.size(); ++i) {
                if (TryGenerateInstance(modes[i], attribute.DestroyOnLoad,
                                        attribute.ResourcesLoadPath, i + 1 == modes.size())) {
                    return true;
                }
            }
            return false;
        } else {
            MissingAttribute();
            return false;
        }
    }

    static bool TryGenerateInstance(EMonoSingletonType singletonType, bool destroyOnLoad,
                                    const std::string& resourcesLoadPath, bool warn) {
        T* made = nullptr;
        switch (singletonType) {
            case EMonoSingletonType::CreateOnNewSceneObject:
                made = CreateOnNewSceneObject(warn);
                break;
            case EMonoSingletonType::LoadedFromResources:
                made = LoadFromResources(resourcesLoadPath, warn);
                break;
            case EMonoSingletonType::ExitsInScene:
                made = singleton_detail::FindInScene<T>();
                if (made == nullptr && warn) {
                    singleton_detail::LogError("Cannot find an object with a " + Name() +
                                               " .  Please add one to the scene.");
                }
                break;
        }
        if (made == nullptr) {
            return false;
        }
        _instance = made;
        if (!destroyOnLoad) {
            engine::Object::DontDestroyOnLoad(made->gameObject());
        }
        return true;
    }

  protected:
    // The duplicate check. Never makes this component the instance itself.
    void Awake() override {
        T* current = _instance.get();
        if (current != nullptr && !current->destroyRequested() &&
            static_cast<MonoSingleton*>(current) != this) {
            duplicate_ = true;
            engine::Object::Destroy(gameObject());
        }
    }

    // True when Awake found another instance and this object is going away.
    bool IsDuplicate() const { return duplicate_; }

  private:
    static std::string Name() { return singleton_detail::ClassName<T>(); }

    static void MissingAttribute() {
        singleton_detail::LogError("Cannot find MonoSingleton attribute on " + Name());
    }

    static T* CreateOnNewSceneObject(bool warn) {
        engine::GameObject* object = engine::GameObject::Create("(Singleton)" + Name());
        T* component = nullptr;
        if (object != nullptr) {
            try {
                component = object->AddComponent<T>();
            } catch (...) {
                component = nullptr;
            }
            if (component == nullptr) {
                engine::Object::Destroy(object);
            }
        }
        if (component == nullptr && warn) {
            singleton_detail::LogError("Cannot create the scene object or add the component for " +
                                       Name() + ".  Please check the memory constraints.");
        }
        return component;
    }

    static T* LoadFromResources(const std::string& path, bool warn) {
        if (path.empty()) {
            if (warn) {
                singleton_detail::LogError(
                    "MonoSingletonAttribute.resourcesLoadPath is not a valid Resources location "
                    "in " +
                    Name());
            }
            return nullptr;
        }
        std::string error;
        bool missing = false;
        engine::GameObject* copy = singleton_detail::InstantiateResource(path, error, missing);
        T* component = copy != nullptr ? copy->GetComponent<T>() : nullptr;
        if (copy != nullptr && component == nullptr) {
            engine::Object::Destroy(copy);
            error = "the resource has no " + Name() + " component";
        }
        if (component == nullptr) {
            if (warn) {
                if (missing) {
                    singleton_detail::LogError("Cannot load " + Name() + " from Resources/" + path +
                                               ".  Please add the resource there or "
                                               "update the resourcesLoadPath location.");
                } else {
                    singleton_detail::LogError("Cannot instantiate the resource " + path + " for " +
                                               Name() + " (" + error +
                                               ").  Please check the memory constraints.");
                }
            }
            return nullptr;
        }
        copy->SetName("(Singleton)" + Name());
        return component;
    }

    static inline engine::Handle<T> _instance;
    bool duplicate_ = false;
};

}  // namespace ZorviFramework
