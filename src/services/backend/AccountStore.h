#pragma once
// What an account answer changes in the store. Both take a whole answer that has been read
// completely, so a refused answer never leaves half an account behind.

#include "services/backend/TokenResponse.h"

namespace ZorviFramework::Ovra {

// Registration: the account, its creation time, the new-user flag and the mirror keys of the
// native push code ("OVRA_TOKEN", "OVRA_UID", "androidId", "appCountry", "deviceCountry",
// "appIdentifier", "appVersion", "deviceId", "deviceToken" (the push token), "eventUrl",
// "OVRA_X_APP_ID", "appGroupName"); then the store is saved and copied to the app group.
void StoreRegistration(const TokenResponse& answer);
// Provider sign-in: uid, numeric uid, access token, sign-in token and new-user flag.
void StoreSignIn(const TokenResponse& answer);

// The mirror keys, in the order above.
inline constexpr const char* cfg_MirrorKeys[] = {
    "OVRA_TOKEN", "OVRA_UID", "androidId",   "appCountry", "deviceCountry", "appIdentifier",
    "appVersion", "deviceId", "deviceToken", "eventUrl",   "OVRA_X_APP_ID", "appGroupName"};

}  // namespace ZorviFramework::Ovra
