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

std::string SupportMail::DiagnosticLines(const std::string& userId, const std::string& version,
                                         const std::string& deviceId, const std::string& country,
                                         const std::string& language) {
    std::string body;
    body += std::string(Separator) + "\n";
    body += "USER_ID:" + userId + "\n";
    body += "VERSION:" + version + "\n";
    body += "DEVICEID:" + deviceId + "\n";
    body += "COUNTRY:" + country + "\n";
    body += "LANGUAGE:" + language + "\n";
    return body;
}
