/*
 * Posts the Google id token under Account headers; BindRequest then accepts any JSON object as the
 * answer.
 */
#include "services/backend/GoogleBindRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

GoogleBindRequest::GoogleBindRequest(std::string idToken) : idToken_(std::move(idToken)) {}

std::string GoogleBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> GoogleBindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // The member name must stay in step with GoogleAuthUserRequest, hence the shared constant.
    j[OvraConfig::POST_Param_IDToken] = idToken_;
    return PostJson(&j, Headers::Account);
}

}  // namespace ZorviFramework::Ovra
