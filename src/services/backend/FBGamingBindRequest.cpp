/*
 * Posts the Gaming access token under Account headers and leaves the check of the answer to
 * BindRequest.
 */
#include "services/backend/FBGamingBindRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

FBGamingBindRequest::FBGamingBindRequest(std::string accessToken)
    : accessToken_(std::move(accessToken)) {}

std::string FBGamingBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> FBGamingBindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // The body has the same form as the Gaming sign-in's; path and headers differ.
    j[OvraConfig::POST_Param_AccessToken] = accessToken_;
    return PostJson(&j, Headers::Account);
}

}  // namespace ZorviFramework::Ovra
