#pragma once
// The body of a push event report.

#include <nlohmann/json.hpp>
#include <string>

#include "services/backend/DeviceData.h"

namespace ZorviFramework::Ovra {

struct DeviceReceiveOpenPushData {
    std::string eventType;
    std::string appEventTime;  // "yyyy-MM-ddTHH:mm:ssZ", UTC
    DeviceData deviceData;
    std::string serverParams;  // a JSON document as text

    nlohmann::ordered_json ToJson() const;
};

}  // namespace ZorviFramework::Ovra
