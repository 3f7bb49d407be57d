/*
 * Builds the diagnostic block in two steps: one overload gathers the facts of the running game,
 * the other only formats, so it can be called with fixed values.
 */
#include "ui/pages/SupportMail.h"

#include "engine/platform/Application.h"
#include "storage/LanguageType.h"
#include "storage/PlayerGlobalData.h"
#include "ui/pages/ScreenServices.h"

std::string SupportMail::DiagnosticLines() {
    return DiagnosticLines(
        ScreenServices::Current().backendUserId(), engine::Application::version(),
        ScreenServices::Current().backendDeviceId(), ScreenServices::Current().country(),
        LanguageTypeName(PlayerGlobalData::Instance().Language()));
}

std::string SupportMail::DiagnosticLines(const std::string& userId, const std::string& version,
                                         const std::string& deviceId, const std::string& country,
                                         const std::string& language) {
    std::string body;
    // The conversion to std::string is required, since two character pointers cannot be added.
    body += std::string(Separator) + "\n";
    // Values go in unescaped, and an empty one still keeps its label and line.
    body += "USER_ID:" + userId + "\n";
    body += "VERSION:" + version + "\n";
    body += "DEVICEID:" + deviceId + "\n";
    body += "COUNTRY:" + country + "\n";
    body += "LANGUAGE:" + language + "\n";
    return body;
}
