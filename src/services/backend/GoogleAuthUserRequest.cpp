#include "services/backend/GoogleAuthUserRequest.h"

#include <utility>

#include "services/backend/AccountStore.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

GoogleAuthUserRequest::GoogleAuthUserRequest(std::string idToken) : idToken_(std::move(idToken)) {}

std::string GoogleAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> GoogleAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_IDToken] = idToken_;
    return PostJson(&j, Headers::Basic);
}

bool GoogleAuthUserRequest::RequestSuccessCallBack(const std::string& response) {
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
