#include "launch/GameStartup.h"

#include <mutex>

#include "cheat/CheatComponents.h"
#include "core/CoreComponents.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "launch/LaunchComponents.h"
#include "launch/LoadingMgr.h"
#include "launch/SceneLoader.h"
#include "puzzle/PuzzleComponents.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/pages/PageComponents.h"

void GameStartup::RegisterGameComponents() {
    // After a win the launch checks whether a newer level set is due (the level controller
    // asks on the event bus).
    static std::once_flag listening;
    std::call_once(listening, [] {
        EventManager::Add(EventEnum::CheckIsNeedUpdateLevelConfig,
                          &LoadingMgr::CheckIsNeedUpdateLevelConfig);
    });
    RegisterCoreComponents();
    RegisterUIFrameworkComponents();
    RegisterPuzzleComponents();
    RegisterPageComponents();
    RegisterLaunchComponents();
    RegisterCheatComponents();
}

bool GameStartup::LoadFirstScene() {
    RegisterGameComponents();
    return SceneLoader::LoadScene(cfg_FirstScene);
}
