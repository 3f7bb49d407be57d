#pragma once
// The iOS side of the native bridge. This build has no iOS native layer: the badge and
// app-group calls do nothing, and the iOS device text stays empty, so GetiOSDeviceInfo returns
// at once. ParseiOSDeviceText is the parsing it would do with a text
// (deviceId$appVersion$timezone$model$language$locale$country).

#include <string>

#include "engine/core/Behaviour.h"

namespace ZorviFramework::Ovra {

class Qel2IOS : public engine::Behaviour {
  public:
    static void SetiOSBadge() {}
    static void Save2AppGroup() {}
    static void ClerBadge() {}
    // Reads the native layer's device text (empty in this build) into the device values.
    static void GetiOSDeviceInfo();
    // Stores fields 0 to 6 of the text in the iOS order; an empty text changes nothing, a
    // shorter one fills what it has.
    static void ParseiOSDeviceText(const std::string& deviceContent);
};

}  // namespace ZorviFramework::Ovra
