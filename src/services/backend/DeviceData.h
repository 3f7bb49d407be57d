#pragma once
// The device record the backend keeps for push messages; built fresh for every request that
// sends one, from the account store and the device values.

#include <nlohmann/json.hpp>
#include <string>

namespace ZorviFramework::Ovra {

struct DeviceData {
    std::string deviceId;
    std::string uid;
    std::string androidId;
    std::string appCountry;
    std::string deviceCountry;
    std::string language;
    std::string locale;
    std::string deviceToken;
    std::string deviceType;
    std::string pushType;
    std::string appIdentifier;
    std::string appVersion;
    std::string brand;
    std::string model;
    std::string timezone;
    bool pushNotificationEnable = true;

    // The record of this device now. Its device token is the push registration token.
    static DeviceData Current();
    // Every member, in the backend's order.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace ZorviFramework::Ovra
