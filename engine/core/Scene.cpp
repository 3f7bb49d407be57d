/*
 * Owns the game objects and drives their behaviours from Awake to OnDestroy. Registered behaviours
 * are woken and enabled by RefreshBehaviour, wait in a start queue for RunStart, and then receive
 * updates. Destruction requests collect in a queue of handles until ProcessDestroys carries them
 * out. Callbacks may re-enter the scene at almost any point, so flags are set before calls, queues
 * are swapped before they are walked, and removed behaviours leave null gaps until the list is
 * compacted.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool rect) {
    // A parent from another scene is dropped, so the new object becomes a root here.
    if (parent && parent->gameObject()->scene() != this)
        parent = nullptr;
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    std::unique_ptr<Transform> t;
    if (rect) {
        t = std::make_unique<RectTransform>();
    } else {
        t = std::make_unique<Transform>();
    }
    t->gameObject_ = go;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    Transform* tr = go->transform_;
    if (parent) {
        tr->parent_ = parent;
        parent->children_.push_back(tr);
        // Copied directly and not through RefreshObject, since the object holds only its transform
        // and has no behaviours to notify.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        RootAdd(tr);
    }
    // Runs after linking, because the layout reads the parent's rectangle.
    if (auto* r = dynamic_cast<RectTransform*>(tr))
        r->Recalculate();
    ++hierarchyVersion_;
    if (parent) {
        for (const auto& c : parent->gameObject()->components())
            c->OnTransformChildrenChanged();
    }
    return go;
}

GameObject* Scene::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::size_t slash = path.find('/');
    // Without a slash, substr takes the whole path and the rest is empty. "/a/b/c" splits into "a"
    // and "b/c".
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Transform* r : roots_) {
        if (r->name() != first)
            continue;
        // Roots can share a name, so a failed search below one moves on to the next.
        if (Transform* t = r->Find(rest))
            return t->gameObject();
    }
    return nullptr;
}

namespace {
GameObject* FindActiveByName(Transform* t, std::string_view name) {
    GameObject* go = t->gameObject();
    // An inactive object hides its whole subtree from the search, as nothing below it can be
    // active either.
    if (!go->activeInHierarchy())
        return nullptr;
    if (go->name() == name)
        return go;
    for (Transform* c : t->children()) {
        if (GameObject* found = FindActiveByName(c, name))
            return found;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::FindByName(std::string_view name) const {
    for (Transform* r : roots_) {
        if (GameObject* go = FindActiveByName(r, name))
            return go;
    }
    return nullptr;
}

void Scene::SuspendLifecycle() {
    ++suspendDepth_;
}

void Scene::ResumeLifecycle() {
    // An unmatched resume is ignored. Suspensions nest, and only the last resume releases the
    // waiting behaviours.
    if (suspendDepth_ == 0)
        return;
    if (--suspendDepth_ > 0)
        return;
    std::vector<Handle<Behaviour>> pending;
    // Swapped out first, because an Awake run below may suspend again and add to suspended_ during
    // the loop. Handles skip behaviours destroyed in the meantime.
    pending.swap(suspended_);
    for (auto& h : pending) {
        if (Behaviour* b = h.get())
            RefreshBehaviour(b);
    }
}

void Scene::UnloadAll(bool keepPersistent) {
    // Works on a copy, so the loop does not depend on roots_ staying unchanged. Destroy only
    // queues each root; the objects go in ProcessDestroys.
    std::vector<Transform*> roots = roots_;
    for (Transform* r : roots) {
        if (keepPersistent && r->gameObject()->persistent())
            continue;
        Object::Destroy(r->gameObject());
    }
}

void Scene::RegisterComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b)
        return;
    b->sceneIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    if (suspendDepth_ > 0) {
        suspended_.emplace_back(b);
    } else {
        RefreshBehaviour(b);
    }
}

void Scene::RefreshBehaviour(Behaviour* b) {
    // Suspension holds back only the first wake-up; behaviours already awake still react to
    // changes.
    if (suspendDepth_ > 0 && !b->awoken_)
        return;  // handled when the build ends
    GameObject* go = b->gameObject();
    if (!go || b->destroyedCalled_)
        return;
    if (go->activeInHierarchy_ && !b->awoken_) {
        b->awoken_ = true;
        b->Awake();
        if (b->destroyedCalled_)
            return;
    }
    // Worked out after Awake, which may have changed the enabled or active state.
    bool want = b->awoken_ && b->enabled_ && go->activeInHierarchy_;
    if (want && !b->enableCalled_) {
        // Set before the callback so that a nested refresh from OnEnable does not call it twice.
        b->enableCalled_ = true;
        b->OnEnable();
        // A behaviour switched off and on again before its Start is queued only once.
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    } else if (!want && b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
    }
    // Disabling just the behaviour leaves its routines running; they stop when the whole object is
    // inactive.
    if (!go->activeInHierarchy_)
        engine_.routines().StopAll(b);
}

void Scene::RefreshObject(GameObject* go) {
    // Recompute the active-in-hierarchy flags of the subtree, then run the callbacks of the
    // objects whose flag changed, parents first.
    std::vector<GameObject*> changed;
    // The lambda receives itself in order to recurse. All flags are settled before any callback
    // runs, so callbacks see a consistent tree. A child whose own flag is off stays inactive when
    // its parent is switched on and is not listed as changed.
    auto update = [&](auto& self, GameObject* g, bool parentActive) -> void {
        bool now = g->activeSelf_ && parentActive;
        if (now != g->activeInHierarchy_) {
            g->activeInHierarchy_ = now;
            changed.push_back(g);
        }
        for (Transform* c : g->transform_->children())
            self(self, c->gameObject(), now);
    };
    Transform* parent = go->transform_->parent();
    update(update, go, parent ? parent->gameObject()->activeInHierarchy_ : true);
    if (changed.empty())
        return;
    ++hierarchyVersion_;
    for (GameObject* g : changed) {
        Handle<GameObject> alive(g);
        // Indexing copes with components added by a callback, and the handle ends the loop if the
        // object itself is destroyed.
        for (std::size_t i = 0; alive && i < g->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()))
                RefreshBehaviour(b);
        }
    }
}

void Scene::RootAdd(Transform* t, int index) {
    // A negative index or one past the end appends, so the default position is last.
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(t);
    } else {
        roots_.insert(roots_.begin() + index, t);
    }
}

void Scene::RootRemove(Transform* t) {
    std::erase(roots_, t);
}

void Scene::RunStart() {
    // Start may enable further behaviours. They land in the emptied queue, and the outer loop
    // starts them within the same call.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        for (Behaviour* b : startBatch_) {
            // Unlist writes null over behaviours destroyed while the batch is running.
            if (!b)
                continue;
            // Cleared even if Start is skipped, so a behaviour disabled while waiting can be
            // queued again when it is next enabled.
            b->startQueued_ = false;
            if (!b->started_ && !b->destroyedCalled_ && b->enableCalled_) {
                b->started_ = true;
                b->Start();
            }
        }
        startBatch_.clear();
    }
}

void Scene::RunUpdate() {
    // The count is fixed up front, so behaviours registered during this pass wait for the next
    // one. Indexing also survives a reallocation of the list, which iterators would not.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enableCalled_)
            b->Update();
    }
}

void Scene::RunLateUpdate() {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enableCalled_)
            b->LateUpdate();
    }
}

void Scene::QueueDestroy(Object* obj) {
    // Stored as a handle, so an object that dies before its turn, or was queued along with its
    // parent, reads as null and is skipped.
    destroyQueue_.emplace_back(obj);
}

void Scene::DestroyNow(Object* obj) {
    // The behaviour list keeps a gap until the end of the frame, so a running update loop
    // stays valid.
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        DestroyComponentNow(c);
    }
}

void Scene::ProcessDestroys() {
    // Callbacks may request more destruction; looping until the queue is empty handles those
    // requests in this call too.
    while (!destroyQueue_.empty()) {
        destroyBatch_.swap(destroyQueue_);
        for (auto& h : destroyBatch_) {
            Object* o = h.get();
            if (!o)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyGameObjectNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
        destroyBatch_.clear();
    }
    if (behavioursHaveGaps_) {
        std::erase(behaviours_, nullptr);
        // Unlist finds a behaviour by its index, so the indices must be renumbered once the gaps
        // are closed.
        for (std::size_t i = 0; i < behaviours_.size(); ++i)
            behaviours_[i]->sceneIndex_ = i;
        behavioursHaveGaps_ = false;
    }
}

void Scene::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform_->children())
        CollectSubtree(c->gameObject(), out);
}

void Scene::Unlist(Behaviour* b) {
    // The index is trusted only if that slot really holds this behaviour, so a second call does no
    // harm to another entry.
    if (b->sceneIndex_ < behaviours_.size() && behaviours_[b->sceneIndex_] == b) {
        behaviours_[b->sceneIndex_] = nullptr;
        behavioursHaveGaps_ = true;
    }
    // RunStart clears the flag as it reaches each behaviour, so a set flag means the pointer is
    // still waiting in the queue or in the batch.
    if (b->startQueued_) {
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        std::replace(startBatch_.begin(), startBatch_.end(), b, static_cast<Behaviour*>(nullptr));
    }
}

void Scene::DestroyGameObjectNow(GameObject* go) {
    Handle<GameObject> self(go);
    std::vector<GameObject*> objs;
    CollectSubtree(go, objs);
    std::vector<Handle<Behaviour>> behaviours;
    for (GameObject* g : objs) {
        for (const auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                behaviours.emplace_back(b);
        }
    }
    // Every OnDisable in the subtree runs before the first OnDestroy. Handles are checked each
    // time because one callback may destroy a later behaviour.
    for (auto& h : behaviours) {
        Behaviour* b = h.get();
        if (!b)
            continue;
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
    for (auto& h : behaviours) {
        Behaviour* b = h.get();
        if (!b)
            continue;
        engine_.routines().StopAll(b);
        if (!b->destroyedCalled_) {
            // Set even if Awake never ran: OnDestroy is then skipped, and RefreshBehaviour can no
            // longer wake the behaviour.
            b->destroyedCalled_ = true;
            if (b->awoken_)
                b->OnDestroy();
        }
    }
    if (!self)
        return;
    // Callbacks may have moved children away or added new ones: delete what is there now.
    objs.clear();
    CollectSubtree(go, objs);
    Transform* t = go->transform_;
    Transform* parent = t->parent_;
    if (parent) {
        std::erase(parent->children_, t);
    } else {
        RootRemove(t);
    }
    for (GameObject* g : objs) {
        for (const auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Repeated because the callbacks above may have started routines, and the subtree
                // may hold behaviours that were not there before.
                engine_.routines().StopAll(b);
                Unlist(b);
            }
        }
    }
    // CollectSubtree lists parents before children, so walking backwards deletes children first.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        GameObject* g = *it;
        std::size_t idx = g->sceneIndex_;
        std::unique_ptr<GameObject> dying = std::move(objects_[idx]);
        // Fills the hole with the last object instead of shifting the rest: removing index 2 of 5
        // moves object 4 into slot 2 and updates its index. The order of objects_ therefore has no
        // meaning.
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->sceneIndex_ = idx;
        }
        objects_.pop_back();
        // Freed only after the list is consistent again, so destructors do not run in the middle
        // of the swap.
        dying.reset();
    }
    ++hierarchyVersion_;
    if (parent) {
        for (const auto& c : parent->gameObject()->components())
            c->OnTransformChildrenChanged();
    }
}

void Scene::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    // An object cannot exist without its transform, so a request to remove only that is ignored.
    if (!go || static_cast<Component*>(go->transform_) == c)
        return;
    Handle<Component> self(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        engine_.routines().StopAll(b);
        if (self && !b->destroyedCalled_) {
            b->destroyedCalled_ = true;
            if (b->awoken_)
                b->OnDestroy();
        }
        // OnDisable or OnDestroy may already have removed this component, in which case c and b
        // must not be used again.
        if (!self)
            return;
        engine_.routines().StopAll(b);
        Unlist(b);
    }
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end())
        comps.erase(it);
}

void Scene::DestroyAll() {
    // Callbacks may create objects while everything goes; give them a few rounds.
    for (int round = 0; round < 8 && !roots_.empty(); ++round) {
        // Handles are needed because destroying one root can run callbacks that destroy another.
        std::vector<Handle<Transform>> roots(roots_.begin(), roots_.end());
        for (auto& r : roots) {
            if (r)
                DestroyGameObjectNow(r->gameObject());
        }
        ProcessDestroys();
    }
    // The limit of eight rounds can leave entries behind, so the lists of plain pointers are
    // emptied before the owning list frees the objects.
    destroyQueue_.clear();
    startQueue_.clear();
    behaviours_.clear();
    roots_.clear();
    objects_.clear();
}

}  // namespace engine
