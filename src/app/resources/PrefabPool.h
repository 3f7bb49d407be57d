#pragma once
// A pool of instances per template: Spawn reuses the oldest parked instance of a template (or
// instantiates a new one), Recycle parks an instance again (deactivated). An instance whose
// template never went through Spawn is destroyed by Recycle instead. Parked instances that
// were destroyed meanwhile are skipped. Main thread only.
//
//   engine::GameObject* fx = PrefabPool::Inst().Spawn(tpl, {0, 100, 0});
//   PrefabPool::Inst().Recycle(tpl, fx);

#include <cstddef>
#include <deque>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Template.h"

class PrefabPool {
  public:
    // The one pool, made on first use.
    static PrefabPool& Inst();

    PrefabPool() = default;
    PrefabPool(const PrefabPool&) = delete;
    PrefabPool& operator=(const PrefabPool&) = delete;

    // An active instance: a parked one placed at the given local position and rotation, or a
    // new one made at the given world position and rotation. Null for a null template.
    engine::GameObject* Spawn(const engine::TemplatePtr& prefab,
                              const engine::Vector3& position = {},
                              const engine::Quaternion& rotation = engine::Quaternion::identity());
    // The same, answering the instance's component T (null when it has none).
    template <class T>
    T* Spawn(const engine::TemplatePtr& prefab, const engine::Vector3& position = {},
             const engine::Quaternion& rotation = engine::Quaternion::identity()) {
        engine::GameObject* go = Spawn(prefab, position, rotation);
        return go != nullptr ? go->GetComponent<T>() : nullptr;
    }

    // Parks the instance (deactivated) when the template has a queue; destroys it otherwise.
    void Recycle(const engine::TemplatePtr& prefab, engine::GameObject* obj);
    template <class T>
    void Recycle(const engine::TemplatePtr& prefab, T* component) {
        Recycle(prefab, component != nullptr ? component->gameObject() : nullptr);
    }

    // Parked instances of a template (0 when it has no queue).
    std::size_t Count(const engine::TemplatePtr& prefab) const;
    // Forgets every queue (the parked objects stay in the scene).
    void Clear() { _prefab2objects.clear(); }

  private:
    struct Queue {
        engine::TemplatePtr prefab;  // keeps the template alive while it has a queue
        std::deque<engine::Handle<engine::GameObject>> objects;
    };
    std::map<const engine::Template*, Queue> _prefab2objects;
};
