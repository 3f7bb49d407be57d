#pragma once

// Forwards haptic requests to the haptics package. The player's vibration switch is checked
// by the caller (PlayerGlobalData::OpenVirbation).

#include "sdk/haptics/HapticTypes.h"

class VibrationController {
  public:
    // Made on first use; making it initialises the haptics engine, which is released again
    // when the process ends.
    static VibrationController& Instance();

    VibrationController(const VibrationController&) = delete;
    VibrationController& operator=(const VibrationController&) = delete;
    ~VibrationController();

    // Asks the haptics package for one haptic of the given kind.
    void Vibration(haptics::HapticTypes hapticTypes);

  private:
    VibrationController();
};
