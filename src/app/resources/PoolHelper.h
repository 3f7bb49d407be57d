#pragma once
// The pool's component: forwards to PrefabPool and recycles instances after a delay (game
// time). One instance, made on first use of Inst(): on the object given to SetHost (the launch
// object), or else on a new object "PoolHelper" kept across scene loads.

#include <cstddef>

#include "app/resources/PrefabPool.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class PoolHelper : public engine::Behaviour {
  public:
    static PoolHelper* Inst();
    // The object the helper is added to when it is first needed.
    static void SetHost(engine::GameObject* host) { s_host = host; }

    engine::GameObject* Spawn(const engine::TemplatePtr& prefab,
                              const engine::Vector3& position = {},
                              const engine::Quaternion& rotation = engine::Quaternion::identity()) {
        return PrefabPool::Inst().Spawn(prefab, position, rotation);
    }
    void Recycle(const engine::TemplatePtr& prefab, engine::GameObject* obj) {
        PrefabPool::Inst().Recycle(prefab, obj);
    }
    // Recycles after `Time` seconds of game time.
    void Recycle(const engine::TemplatePtr& prefab, engine::GameObject* obj, float Time);
    std::size_t Count(const engine::TemplatePtr& prefab) const {
        return PrefabPool::Inst().Count(prefab);
    }

  protected:
    void OnDestroy() override;

  private:
    engine::Routine DelayRecycle(engine::TemplatePtr prefab, engine::Handle<engine::GameObject> obj,
                                 float seconds);

    static inline engine::Handle<PoolHelper> s_inst;
    static inline engine::Handle<engine::GameObject> s_host;
};
