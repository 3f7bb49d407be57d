/*
 * Builds the Twitter sign-in request from the two credentials; the answer is handled by
 * SignInRequest.
 */
#include "services/backend/TwitterAuthUserRequest.h"

#include <utility>

#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

TwitterAuthUserRequest::TwitterAuthUserRequest(std::string token, std::string tokenSecret)
    : token_(std::move(token)), tokenSecret_(std::move(tokenSecret)) {}

std::string TwitterAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

// Runs again for each retry, so the credentials are copied into the body and stay in the members.
std::unique_ptr<engine::WebRequest> TwitterAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = token_;
    j[OvraConfig::POST_Param_TokenSecret] = tokenSecret_;
    // Basic leaves out the uid and access token, because this request is what obtains them.
    return PostJson(&j, Headers::Basic);
}

}  // namespace ZorviFramework::Ovra
