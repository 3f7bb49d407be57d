/*
 * Loads scenes from JSON resources, either within one call or spread over frames, and keeps a list
 * of what is loaded. Both ways read and check the whole file first, note the roots already
 * present, build the new objects, and only then remove the old roots. A file that fails the checks
 * therefore leaves the running scene untouched. Roots are held as handles because they can be
 * destroyed at any time between frames, and persistent objects outlive a scene change.
 */
#include "launch/SceneLoader.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

constexpr const char* kLogTag = "SceneLoader";

std::string ResourcePath(const std::string& sceneName) {
    return std::string(SceneLoader::cfg_SceneFolder) + sceneName;
}

}  // namespace

// The one list shared by all the static methods, created on first use. Its last entry counts as
// the active scene.
SceneLoader::State& SceneLoader::GetState() {
    static State state;
    return state;
}

bool SceneLoader::ReadScene(const std::string& sceneName, std::vector<nlohmann::json>& objects) {
    // Two dots in a row are refused anywhere in the name, so the path built from it cannot climb
    // out of the scene folder.
    if (sceneName.empty() || sceneName.find("..") != std::string::npos) {
        Debuger::LogError(kLogTag, "not a scene name: \"" + sceneName + "\"");
        return false;
    }
    const std::optional<nlohmann::json> doc = engine::Resources::LoadJson(ResourcePath(sceneName));
    if (!doc) {
        Debuger::LogError(kLogTag, "no scene " + ResourcePath(sceneName));
        return false;
    }
    // The order matters: contains() must come before the lookup, because operator[] on a const
    // JSON object requires the key to exist.
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        Debuger::LogError(
            kLogTag, ResourcePath(sceneName) + " is not a scene: it needs an array \"objects\"");
        return false;
    }
    objects.clear();
    for (const nlohmann::json& object : (*doc)["objects"]) {
        if (!object.is_object() || !object.contains("name") || !object["name"].is_string()) {
            Debuger::LogError(
                kLogTag, ResourcePath(sceneName) + ": every entry of \"objects\" needs a \"name\"");
            return false;
        }
        objects.push_back(object);
    }
    return true;
}

// Gives null when the object could not be created; both loaders then leave that entry out and
// carry on.
engine::Transform* SceneLoader::Build(const nlohmann::json& object, const std::string& sceneName) {
    engine::GameObject* go = engine::InstantiateJson(object, ResourcePath(sceneName));
    return go != nullptr ? go->transform() : nullptr;
}

std::vector<engine::Handle<engine::Transform>> SceneLoader::CurrentSceneRoots() {
    std::vector<engine::Handle<engine::Transform>> roots;
    if (engine::Engine* engine = engine::Engine::Current()) {
        for (engine::Transform* root : engine->scene().roots()) {
            if (!root->gameObject()->persistent()) {
                roots.emplace_back(root);
            }
        }
    }
    return roots;
}

void SceneLoader::Unload(const std::vector<engine::Handle<engine::Transform>>& roots) {
    for (const auto& root : roots) {
        // A root may have been destroyed meanwhile, or been marked to be kept.
        engine::Transform* t = root.get();
        if (t != nullptr && !t->gameObject()->persistent()) {
            engine::Object::Destroy(t->gameObject());
        }
    }
}

// An object that cannot be built does not fail the load: with three entries and one failure, two
// roots are recorded and the result is still true. False means that nothing was built or removed.
bool SceneLoader::LoadScene(const std::string& sceneName) {
    std::vector<nlohmann::json> objects;
    if (engine::Engine::Current() == nullptr) {
        Debuger::LogError(kLogTag, "no engine runs: cannot load " + sceneName);
        return false;
    }
    if (!ReadScene(sceneName, objects)) {
        return false;
    }
    // What the new scene's objects create while they start (pages, managers) belongs to the new
    // scene: only the roots that were there before go.
    const auto previous = CurrentSceneRoots();
    Loaded loaded{sceneName, {}};
    for (const nlohmann::json& object : objects) {
        if (engine::Transform* root = Build(object, sceneName)) {
            loaded.roots.emplace_back(root);
        }
    }
    // The old objects are only marked here and go at the end of the frame, so until then both
    // scenes' objects exist side by side.
    Unload(previous);
    State& s = GetState();
    s.scenes.clear();
    s.scenes.push_back(std::move(loaded));
    return true;
}

std::shared_ptr<SceneLoader::Operation> SceneLoader::LoadSceneAsync(const std::string& sceneName) {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        Debuger::LogError(kLogTag, "no engine runs: cannot load " + sceneName);
        return nullptr;
    }
    std::vector<nlohmann::json> objects;
    if (!ReadScene(sceneName, objects)) {
        return nullptr;
    }
    // The caller and the routine share the operation, so loading goes on even if the caller drops
    // its pointer.
    auto op = std::make_shared<Operation>(sceneName);
    engine->routines().Start(BuildOverFrames(op, std::move(objects)), nullptr);
    return op;
}

// Both parameters are taken by value so that the coroutine owns them; references would dangle once
// LoadSceneAsync has returned.
engine::Routine SceneLoader::BuildOverFrames(std::shared_ptr<Operation> op,
                                             std::vector<nlohmann::json> objects) {
    // Taken before the first wait: roots that other code creates while the load is under way are
    // not in this list and survive the swap.
    const auto previous = CurrentSceneRoots();
    Loaded loaded{op->sceneName(), {}};
    // The extra step stands for the final swap. Three objects give 4 steps, so progress reads
    // 0.25, 0.5 and 0.75, and reaches 1 only after the old scene is unloaded.
    const float steps = static_cast<float>(objects.size() + 1);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        co_await engine::NextFrame{};
        if (engine::Transform* root = Build(objects[i], op->sceneName())) {
            loaded.roots.emplace_back(root);
        }
        op->progress_ = static_cast<float>(i + 1) / steps;
    }
    co_await engine::NextFrame{};
    Unload(previous);
    State& s = GetState();
    s.scenes.clear();
    s.scenes.push_back(std::move(loaded));
    op->progress_ = 1.0f;
    // Set last, so whoever sees the operation done also finds the new scene in the list.
    op->done_ = true;
}

std::shared_ptr<SceneLoader::Operation> SceneLoader::UnloadSceneAsync(
    const std::string& sceneName) {
    State& s = GetState();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(),
                           [&](const Loaded& l) { return l.name == sceneName; });
    engine::Engine* engine = engine::Engine::Current();
    if (it == s.scenes.end() || engine == nullptr) {
        Debuger::LogError(kLogTag, "no loaded scene " + sceneName + " to unload");
        return nullptr;
    }
    for (const auto& root : it->roots) {
        if (engine::Transform* t = root.get()) {
            engine::Object::Destroy(t->gameObject());
        }
    }
    // Erased only after the loop, since `it` points into this list. The name disappears at once,
    // while the operation reports done after the frame.
    s.scenes.erase(it);
    auto op = std::make_shared<Operation>(sceneName);
    // The destroys happen at the end of this frame; the unload is done then.
    engine->AddAfterFrameCallback([op] {
        op->progress_ = 1.0f;
        op->done_ = true;
    });
    return op;
}

std::string SceneLoader::ActiveSceneName() {
    const State& s = GetState();
    // Empty when nothing is loaded, for example after the only scene was unloaded.
    return s.scenes.empty() ? std::string() : s.scenes.back().name;
}

std::vector<std::string> SceneLoader::LoadedSceneNames() {
    std::vector<std::string> names;
    for (const Loaded& l : GetState().scenes) {
        names.push_back(l.name);
    }
    return names;
}
