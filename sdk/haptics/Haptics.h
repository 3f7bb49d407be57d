#pragma once

// The haptics package on this machine. A phone would play the haptic on its vibration motor;
// here every request is appended to the outbox file "<data>/outbox/haptics.jsonl" (one JSON
// object per line), and on a desktop run with a window a connected game controller rumbles
// through SDL when there is one. Main thread only.

#include <filesystem>
#include <optional>
#include <string>

#include "sdk/haptics/HapticTypes.h"

struct _SDL_GameController;

namespace haptics {

// How a kind of haptic feels on a rumbling controller.
struct RumbleShape {
    float strength = 0;  // 0..1
    int milliseconds = 0;
};
RumbleShape RumbleShapeOf(HapticTypes type);

class Haptics {
  public:
    static Haptics& Instance();

    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;
    ~Haptics();

    // The phone's haptic engine. Here: on a desktop run with a window, opens SDL's game
    // controller support so that a controller can rumble. Harmless to call twice.
    void InitializeEngine();
    void ReleaseEngine();
    bool engineInitialised() const { return m_engineInitialised; }

    // Plays one haptic (when a controller can rumble) and records it in the outbox.
    // Returns whether a controller rumbled.
    bool Haptic(HapticTypes type);

    // The outbox file; by default "<persistent data>/outbox/haptics.jsonl".
    std::filesystem::path OutboxPath() const;
    void SetOutboxPath(std::optional<std::filesystem::path> path);

    // Controller rumble on or off (on by default; only ever used on a run with a window).
    void SetRumbleAllowed(bool allowed) { m_rumbleAllowed = allowed; }

  private:
    Haptics() = default;
    void OpenControllers();
    bool Rumble(HapticTypes type);
    void Record(HapticTypes type, bool rumbled) const;

    bool m_engineInitialised = false;
    bool m_controllersTried = false;
    bool m_controllersOpened = false;  // SDL's game controller subsystem is ours to close
    bool m_rumbleAllowed = true;
    _SDL_GameController* m_controller = nullptr;
    std::optional<std::filesystem::path> m_outboxPath;
};

}  // namespace haptics
