/*
 * Runs a shortened launch once per component and finishes it directly inside the cloud callback,
 * with no frame update in between.
 */
#include "launch/GameLaunch.h"

#include "engine/core/Object.h"
#include "launch/LaunchServices.h"

namespace ZorviFramework {

void GameLaunch::OnEnable() {
    if (launched_) {
        return;
    }
    launched_ = true;
    LaunchServices& s = LaunchServices::Current();
    s.setTargetFrameRate(cfg_TargetFrameRate);
    s.initGameLog();
    s.initCheatLogReporter();
    s.startSocialService();
    // A handle is captured instead of `this`: if the component is destroyed before success is
    // reported, get() gives null and nothing runs.
    engine::Handle<GameLaunch> self(this);
    s.initFirebase([self] {
        if (GameLaunch* launch = self.get()) {
            launch->OnFirebaseReady();
        }
    });
}

void GameLaunch::OnFirebaseReady() {
    LaunchServices& s = LaunchServices::Current();
    s.checkIsNeedUpdate();
    s.initCheatConsole();
    s.subscribeDynamicLink();
    cloudReady_ = true;
}

}  // namespace ZorviFramework
