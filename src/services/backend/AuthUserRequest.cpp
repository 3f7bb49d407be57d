/*
 * Builds the device's registration post and takes in its answer. The answer is parsed into a
 * TokenResponse and checked before anything is stored, so one refused at either step leaves the
 * store untouched and makes the callback return false.
 */
#include "services/backend/AuthUserRequest.h"

#include "diagnostics/Debuger.h"
#include "services/backend/AccountStore.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

std::string AuthUserRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> AuthUserRequest::CreateRequest() {
    nlohmann::ordered_json j;
    j["secret"] = OvraConfig::Process().OVRA_DEVICE_ID;
    return PostJson(&j, Headers::Basic);
}

bool AuthUserRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(response).data;
        // A parse that succeeds does not ensure that both values are there; throwing here sends
        // this case down the same path as a malformed answer.
        if (r.uid.empty() || r.token.empty()) {
            throw AnswerError("the account has no uid or no token");
        }
        StoreRegistration(r);
        Debuger::Log("【Ovra】", "registered as " + r.uid + (r.newUser ? " (new)" : "") +
                                     "; mirror keys written for the push code");
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
