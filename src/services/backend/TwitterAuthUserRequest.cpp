#include "services/backend/TwitterAuthUserRequest.h"

#include <utility>

#include "services/backend/AccountStore.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

TwitterAuthUserRequest::TwitterAuthUserRequest(std::string token, std::string tokenSecret)
    : token_(std::move(token)), tokenSecret_(std::move(tokenSecret)) {}

std::string TwitterAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> TwitterAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = token_;
    j[OvraConfig::POST_Param_TokenSecret] = tokenSecret_;
    return PostJson(&j, Headers::Basic);
}

bool TwitterAuthUserRequest::RequestSuccessCallBack(const std::string& response) {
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
