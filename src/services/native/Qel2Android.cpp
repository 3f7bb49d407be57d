/*
 * Requests device facts from the native side and copies the answer into the backend's device
 * values. Start makes the bridge under this object's name and asks; the answer comes back through
 * OnMessage, which recognises it by method name and hands it to FromAndroid. Until Start has run
 * there is no bridge, and GetDeviceInfo gives false.
 */
#include "services/native/Qel2Android.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

namespace {

// Keeps empty fields so that positions hold: "a$$b" gives "a", "" and "b". An empty text gives one
// empty field.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    while (true) {
        const auto at = text.find('$', from);
        // When no further "$" follows, at is npos and substr cuts the oversized length at the end
        // of the text.
        fields.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    return fields;
}

}  // namespace

void Qel2Android::Start() {
    _androidJavaObject = std::make_unique<native::AndroidBridge>(
        gameObject()->name(), facts_ ? *facts_ : native::MachineFacts());
    if (GetDeviceInfo()) {
        engine::Debug::Log("[Qel2Android] invoke getDeviceInfo Ok!!!");
    } else {
        engine::Debug::Log("[Qel2Android] invoke getDeviceInfo Fail!!!");
    }
}

bool Qel2Android::GetDeviceInfo() {
    return _androidJavaObject ? _androidJavaObject->getDeviceInfo() : false;
}

void Qel2Android::FromAndroid(const std::string& deviceContent) {
    engine::Debug::LogWarning("[Qel2Android] deviceContent:" + deviceContent);
    const std::vector<std::string> fields = SplitFields(deviceContent);
    OvraConfig::ProcessValues& device = OvraConfig::Process();
    device.OVRA_DEVICE_ID = engine::SystemInfo::deviceUniqueIdentifier();
    // Position decides the target, and the nullptr at index 3 skips that field. The device id
    // above comes from the engine and not from the text.
    std::string* targets[cfg_DeviceFieldCount] = {
        &device.OVRA_BRAND,    &device.OVRA_LANGUAGE, &device.OVRA_MODEL,       nullptr,
        &device.OVRA_TIMEZONE, &device.OVRA_LOCALE,   &device.OVRA_COUNTRY_CODE};
    // Stops at the shorter of the two lengths: "X$en" sets brand and language and then logs 2 of
    // 7, while fields past the seventh are ignored.
    for (std::size_t i = 0; i < cfg_DeviceFieldCount && i < fields.size(); ++i) {
        if (targets[i] != nullptr)
            *targets[i] = native::CleanField(fields[i]);
    }
    if (fields.size() < cfg_DeviceFieldCount) {
        engine::Debug::LogWarning(
            std::string(cfg_LogTag) + " device text has " + std::to_string(fields.size()) + " of " +
            std::to_string(cfg_DeviceFieldCount) + " fields; the missing ones keep their values");
    }
}

void Qel2Android::ShowToast(const std::string& content) {
    if (_androidJavaObject)
        (void)_androidJavaObject->showToast(content);
}

bool Qel2Android::OnMessage(std::string_view method, const std::string& argument) {
    if (method == native::AndroidBridge::cfg_AnswerMethod) {
        FromAndroid(argument);
        return true;
    }
    return false;
}

}  // namespace ZorviFramework::Ovra
