/*
 * Builds the request that ties a Twitter login to the account already signed in.
 */
#include "services/backend/TwitterBindRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

TwitterBindRequest::TwitterBindRequest(std::string token, std::string tokenSecret)
    : token_(std::move(token)), tokenSecret_(std::move(tokenSecret)) {}

std::string TwitterBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> TwitterBindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = token_;
    j[OvraConfig::POST_Param_TokenSecret] = tokenSecret_;
    // Unlike the sign-in, this sends the stored uid and access token, which tell the backend which
    // account to bind.
    return PostJson(&j, Headers::Account);
}

}  // namespace ZorviFramework::Ovra
