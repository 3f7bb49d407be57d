// The objects of the running engine: ownership, root order, the behaviour lifecycle and the
// deferred destroys. Reached through Engine::scene(); game code mostly uses GameObject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

class Engine;

class Scene {
  public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* CreateObject(std::string name, Transform* parent, bool rect);

    const std::vector<Transform*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    // "Root/Child/Grandchild" from the roots; inactive objects are found too.
    GameObject* FindByPath(std::string_view path) const;
    // First active object with this name, depth first.
    GameObject* FindByName(std::string_view name) const;

    // Raised on every change of structure (create, destroy, parent, sibling order, activation),
    // so that systems can rebuild what they derive from the hierarchy only when needed.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void BumpHierarchyVersion() { ++hierarchyVersion_; }

    // While suspended, components added do not get Awake/OnEnable; they get them, in the
    // order they were added, when the outermost suspension ends (template instantiation
    // builds a whole tree and resolves its references first).
    void SuspendLifecycle();
    void ResumeLifecycle();

    // Destroys (at the end of the frame) every root object, except the persistent ones when
    // keepPersistent is set.
    void UnloadAll(bool keepPersistent = true);

    // Destroys every object now, running OnDisable/OnDestroy (engine shutdown).
    void DestroyAll();

    // Frame steps (called by Engine::Tick).
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroys();
    std::size_t pendingDestroyCount() const { return destroyQueue_.size(); }

    // Used by GameObject, Transform and Component.
    void QueueDestroy(Object* obj);
    void DestroyNow(Object* obj);
    void RefreshBehaviour(Behaviour* b);
    void RefreshObject(GameObject* go);  // after an activation change of its subtree
    void RegisterComponent(Component* c);
    void RootAdd(Transform* t, int index = -1);
    void RootRemove(Transform* t);
    std::vector<Transform*>& rootsMutable() { return roots_; }

  private:
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void Unlist(Behaviour* b);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> behaviours_;  // null entries are compacted after destroys
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startBatch_;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<Handle<Object>> destroyBatch_;
    std::vector<Handle<Behaviour>> suspended_;
    int suspendDepth_ = 0;
    bool behavioursHaveGaps_ = false;
    std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace engine
