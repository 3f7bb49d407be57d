/*
 * Loads the puzzle's templates through ResourceMgr and, for tubes and liquid segments, hands back
 * the component on the new object instead of the object itself. A load can yield null, which
 * callers have to check.
 */
#include "puzzle/PuzzleResources.h"

#include "app/resources/ResourceMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "puzzle/ColorChunk.h"
#include "puzzle/TubeController.h"

namespace {

template <class T>
T* GameItem(const char* name, engine::Transform* parent) {
    engine::GameObject* go = ResourceMgr::LoadGameItem(name, parent, true);
    if (go == nullptr)
        return nullptr;
    T* component = go->GetComponent<T>();
    // An object without the wanted component is destroyed, so that it does not linger under the
    // parent. The caller then gets null, just as after a failed load.
    if (component == nullptr) {
        Debuger::LogError(std::string("路径错误:") + name);
        engine::Object::Destroy(go);
    }
    return component;
}

}  // namespace

TubeController* PuzzleResources::LoadTube(engine::Transform* parent) {
    return GameItem<TubeController>("Tube", parent);
}

ColorChunk* PuzzleResources::LoadColorChunk(engine::Transform* parent) {
    return GameItem<ColorChunk>("ColorChunk", parent);
}

engine::GameObject* PuzzleResources::LoadHand(engine::Transform* parent) {
    return ResourceMgr::LoadGameItem("Hand", parent, true);
}

engine::GameObject* PuzzleResources::LoadEffect(const std::string& path,
                                                engine::Transform* parent) {
    return ResourceMgr::LoadPrefab(path, parent, true);
}
