/*
 * Lets a script ask for a hint and read the answer. Each function looks the HintHelper up by its
 * object name when called, so none holds a pointer across scene changes, and the state functions
 * have an answer for a screen without a helper. Hint drives the engine itself until the search
 * settles; the result is then read through HintState or the dead-end keys.
 */
#include "hooks/HintHooks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "puzzle/HintHelper.h"

namespace hooks {

namespace {

HintHelper* Helper() {
    engine::GameObject* go = engine::GameObject::Find(HintHelper::ObjectName);
    return go != nullptr ? go->GetComponent<HintHelper>() : nullptr;
}

}  // namespace

bool Hint(const std::vector<std::string>& args, std::string& error) {
    if (!args.empty()) {
        error = "usage: hint";
        return false;
    }
    engine::Engine* eng = engine::Engine::Current();
    HintHelper* helper = Helper();
    if (helper == nullptr || eng == nullptr) {
        error = "no game screen to give a hint on";
        return false;
    }
    // The request only starts the work; the frames run below bring the answer.
    helper->RequestHint();
    const engine::Handle<HintHelper> alive(helper);
    // A frame may destroy the game screen and the helper with it, so the handle is tested before
    // each use of the helper. The cap of 600 frames keeps a search that does not settle from
    // blocking the script. Success means that the request was made, not that a hint is on show.
    for (int frame = 0; frame < 600 && alive && (alive->busy() || alive->pending()); ++frame)
        eng->Tick();
    return true;
}

bool HintSearchBusy() {
    const HintHelper* helper = Helper();
    return helper != nullptr && helper->pending();
}

engine::ScriptRegistry::Json HintState() {
    const HintHelper* helper = Helper();
    if (helper == nullptr || !helper->hint())
        return nullptr;
    const HintHelper::Shown& h = *helper->hint();
    return {{"from", h.from}, {"to", h.to}, {"moves_left", h.movesLeft}, {"shortest", h.shortest}};
}

engine::ScriptRegistry::Json DeadEndState() {
    const HintHelper* helper = Helper();
    return helper != nullptr && helper->deadEnd();
}

engine::ScriptRegistry::Json DeadEndExtraTubeState() {
    const HintHelper* helper = Helper();
    return helper != nullptr && helper->extraTubeHelps();
}

}  // namespace hooks
