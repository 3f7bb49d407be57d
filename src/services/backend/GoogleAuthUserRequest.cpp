/*
 * Posts the Google id token under Basic headers and leaves the answer to SignInRequest.
 */
#include "services/backend/GoogleAuthUserRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

GoogleAuthUserRequest::GoogleAuthUserRequest(std::string idToken) : idToken_(std::move(idToken)) {}

std::string GoogleAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> GoogleAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // An id token has its own member name, apart from the access token name the Facebook requests
    // use.
    j[OvraConfig::POST_Param_IDToken] = idToken_;
    return PostJson(&j, Headers::Basic);
}

}  // namespace ZorviFramework::Ovra
