#pragma once
// The one call through which the executable starts the game, after the engine, its frame
// systems and the resource root are set up: the platform facts are configured from the flags,
// then the first scene is loaded, whose launch component runs the launch sequence (or, with
// --test-scene, the engine test scene of TestScene.h is built instead).
#include "RunnerOptions.h"
#include "engine/script/ScriptRegistry.h"
#include "services/ServiceSettings.h"

namespace engine {
class Engine;
}

// Reads the settings file of --settings (the build settings without one). Empty, with the
// reason on standard error, when the file is missing or not a JSON object; the warnings
// (unknown members, refused addresses) go to the log.
std::optional<ServiceSettings> ReadServiceSettings(const RunnerOptions& options);

// The platform facts from the flags: data folder, system language, offline.
void ConfigurePlatformFacts(const RunnerOptions& options);

// Starts the game on platform facts configured beforehand (ConfigurePlatformFacts). False when
// the game could not be started (the reason is logged).
bool StartGame(engine::Engine& engine, engine::ScriptRegistry& registry,
               const RunnerOptions& options, const ServiceSettings& settings);
