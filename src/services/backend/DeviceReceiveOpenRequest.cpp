/*
 * Reports a push event by wrapping the event type, the time and the current device record in one
 * JSON body. The constructor only keeps its arguments; time and device values are read when
 * CreateRequest runs, so a request created late carries the later time. The callback does not
 * inspect the answer.
 */
#include "services/backend/DeviceReceiveOpenRequest.h"

#include <ctime>
#include <utility>

#include "diagnostics/Debuger.h"
#include "services/backend/DeviceReceiveOpenPushData.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

DeviceReceiveOpenRequest::DeviceReceiveOpenRequest(std::optional<std::string> serverParams,
                                                   EventType eventType)
    : serverParams_(std::move(serverParams)), eventType_(eventType) {}

std::string DeviceReceiveOpenRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::string DeviceReceiveOpenRequest::EventTime() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // A four-digit year gives 20 characters and the terminator, which fit the 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::unique_ptr<engine::WebRequest> DeviceReceiveOpenRequest::CreateRequest() {
    if (OvraConfig::OVRA_FIREBASE_TOKEN().empty()) {
        return nullptr;
    }
    DeviceReceiveOpenPushData data;
    data.eventType = EventTypeName(eventType_);
    data.appEventTime = EventTime();
    data.deviceData = DeviceData::Current();
    // The sample replaces only an absent value; an empty string that was given is sent as it is.
    data.serverParams = serverParams_ ? *serverParams_ : std::string(cfg_SampleServerParams);
    const nlohmann::ordered_json body = data.ToJson();
    return PostJson(&body, Headers::Token);
}

bool DeviceReceiveOpenRequest::RequestSuccessCallBack(const std::string& response) {
    (void)response;
    Debuger::Log("【Ovra】", "push " + EventTypeName(eventType_) + " reported, serverParams " +
                                 serverParams_.value_or(cfg_SampleServerParams));
    return true;
}

}  // namespace ZorviFramework::Ovra
