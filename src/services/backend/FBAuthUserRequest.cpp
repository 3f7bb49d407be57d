/*
 * Posts the access token under Basic headers; the answer is left to SignInRequest, as no callback
 * is overridden here.
 */
#include "services/backend/FBAuthUserRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

FBAuthUserRequest::FBAuthUserRequest(std::string accessToken)
    : accessToken_(std::move(accessToken)) {}

std::string FBAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> FBAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // The member name comes from OvraConfig and is shared with FBBindRequest.
    j[OvraConfig::POST_Param_AccessToken] = accessToken_;
    return PostJson(&j, Headers::Basic);
}

}  // namespace ZorviFramework::Ovra
