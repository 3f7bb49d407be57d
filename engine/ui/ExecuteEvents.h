#pragma once
// Sends an event to the handlers of one object, or of the first object up the hierarchy that
// has any. Handlers are collected before any is called, so a handler may change the scene.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

struct ExecuteEvents {
    template <class H>
    static void Collect(GameObject* go, std::vector<H*>& out) {
        out.clear();
        if (go == nullptr || !go->activeInHierarchy()) {
            return;
        }
        for (const auto& c : go->components()) {
            auto* handler = dynamic_cast<H*>(c.get());
            if (handler == nullptr) {
                continue;
            }
            if (auto* b = dynamic_cast<Behaviour*>(c.get());
                b != nullptr && !b->isActiveAndEnabled()) {
                continue;
            }
            out.push_back(handler);
        }
    }

    template <class H>
    static bool CanHandle(GameObject* go) {
        std::vector<H*> handlers;
        Collect(go, handlers);
        return !handlers.empty();
    }

    // Calls f(handler) for every handler of H on `go`; true when there was one.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& f) {
        std::vector<H*> handlers;
        Collect(go, handlers);
        for (H* h : handlers) {
            f(*h);
        }
        return !handlers.empty();
    }

    // The first object at or above `go` that handles H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go != nullptr ? go->transform() : nullptr; t != nullptr;
             t = t->parent()) {
            if (CanHandle<H>(t->gameObject())) {
                return t->gameObject();
            }
        }
        return nullptr;
    }

    // Executes on the first object at or above `go` that handles H; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* target = GetEventHandler<H>(go);
        if (target != nullptr) {
            Execute<H>(target, f);
        }
        return target;
    }
};

}  // namespace engine
