/*
 * Fills the component registry from each part of the game and then hands over to SceneLoader,
 * whose result becomes the start-up's result.
 */
#include "app/launch/GameStartup.h"

#include "app/launch/LaunchComponents.h"
#include "app/launch/SceneLoader.h"
#include "core/CoreComponents.h"
#include "diagnostics/cheat/CheatComponents.h"
#include "puzzle/PuzzleComponents.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/pages/PageComponents.h"

void GameStartup::RegisterGameComponents() {
    RegisterCoreComponents();
    RegisterUIFrameworkComponents();
    RegisterPuzzleComponents();
    RegisterPageComponents();
    RegisterLaunchComponents();
    RegisterCheatComponents();
}

bool GameStartup::LoadFirstScene() {
    // Has to come first, since the scene's objects name their components by registered type.
    RegisterGameComponents();
    return SceneLoader::LoadScene(cfg_FirstScene);
}
