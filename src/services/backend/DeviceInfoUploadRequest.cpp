/*
 * Posts a freshly built device record under Token headers and counts an answer that reaches the
 * callback as success.
 */
#include "services/backend/DeviceInfoUploadRequest.h"

#include "diagnostics/Debuger.h"
#include "services/backend/DeviceData.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

std::string DeviceInfoUploadRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> DeviceInfoUploadRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j = DeviceData::Current().ToJson();
    return PostJson(&j, Headers::Token);
}

// The body is not read, so even text that is not JSON gives true here.
bool DeviceInfoUploadRequest::RequestSuccessCallBack(const std::string& response) {
    (void)response;
    Debuger::Log("【Ovra】", "device record uploaded");
    return true;
}

}  // namespace ZorviFramework::Ovra
