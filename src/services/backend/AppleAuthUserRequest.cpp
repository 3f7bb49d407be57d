/*
 * Builds the Apple sign-in request, a JSON body with the token and the client type sent under the
 * basic headers.
 */
#include "services/backend/AppleAuthUserRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

AppleAuthUserRequest::AppleAuthUserRequest(std::string appleToken)
    : appleToken_(std::move(appleToken)) {}

std::string AppleAuthUserRequest::RequestURL() const {
    // cfg_Path has no leading slash, so the base URL must end with one.
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> AppleAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = appleToken_;
    j[OvraConfig::POST_Param_ClientType] = "ios";
    return PostJson(&j, Headers::Basic);
}

}  // namespace ZorviFramework::Ovra
