#pragma once
// The scene loader component. It lives on the launch component's scene object (added there on
// first use) and runs scene loads as routines, reporting progress every frame. Nothing in the
// game calls it today; it is the way to a second scene.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class SceneMgr : public engine::Behaviour {
  public:
    // The recorded instance; when there is none, a new SceneMgr is added to the launch
    // component's object (null when there is no launch component either).
    static SceneMgr* Inst();

    // Starts loading `sceneName` in place of the current scene. On the frame of the call and
    // on each following one: when the load is done, calls `callback` (when given) and ends;
    // otherwise reports the progress (0 to 1) through `progress` (when given) and waits a
    // frame. A scene that cannot be read is logged and calls nothing.
    void LoadSceneAsync(const std::string& sceneName, std::function<void()> callback = nullptr,
                        std::function<void(float)> progress = nullptr);

    // The name of the active scene.
    std::string CurAcitveSceneName() const;

    // Starts unloading a loaded scene.
    void RemoveScene(const std::string& sceneNmae);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine LoadRoutine(std::string sceneName, std::function<void()> callback,
                                std::function<void(float)> progress);

    static inline engine::Handle<SceneMgr> s_inst;
};
