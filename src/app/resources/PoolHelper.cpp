/*
 * Gives the prefab pool a component to run delayed recycling on, since a routine needs a behaviour
 * to start it; Inst finds or builds that component and DelayRecycle hands the object to
 * PrefabPool.
 */
#include "app/resources/PoolHelper.h"

#include "engine/core/GameObject.h"

PoolHelper* PoolHelper::Inst() {
    if (!s_inst) {
        engine::GameObject* host = s_host.get();
        if (host == nullptr) {
            host = engine::GameObject::Create("PoolHelper");
            if (host == nullptr) {
                return nullptr;  // no engine runs
            }
            engine::Object::DontDestroyOnLoad(host);
        }
        s_inst = host->AddComponent<PoolHelper>();
    }
    return s_inst.get();
}

void PoolHelper::OnDestroy() {
    if (s_inst.get() == this) {
        s_inst.reset();
    }
}

void PoolHelper::Recycle(const engine::TemplatePtr& prefab, engine::GameObject* obj, float Time) {
    StartCoroutine(DelayRecycle(prefab, obj, Time));
}

// Takes a template pointer and a handle by value: an object destroyed during the wait is skipped.
engine::Routine PoolHelper::DelayRecycle(engine::TemplatePtr prefab,
                                         engine::Handle<engine::GameObject> obj, float seconds) {
    co_await engine::Seconds{seconds};
    if (engine::GameObject* go = obj.get()) {
        PrefabPool::Inst().Recycle(prefab, go);
    }
}
