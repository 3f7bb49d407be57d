#include "GameEntry.h"

#include <cstdio>

#include "TestScene.h"
#include "app/launch/GameStartup.h"
#include "engine/platform/Application.h"
#include "hooks/GameHooks.h"
#include "hooks/PuzzleHost.h"
#include "puzzle/GameManager.h"

bool StartGame(engine::Engine& engine, engine::ScriptRegistry& registry,
               const RunnerOptions& options) {
    engine::ApplicationConfig config;
    config.dataDir = options.dataDir;
    config.systemLanguage = options.systemLanguage;
    config.offline = options.offline;
    engine::Application::Configure(config);

    if (options.testScene) {
        BuildTestScene(engine, registry);
        return true;
    }
    // Registered first, so that the runner hears every publication.
    RegisterGameHooks(registry);
    if (!GameStartup::LoadFirstScene()) {
        return false;
    }
    if (options.autoplay > 0) {
        GameManager* manager = PuzzleHost::FindManager();
        if (manager == nullptr) {
            std::fprintf(stderr, "tintora: --autoplay: the game screen has no level controller\n");
            return false;
        }
        PuzzleHost::For(*manager)->StartAutoplay(options.autoplay, true);
    }
    return true;
}
