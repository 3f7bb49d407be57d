/*
 * Maps the "data" object of an account answer to a TokenResponse. Which fields must be non-empty
 * is left to the handlers: renewals check only their own token, sign-in checks uid and token.
 */
#include "services/backend/TokenResponse.h"

#include "services/backend/BackendJson.h"

namespace ZorviFramework::Ovra {

TokenResponse TokenResponse::FromJson(const nlohmann::json& obj) {
    using namespace backend_json;
    TokenResponse r;
    r.uid = Token(obj, "uid");
    r.token = Token(obj, "token");
    r.newUser = Bool(obj, "newUser");
    r.uidInt = Int64(obj, "uidInt");
    r.firebaseToken = Token(obj, "firebaseToken");
    r.createdAtTimestamp = Int64(obj, "createdAtTimestamp");
    return r;
}

}  // namespace ZorviFramework::Ovra
