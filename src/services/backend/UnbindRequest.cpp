#include "services/backend/UnbindRequest.h"

#include "services/backend/BackendJson.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

UnbindRequest::UnbindRequest(ProviderType providerType) : providerType_(providerType) {}

std::string UnbindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> UnbindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Provider] = ProviderTypeName(providerType_);
    return PostJson(&j, Headers::Account);
}

bool UnbindRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        (void)backend_json::ParseObject(response);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
