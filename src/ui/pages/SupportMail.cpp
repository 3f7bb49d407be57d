#include "ui/pages/SupportMail.h"

#include "engine/platform/Application.h"
#include "services/backend/DeviceInfo.h"
#include "services/backend/OvraConfig.h"
#include "storage/LanguageType.h"
#include "storage/PlayerGlobalData.h"

std::string SupportMail::DiagnosticLines() {
    return DiagnosticLines(
        ZorviFramework::Ovra::OvraConfig::OVRA_UID(), engine::Application::version(),
        ZorviFramework::Ovra::OvraConfig::Process().OVRA_DEVICE_ID, DeviceInfo::GetCountry(),
        LanguageTypeName(PlayerGlobalData::Instance().Language()));
}

namespace {

// One line's value: a control character (a stored id with a line break in it) would start a
// line of its own in the mail, so each is shown as "?".
std::string OneLine(const std::string& value) {
    std::string shown = value;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return shown;
}

}  // namespace

std::string SupportMail::DiagnosticLines(const std::string& userId, const std::string& version,
                                         const std::string& deviceId, const std::string& country,
                                         const std::string& language) {
    std::string body;
    body += std::string(Separator) + "\n";
    body += "USER_ID:" + OneLine(userId) + "\n";
    body += "VERSION:" + OneLine(version) + "\n";
    body += "DEVICEID:" + OneLine(deviceId) + "\n";
    body += "COUNTRY:" + OneLine(country) + "\n";
    body += "LANGUAGE:" + OneLine(language) + "\n";
    return body;
}
