#pragma once
// Reports that a push message reached the device or was opened, with the message's server
// parameters. Sends nothing while the device has no sign-in token.

#include <optional>
#include <string>

#include "services/backend/EventType.h"
#include "services/backend/RequestBase.h"

namespace ZorviFramework::Ovra {

class DeviceReceiveOpenRequest : public RequestBase {
  public:
    static constexpr const char* cfg_Path = "push/api/v1/push/app/event";
    // The server parameters reported when the message brought none.
    static constexpr const char* cfg_SampleServerParams =
        "{\"itemIndex\":0,\"pushEventId\":\"Daily-Job-20200812\",\"serverPushTime\":\"2020-08-"
        "12T14:10:33Z\",\"taskName\":\"Daily-Job\"}";

    DeviceReceiveOpenRequest(std::optional<std::string> serverParams, EventType eventType);

    std::string RequestURL() const override;
    std::unique_ptr<engine::WebRequest> CreateRequest() override;
    bool RequestSuccessCallBack(const std::string& response) override;

    // Now as "yyyy-MM-ddTHH:mm:ssZ", UTC.
    static std::string EventTime();

  private:
    std::optional<std::string> serverParams_;
    EventType eventType_;
};

}  // namespace ZorviFramework::Ovra
