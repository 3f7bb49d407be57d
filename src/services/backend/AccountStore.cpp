/*
 * Writes an account answer into the config values and, for a registration, into the PlayerPrefs
 * mirror keys as well. StoreRegistration runs StoreSignIn first, then adds the creation time, the
 * mirror keys, the save and the app group copy; a plain sign-in does none of those later steps.
 */
#include "services/backend/AccountStore.h"

#include "engine/platform/PlayerPrefs.h"
#include "services/backend/OvraConfig.h"
#include "services/native/Qel2IOS.h"

namespace ZorviFramework::Ovra {

void StoreSignIn(const TokenResponse& answer) {
    OvraConfig::OVRA_UID(answer.uid);
    OvraConfig::OVRA_UID_INT(answer.uidInt);
    OvraConfig::OVRA_TOKEN(answer.token);
    OvraConfig::OVRA_FIREBASE_TOKEN(answer.firebaseToken);
    OvraConfig::Process().OVRA_NEWUSER = answer.newUser;
}

void StoreRegistration(const TokenResponse& answer) {
    using engine::PlayerPrefs;
    StoreSignIn(answer);
    OvraConfig::OVRA_CREATED_TIMESTAMP(answer.createdAtTimestamp);

    const OvraConfig::ProcessValues& p = OvraConfig::Process();
    PlayerPrefs::SetString("OVRA_TOKEN", answer.token);
    PlayerPrefs::SetString("OVRA_UID", answer.uid);
    // "androidId" and "deviceId" get the same device ID, and both country keys get the same
    // country code.
    PlayerPrefs::SetString("androidId", p.OVRA_DEVICE_ID);
    PlayerPrefs::SetString("appCountry", p.OVRA_COUNTRY_CODE);
    PlayerPrefs::SetString("deviceCountry", p.OVRA_COUNTRY_CODE);
    PlayerPrefs::SetString("appIdentifier", p.OVRA_APP_PACKAGE_NAME);
    PlayerPrefs::SetString("appVersion", p.OVRA_APP_VERSION);
    PlayerPrefs::SetString("deviceId", p.OVRA_DEVICE_ID);
    // The push code addresses this device by its push registration token.
    PlayerPrefs::SetString("deviceToken", OvraConfig::OVRA_PUSH_TOKEN());
    PlayerPrefs::SetString("eventUrl", OvraConfig::OVRA_EVENT_URL());
    PlayerPrefs::SetString("OVRA_X_APP_ID", OvraConfig::OVRA_X_APP_ID());
    PlayerPrefs::SetString("appGroupName", p.OVRA_IOS_APP_GROUP);
    // Saving comes after the last SetString and before the app group copy, so a key added later
    // belongs above this line.
    PlayerPrefs::Save();
    Qel2IOS::Save2AppGroup();
}

}  // namespace ZorviFramework::Ovra
