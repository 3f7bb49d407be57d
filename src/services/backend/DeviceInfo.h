#pragma once
// Facts about the device that the backend requests and the support mail carry.

#include <string>

class DeviceInfo {
  public:
    DeviceInfo() = delete;

    // The two-letter region of the device's locale (LC_ALL, LC_MESSAGES, then LANG: "US" from
    // LANG=en_US.UTF-8); "US" when the locale names no region.
    static std::string GetCountry();
};
