/*
 * Builds the device record and turns it, and the push event report that wraps it, into JSON.
 * Current takes a snapshot, so a later change of uid or push token shows only in a new record. A
 * member added to DeviceData::ToJson also reaches the event report.
 */
#include "services/backend/DeviceData.h"

#include "services/backend/DeviceReceiveOpenPushData.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework::Ovra {

DeviceData DeviceData::Current() {
    const OvraConfig::ProcessValues& p = OvraConfig::Process();
    DeviceData d;
    d.deviceId = p.OVRA_DEVICE_ID;
    d.androidId = p.OVRA_DEVICE_ID;
    d.uid = OvraConfig::OVRA_UID();
    d.appCountry = p.OVRA_COUNTRY_CODE;
    d.deviceCountry = p.OVRA_COUNTRY_CODE;
    d.language = p.OVRA_LANGUAGE;
    d.locale = p.OVRA_LOCALE;
    d.deviceToken = OvraConfig::OVRA_PUSH_TOKEN();
    d.deviceType = OvraConfig::GetDeviceType();
    d.pushType = "FCM";
    d.appIdentifier = p.OVRA_APP_PACKAGE_NAME;
    d.appVersion = p.OVRA_APP_VERSION;
    d.brand = p.OVRA_BRAND;
    d.model = p.OVRA_MODEL;
    d.timezone = p.OVRA_TIMEZONE;
    // Fixed here, not read from the device's notification setting.
    d.pushNotificationEnable = true;
    return d;
}

nlohmann::ordered_json DeviceData::ToJson() const {
    // ordered_json keeps insertion order, so the order of these lines is the order of the members
    // sent.
    nlohmann::ordered_json j;
    j["deviceId"] = deviceId;
    j["uid"] = uid;
    j["androidId"] = androidId;
    j["appCountry"] = appCountry;
    j["deviceCountry"] = deviceCountry;
    j["language"] = language;
    j["locale"] = locale;
    j["deviceToken"] = deviceToken;
    j["deviceType"] = deviceType;
    j["pushType"] = pushType;
    j["appIdentifier"] = appIdentifier;
    j["appVersion"] = appVersion;
    j["brand"] = brand;
    j["model"] = model;
    j["timezone"] = timezone;
    j["pushNotificationEnable"] = pushNotificationEnable;
    return j;
}

nlohmann::ordered_json DeviceReceiveOpenPushData::ToJson() const {
    nlohmann::ordered_json j;
    j["eventType"] = eventType;
    j["appEventTime"] = appEventTime;
    j["deviceData"] = deviceData.ToJson();
    // Goes in as a string, so its quotes are escaped and it does not become a nested object.
    j["serverParams"] = serverParams;
    return j;
}

}  // namespace ZorviFramework::Ovra
