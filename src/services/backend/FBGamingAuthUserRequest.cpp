/*
 * Posts the Gaming access token under Basic headers; SignInRequest handles the answer, so only the
 * address and the body are set here.
 */
#include "services/backend/FBGamingAuthUserRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

FBGamingAuthUserRequest::FBGamingAuthUserRequest(std::string accessToken)
    : accessToken_(std::move(accessToken)) {}

std::string FBGamingAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> FBGamingAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // Same member name as in FBAuthUserRequest; the path tells the two providers apart.
    j[OvraConfig::POST_Param_AccessToken] = accessToken_;
    return PostJson(&j, Headers::Basic);
}

}  // namespace ZorviFramework::Ovra
