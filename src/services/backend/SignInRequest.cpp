/*
 * Gives sign-in requests a shared answer handler: parse, check, then hand the account to
 * StoreSignIn.
 */
#include "services/backend/SignInRequest.h"

#include "services/backend/AccountStore.h"
#include "services/backend/ResponseData.h"
#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

bool SignInRequest::RequestSuccessCallBack(const std::string& response) {
    try {
        const TokenResponse r = ResponseData<TokenResponse>::Parse(response).data;
        // Both are needed, since account requests send the two together as headers. A missing
        // firebaseToken does not refuse the sign-in.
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
