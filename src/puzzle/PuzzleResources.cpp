#include "puzzle/PuzzleResources.h"

#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "puzzle/ColorChunk.h"
#include "puzzle/TubeController.h"

namespace {

constexpr const char* GameItemPath = "Prefabs/Item/";

engine::GameObject* Instance(const std::string& path, const std::string& name,
                             engine::Transform* parent) {
    engine::TemplatePtr tpl = engine::Resources::LoadTemplate(path);
    if (tpl == nullptr) {
        Debuger::LogError("路径错误:" + name);
        return nullptr;
    }
    return engine::Instantiate(tpl, parent);
}

template <class T>
T* GameItem(const char* name, engine::Transform* parent) {
    engine::GameObject* go = Instance(std::string(GameItemPath) + name, name, parent);
    if (go == nullptr) return nullptr;
    T* component = go->GetComponent<T>();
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
    return Instance(std::string(GameItemPath) + "Hand", "Hand", parent);
}

engine::GameObject* PuzzleResources::LoadEffect(const std::string& path,
                                                engine::Transform* parent) {
    if (path.empty()) {
        Debuger::LogError("路径错误:" + path);
        return nullptr;
    }
    return Instance(path, path, parent);
}
