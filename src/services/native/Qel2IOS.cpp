/*
 * Splits the iOS device text on "$" and stores the cleaned fields in the backend's device values
 * by position.
 */
#include "services/native/Qel2IOS.h"

#include <cstddef>
#include <vector>

#include "sdk/native/DeviceBridge.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

void Qel2IOS::GetiOSDeviceInfo() {
    // No native layer on this platform: the text is empty.
    ParseiOSDeviceText(std::string());
}

void Qel2IOS::ParseiOSDeviceText(const std::string& deviceContent) {
    // Without this test an empty text would count as one empty field and overwrite the device id.
    if (deviceContent.empty())
        return;
    OvraConfig::ProcessValues& device = OvraConfig::Process();
    std::string* targets[] = {&device.OVRA_DEVICE_ID,   &device.OVRA_APP_VERSION,
                              &device.OVRA_TIMEZONE,    &device.OVRA_MODEL,
                              &device.OVRA_LANGUAGE,    &device.OVRA_LOCALE,
                              &device.OVRA_COUNTRY_CODE};
    std::size_t index = 0;
    std::string::size_type from = 0;
    // The index test drops fields past the seventh. "id1$1.2" fills the device id and the app
    // version, then the loop ends because no "$" is left.
    while (index < std::size(targets)) {
        const auto at = deviceContent.find('$', from);
        *targets[index++] = native::CleanField(deviceContent.substr(from, at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
}

}  // namespace ZorviFramework::Ovra
