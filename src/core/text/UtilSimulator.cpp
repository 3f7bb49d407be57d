// Util::GetIsSimulator: the emulator test of the native bridges. A phone's sensor service is
// asked for its default light sensor; a device without one is taken for a simulator.
#include "core/text/Util.h"
#include "sdk/native/DeviceBridge.h"

bool Util::GetIsSimulator() {
    return !native::HasLightSensor();
}
