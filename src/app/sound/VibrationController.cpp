/*
 * Wraps the haptics engine in a single object: the constructor initialises it, the destructor
 * releases it, and each Vibration call in between is passed straight on.
 */
#include "app/sound/VibrationController.h"

#include "sdk/haptics/Haptics.h"

VibrationController::VibrationController() {
    haptics::Haptics::Instance().InitializeEngine();
}

VibrationController::~VibrationController() {
    haptics::Haptics::Instance().ReleaseEngine();
}

VibrationController& VibrationController::Instance() {
    static VibrationController instance;
    return instance;
}

void VibrationController::Vibration(haptics::HapticTypes hapticTypes) {
    haptics::Haptics::Instance().Haptic(hapticTypes);
}
