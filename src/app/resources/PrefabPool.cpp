/*
 * Keeps one queue of parked instances per template. Spawn creates the queue, even when it has to
 * instantiate, and that queue is what later lets Recycle park an object instead of destroying it.
 */
#include "app/resources/PrefabPool.h"

PrefabPool& PrefabPool::Inst() {
    static PrefabPool pool;
    return pool;
}

engine::GameObject* PrefabPool::Spawn(const engine::TemplatePtr& prefab,
                                      const engine::Vector3& position,
                                      const engine::Quaternion& rotation) {
    if (prefab == nullptr) {
        return nullptr;
    }
    Queue& queue = _prefab2objects[prefab.get()];
    // The map key is a bare address; holding the template here keeps that address from being
    // reused by another one.
    queue.prefab = prefab;
    while (!queue.objects.empty()) {
        engine::GameObject* go = queue.objects.front().get();
        queue.objects.pop_front();
        if (go == nullptr || go->destroyRequested()) {
            continue;  // destroyed while parked
        }
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalRotation(rotation);
        go->SetActive(true);
        return go;
    }
    engine::GameObject* go = engine::Instantiate(prefab, nullptr, position, rotation);
    if (go != nullptr) {
        go->SetActive(true);
    }
    return go;
}

void PrefabPool::Recycle(const engine::TemplatePtr& prefab, engine::GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    const auto it = prefab != nullptr ? _prefab2objects.find(prefab.get()) : _prefab2objects.end();
    if (it == _prefab2objects.end()) {
        engine::Object::Destroy(obj);
        return;
    }
    // Parking an object twice would let two Spawn calls hand out the same instance.
    for (const auto& parked : it->second.objects) {
        if (parked.get() == obj) {
            return;  // already parked
        }
    }
    it->second.objects.emplace_back(obj);
    obj->SetActive(false);
}

std::size_t PrefabPool::Count(const engine::TemplatePtr& prefab) const {
    if (prefab == nullptr) {
        return 0;
    }
    const auto it = _prefab2objects.find(prefab.get());
    // Instances destroyed while parked still count until Spawn reaches and drops them.
    return it != _prefab2objects.end() ? it->second.objects.size() : 0;
}
