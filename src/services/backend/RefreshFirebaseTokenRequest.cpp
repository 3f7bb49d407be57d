/*
 * Asks the backend for a new cloud sign-in token and stores it with the current time. The base
 * class sends the request and hands the body back here; FAuthServiceComp later reads the stored
 * token.
 */
#include "services/backend/RefreshFirebaseTokenRequest.h"

#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

std::string RefreshFirebaseTokenRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> RefreshFirebaseTokenRequest::CreateRequest() {
    // No body is needed: the uid and access token in the headers identify the account.
    return PostJson(nullptr, Headers::Account);
}

bool RefreshFirebaseTokenRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(response).data;
        // Checked before the first write, so a refused answer leaves the old token and its time
        // together.
        if (r.firebaseToken.empty()) {
            throw AnswerError("the answer has no sign-in token");
        }
        OvraConfig::OVRA_FIREBASE_TOKEN(r.firebaseToken);
        OvraConfig::OVRA_FIREBASE_TOKEN_TIME(static_cast<std::int32_t>(OvraConfig::Now()));
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
