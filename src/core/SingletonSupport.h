#pragma once
// Shared pieces of the single-instance bases: the class name used in object names and error
// lines, the search of the loaded scene and the error output.

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace ZorviFramework::singleton_detail {

// The class name without its namespace ("ADService").
std::string ClassName(const std::type_info& type);

template <class T>
std::string ClassName() {
    return ClassName(typeid(T));
}

// The first active component of type T in the loaded scene (roots in order, depth first).
template <class T>
T* FindInScene() {
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr) {
        return nullptr;
    }
    for (engine::Transform* root : eng->scene().roots()) {
        for (T* found : root->gameObject()->template GetComponentsInChildren<T>()) {
            // Objects already on their way out do not count.
            if (!found->destroyRequested() && !found->gameObject()->destroyRequested()) {
                return found;
            }
        }
    }
    return nullptr;
}

void LogError(std::string_view text);

}  // namespace ZorviFramework::singleton_detail
