/*
 * Exchanges the stored access token for a new one. The request carries the current uid and token
 * as headers, and a good answer replaces the token that later requests read from OvraConfig when
 * they are built.
 */
#include "services/backend/RefreshTokenRequest.h"

#include "engine/platform/PlayerPrefs.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

std::string RefreshTokenRequest::RequestURL() const {
    return OvraConfig::OVRA_URL() + cfg_Path;
}

std::unique_ptr<engine::WebRequest> RefreshTokenRequest::CreateRequest() {
    return PostJson(nullptr, Headers::Account);
}

bool RefreshTokenRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(response).data;
        // Thrown to the catch below, before anything is written, so the old token and its time
        // stay in use. An empty token must not be stored, as AddHeaders would then send it with
        // the next account request.
        if (r.token.empty()) {
            throw AnswerError("the answer has no token");
        }
        OvraConfig::OVRA_TOKEN(r.token);
        OvraConfig::OVRA_TOKEN_TIME(static_cast<std::int32_t>(OvraConfig::Now()));
        // The native push code's copy under the same key.
        engine::PlayerPrefs::SetString(OvraConfig::Key_TOKEN, r.token);
    } catch (const AnswerError& e) {
        LogBadAnswer(e.what());
        return false;
    }
    return true;
}

}  // namespace ZorviFramework::Ovra
