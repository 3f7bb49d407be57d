/*
 * Runs scene loads as routines on a component created on demand. Inst finds or adds the component,
 * Awake records it in a static handle, and LoadRoutine polls the operation it gets from
 * SceneLoader once a frame until that is done.
 */
#include "launch/SceneMgr.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "launch/LoadingMgr.h"
#include "launch/SceneLoader.h"

SceneMgr* SceneMgr::Inst() {
    // An instance already marked for destruction counts as gone, so a new one may be recorded
    // before the old one's OnDestroy runs.
    if (SceneMgr* mgr = s_inst.get(); mgr != nullptr && !mgr->destroyRequested()) {
        return mgr;
    }
    LoadingMgr* launch = LoadingMgr::Inst();
    if (launch == nullptr) {
        return nullptr;
    }
    // Its Awake records it.
    return launch->gameObject()->AddComponent<SceneMgr>();
}

void SceneMgr::Awake() {
    s_inst = this;
}

void SceneMgr::OnDestroy() {
    // A replacement may already be recorded; only the instance still in the handle may clear it.
    if (s_inst.get() == this) {
        s_inst = engine::Handle<SceneMgr>();
    }
}

void SceneMgr::LoadSceneAsync(const std::string& sceneName, std::function<void()> callback,
                              std::function<void(float)> progress) {
    StartCoroutine(LoadRoutine(sceneName, std::move(callback), std::move(progress)));
}

// The parameters are taken by value because the routine uses them after the caller has returned.
engine::Routine SceneMgr::LoadRoutine(std::string sceneName, std::function<void()> callback,
                                      std::function<void(float)> progress) {
    const std::shared_ptr<SceneLoader::Operation> op = SceneLoader::LoadSceneAsync(sceneName);
    if (op == nullptr) {
        co_return;
    }
    while (true) {
        if (op->isDone()) {
            if (callback) {
                callback();
            }
            co_return;
        }
        if (progress) {
            progress(op->progress());
        }
        co_await engine::NextFrame{};
    }
}

std::string SceneMgr::CurAcitveSceneName() const {
    return SceneLoader::ActiveSceneName();
}

void SceneMgr::RemoveScene(const std::string& sceneNmae) {
    SceneLoader::UnloadSceneAsync(sceneNmae);
}
