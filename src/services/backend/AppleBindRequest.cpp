#include "services/backend/AppleBindRequest.h"

#include <utility>

#include "services/backend/BackendJson.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

AppleBindRequest::AppleBindRequest(std::string appleToken) : appleToken_(std::move(appleToken)) {}

std::string AppleBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> AppleBindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = appleToken_;
    j[OvraConfig::POST_Param_ClientType] = "ios";
    return PostJson(&j, Headers::Account);
}

bool AppleBindRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        (void)backend_json::ParseObject(response);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
