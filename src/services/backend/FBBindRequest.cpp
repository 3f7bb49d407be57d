/*
 * Posts a Facebook access token under Account headers to link that provider to the account.
 */
#include "services/backend/FBBindRequest.h"

#include <utility>

#include "services/backend/BackendJson.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

FBBindRequest::FBBindRequest(std::string accessToken) : accessToken_(std::move(accessToken)) {}

std::string FBBindRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> FBBindRequest::CreateRequest() {
    nlohmann::ordered_json j;
    // FBAuthUserRequest sends the same kind of token under the same member name; the address and
    // the header set are what make this a link and not a sign-in.
    j[OvraConfig::POST_Param_AccessToken] = accessToken_;
    return PostJson(&j, Headers::Account);
}

bool FBBindRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        (void)backend_json::ParseObject(response);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
