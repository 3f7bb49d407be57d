#include "services/backend/AppleAuthUserRequest.h"

#include <utility>

#include "services/backend/AccountStore.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

AppleAuthUserRequest::AppleAuthUserRequest(std::string appleToken)
    : appleToken_(std::move(appleToken)) {}

std::string AppleAuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> AppleAuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j[OvraConfig::POST_Param_Token] = appleToken_;
    j[OvraConfig::POST_Param_ClientType] = "ios";
    return PostJson(&j, Headers::Basic);
}

bool AppleAuthUserRequest::RequestSuccessCallBack(const std::string& response) {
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
