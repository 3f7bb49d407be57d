/*
 * Turns the parsed flags into a running game. The settings have to be read before StartGame, which
 * takes them as an argument and sets up the services from them ahead of the first scene. What acts
 * on a loaded game, the deep link and autoplay, comes last. A failing step returns at once, and
 * the steps before it are not undone here.
 */
#include "GameEntry.h"

#include <cstdio>

#include "TestScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "hooks/GameHooks.h"
#include "hooks/PuzzleHost.h"
#include "launch/GameStartup.h"
#include "launch/LaunchServices.h"
#include "puzzle/GameManager.h"
#include "sdk/cloud/DynamicLinks.h"
#include "services/ad/ADService.h"

std::optional<ServiceSettings> ReadServiceSettings(const RunnerOptions& options) {
    if (options.settings.empty()) {
        return ServiceSettings();
    }
    auto read = ServiceSettings::Read(options.settings);
    if (!read.settings) {
        std::fprintf(stderr, "tintora: --settings: %s\n", read.error.c_str());
        return std::nullopt;
    }
    for (const auto& warning : read.warnings) {
        engine::Debug::LogWarning("[Settings] " + options.settings + ": " + warning);
    }
    return read.settings;
}

void ConfigurePlatformFacts(const RunnerOptions& options) {
    engine::ApplicationConfig config;
    config.dataDir = options.dataDir;
    config.systemLanguage = options.systemLanguage;
    config.offline = options.offline;
    engine::Application::Configure(config);
}

bool StartGame(engine::Engine& engine, engine::ScriptRegistry& registry,
               const RunnerOptions& options, const ServiceSettings& settings) {
    // The test scene needs no services or game hooks, so settings, deep link and autoplay have no
    // effect with it.
    if (options.testScene) {
        BuildTestScene(engine, registry);
        return true;
    }
    LaunchServices::Install(LaunchServices::Defaults(settings));
    ZorviFramework::AD::ADService::ConfigureNetwork(settings.ads);
    // Registered first, so that the runner hears every publication.
    RegisterGameHooks(registry);
    if (!GameStartup::LoadFirstScene()) {
        return false;
    }
    if (!options.deepLink.empty()) {
        cloud::DynamicLinks::Instance().Receive(options.deepLink);
    }
    // Needs the scene loaded above, because the level controller is looked up in the running game.
    // With 0, the default, the lookup is skipped, so a missing controller is no error then.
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
