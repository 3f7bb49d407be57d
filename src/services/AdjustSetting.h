#pragma once
// The attribution part of the settings asset: the attribution service's app tokens.

#include <string>

#include "engine/resources/FieldReader.h"

namespace ZorviFramework {

class AdjustSetting {
  public:
    std::string androidAppToken;
    std::string iOSAppToken;

    const std::string& AndroidAppToken() const { return androidAppToken; }
    const std::string& IOSAppToken() const { return iOSAppToken; }
    // The game uses the Android token on every platform.
    const std::string& GetAppToken() const { return androidAppToken; }

    void Deserialize(engine::FieldReader& reader) {
        reader.Read("androidAppToken", androidAppToken);
        reader.Read("iOSAppToken", iOSAppToken);
    }
};

}  // namespace ZorviFramework
