#include "services/backend/FBAuthUserRequest.h"

#include <utility>

#include "services/backend/AccountStore.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

FBAuthUserRequest::FBAuthUserRequest(std::string accessToken)
    : accessToken_(std::move(accessToken)) {}

std::string FBAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> FBAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_AccessToken] = accessToken_;
    return PostJson(&j, Headers::Basic);
}

bool FBAuthUserRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(response).data;
        if (r.uid.empty() || r.token.empty()) {
            throw AnswerError("the account has no uid or no token");
        }
        StoreSignIn(r);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
