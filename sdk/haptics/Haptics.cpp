/*
 * Turns a request for a haptic into a controller rumble where one is possible, and into an outbox
 * line in either case. Haptic is the entry point: it tries Rumble once InitializeEngine has been
 * called, then hands the outcome to Record. SDL's controller support is opened lazily and a
 * controller is picked at the first rumble, then kept for later ones. ReleaseEngine undoes both
 * and puts the flags back, so the engine can be started again.
 */
#include "sdk/haptics/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "sdk/outbox/Outbox.h"

namespace haptics {
namespace {

constexpr const char* kTag = "[Haptics] ";

// A run with a window; headless runs and tests never touch SDL's controller support.
bool HasWindow() {
    const engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr && !engine->platform().Headless();
}

}  // namespace

// None, and a value outside the list, end in a zero shape; Rumble takes its 0 milliseconds as
// nothing to play.
RumbleShape RumbleShapeOf(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return {0.20f, 20};
        case HapticTypes::Success:
            return {0.50f, 120};
        case HapticTypes::Warning:
            return {0.60f, 150};
        case HapticTypes::Failure:
            return {0.80f, 200};
        case HapticTypes::LightImpact:
            return {0.30f, 30};
        case HapticTypes::MediumImpact:
            return {0.50f, 45};
        case HapticTypes::HeavyImpact:
            return {0.90f, 60};
        case HapticTypes::RigidImpact:
            return {0.70f, 25};
        case HapticTypes::SoftImpact:
            return {0.40f, 70};
        case HapticTypes::None:
            break;
    }
    return {};
}

Haptics& Haptics::Instance() {
    static Haptics instance;
    return instance;
}

Haptics::~Haptics() {
    ReleaseEngine();
}

void Haptics::InitializeEngine() {
    if (m_engineInitialised) {
        return;
    }
    m_engineInitialised = true;
    OpenControllers();
}

// The tried flag is set only after the window and permission checks pass, so a call made too early
// can be repeated later. Once set, a failed start is not attempted or logged again until
// ReleaseEngine clears it.
void Haptics::OpenControllers() {
    if (m_controllersTried || !m_rumbleAllowed || !HasWindow()) {
        return;
    }
    m_controllersTried = true;
    // When the subsystem is already running, m_controllersOpened stays false and ReleaseEngine
    // leaves it running for whoever started it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            engine::Debug::LogWarning(std::string(kTag) +
                                      "no game controller support: " + SDL_GetError());
            return;
        }
        m_controllersOpened = true;
    }
}

// The controller is closed before its subsystem is shut down, since the handle belongs to that
// subsystem.
void Haptics::ReleaseEngine() {
    // After SDL has shut down (at process end) the controller is already gone.
    if (m_controller != nullptr && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_GameControllerClose(m_controller);
    }
    m_controller = nullptr;
    if (m_controllersOpened && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_controllersOpened = false;
    }
    m_controllersTried = false;
    m_engineInitialised = false;
}

bool Haptics::Rumble(HapticTypes type) {
    OpenControllers();  // the window may have opened after the haptics engine started
    const RumbleShape shape = RumbleShapeOf(type);
    if (!m_rumbleAllowed || shape.milliseconds <= 0 || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return false;
    }
    // A handle kept from an earlier rumble may belong to a controller that has since been
    // unplugged; dropping it lets the search below pick another one in the same call.
    if (m_controller != nullptr && SDL_GameControllerGetAttached(m_controller) == SDL_FALSE) {
        SDL_GameControllerClose(m_controller);
        m_controller = nullptr;
    }
    if (m_controller == nullptr) {
        // Joystick indexes also cover devices that SDL does not know as game controllers, so these
        // are skipped. The first one that opens ends the loop.
        for (int i = 0; i < SDL_NumJoysticks() && m_controller == nullptr; ++i) {
            if (SDL_IsGameController(i) == SDL_TRUE) {
                m_controller = SDL_GameControllerOpen(i);
            }
        }
    }
    if (m_controller == nullptr) {
        return false;
    }
    // Scales 0..1 to SDL's 16-bit range, the same for both motors: 0.50 gives 0.5 * 65535 = 32767
    // after truncation. The clamp keeps the cast within Uint16.
    const auto level = static_cast<Uint16>(std::clamp(shape.strength, 0.0f, 1.0f) * 0xFFFF);
    return SDL_GameControllerRumble(m_controller, level, level,
                                    static_cast<Uint32>(shape.milliseconds)) == 0;
}

// Before InitializeEngine the request is still recorded, with "rumbled" false.
bool Haptics::Haptic(HapticTypes type) {
    const bool rumbled = m_engineInitialised && Rumble(type);
    Record(type, rumbled);
    return rumbled;
}

std::filesystem::path Haptics::OutboxPath() const {
    return m_outboxPath ? *m_outboxPath : outbox::DefaultPath("haptics");
}

void Haptics::SetOutboxPath(std::optional<std::filesystem::path> path) {
    m_outboxPath = std::move(path);
}

void Haptics::Record(HapticTypes type, bool rumbled) const {
    const RumbleShape shape = RumbleShapeOf(type);
    outbox::Append(OutboxPath(), {{"service", "haptics"},
                                  {"type", HapticTypeName(type)},
                                  {"strength", shape.strength},
                                  {"milliseconds", shape.milliseconds},
                                  {"rumbled", rumbled}});
}

}  // namespace haptics
