#pragma once
// Scenes as data. A scene is the text resource "Scenes/<name>" (a .json file):
//
//   {"name": "Launch",
//    "objects": [ {"name": "LoadingMgr", "components": [{"type": "LoadingMgr", ...}]}, ... ]}
//
// Each entry of "objects" is one root object in the template format (engine/resources/
// Template.h). Loading a scene builds its roots and then destroys the roots that were there
// when the load started (the scene it replaces); objects kept across scene loads
// (DontDestroyOnLoad) stay, and so does whatever the new scene's objects create while they
// start. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

class SceneLoader {
  public:
    static constexpr const char* cfg_SceneFolder = "Scenes/";

    SceneLoader() = delete;

    // A load or unload running over several frames.
    class Operation : public engine::AsyncOperation {
      public:
        explicit Operation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
        bool isDone() const override { return done_; }
        // 0 to 1; 1 once done.
        float progress() const { return progress_; }
        const std::string& sceneName() const { return sceneName_; }

      private:
        friend class SceneLoader;
        std::string sceneName_;
        float progress_ = 0;
        bool done_ = false;
    };

    // Builds the scene now, in place of the current one. False (with one error line) when the
    // scene resource is missing or is not a scene; nothing changes then.
    static bool LoadScene(const std::string& sceneName);
    // Starts building the scene, one root object per frame from the next frame on; the
    // current scene goes when all are built. Null (with one error line) when the scene cannot
    // be read or no engine runs.
    static std::shared_ptr<Operation> LoadSceneAsync(const std::string& sceneName);
    // Destroys the roots of a loaded scene at the end of this frame, when the operation
    // becomes done. Null (with one error line) when no scene of that name is loaded.
    static std::shared_ptr<Operation> UnloadSceneAsync(const std::string& sceneName);

    // The name of the active scene ("" before any scene was loaded).
    static std::string ActiveSceneName();
    // The names of the loaded scenes, the active one last.
    static std::vector<std::string> LoadedSceneNames();

  private:
    struct Loaded {
        std::string name;
        std::vector<engine::Handle<engine::Transform>> roots;
    };
    struct State {
        std::vector<Loaded> scenes;
    };
    static State& GetState();
    // The "objects" of a scene resource, or false with the error logged.
    static bool ReadScene(const std::string& sceneName, std::vector<nlohmann::json>& objects);
    static engine::Transform* Build(const nlohmann::json& object, const std::string& sceneName);
    // The roots of the scene as it is now, without those kept across scene loads.
    static std::vector<engine::Handle<engine::Transform>> CurrentSceneRoots();
    // Destroys those of `roots` that still exist and are not kept across scene loads.
    static void Unload(const std::vector<engine::Handle<engine::Transform>>& roots);
    static engine::Routine BuildOverFrames(std::shared_ptr<Operation> op,
                                           std::vector<nlohmann::json> objects);
};
