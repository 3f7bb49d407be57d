/*
 * Supplies a country code, the device identifier and a performance tier worked out from fixed
 * figures rather than measured ones.
 */
#include "services/backend/DeviceInfo.h"

#include <cctype>

#include "engine/platform/Application.h"
#include "sdk/native/DeviceBridge.h"
#include "services/backend/OvraConfig.h"

namespace {

// Two ASCII letters, upper-cased; empty otherwise.
std::string TwoLetters(const std::string& text) {
    if (text.size() != 2)
        return {};
    std::string out;
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return {};
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

std::string DeviceInfo::GetCountry() {
    std::string country = TwoLetters(ZorviFramework::Ovra::OvraConfig::Process().OVRA_COUNTRY_CODE);
    // A configured code that is not two letters, such as "USA", counts as absent and leads here.
    if (country.empty())
        country = TwoLetters(native::MachineFacts().country);
    return country.empty() ? "US" : country;
}

std::string DeviceInfo::GetDeviceID() {
    return engine::SystemInfo::deviceUniqueIdentifier();
}

void DeviceInfo::Init() {
    if (!_instance)
        _instance = Figures{};
}

int DeviceInfo::LevelOf(const Figures& f) {
    // One weak figure is enough: 3 processors give tier 1 whatever the rest.
    if (f.shaderLevel < 20 || f.processorCount <= 3 || f.processorFrequency < 1500 ||
        f.systemMemory < 4000) {
        return 1;
    }
    // All three must hold: the default figures (12000, 10000, 8) give 3, while a memory of exactly
    // 5000 gives 2.
    if (f.systemMemory > 5000 && f.processorFrequency > 2000 && f.processorCount >= 7) {
        return 3;
    }
    return 2;
}

int DeviceInfo::GetDeviceLevel() {
    Init();
    return LevelOf(*_instance);
}
