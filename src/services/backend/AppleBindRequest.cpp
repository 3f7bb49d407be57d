/*
 * Builds the request that sends an Apple token under the account headers, where
 * AppleAuthUserRequest sends the same body under the basic ones.
 */
#include "services/backend/AppleBindRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

AppleBindRequest::AppleBindRequest(std::string appleToken) : appleToken_(std::move(appleToken)) {}

std::string AppleBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> AppleBindRequest::CreateRequest() {
    // ordered_json keeps insertion order, so the token stands before the client type.
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = appleToken_;
    j[OvraConfig::POST_Param_ClientType] = "ios";
    return PostJson(&j, Headers::Account);
}

}  // namespace ZorviFramework::Ovra
