#pragma once
// The backend account store and the device facts of the running process.
//
// The account (user id, tokens and their renewal times) lives in the preference store and is
// read and written there at every access, so it survives restarts. The device facts are
// rebuilt at every start: some from the application, the rest filled in by the native bridge
// once the phone (here: the desktop native layer) has answered.
//
// Tokens are secrets: nothing here logs them, and the getters are the only way to read them.

#include <cstdint>
#include <string>
#include <string_view>

namespace ZorviFramework::Ovra {

class OvraConfig {
  public:
    // ---- account store (preference keys of the same names) -------------------------------
    static std::string OVRA_UID();
    static void OVRA_UID(const std::string& value);
    static std::int64_t OVRA_UID_INT();
    static void OVRA_UID_INT(std::int64_t value);
    static std::string OVRA_TOKEN();
    static void OVRA_TOKEN(const std::string& value);
    static std::int32_t OVRA_TOKEN_TIME();
    static void OVRA_TOKEN_TIME(std::int32_t value);
    // The cloud sign-in token. It holds nothing else: the push registration token has a value
    // of its own (OVRA_PUSH_TOKEN), so a push registration never breaks the next sign-in.
    static std::string OVRA_FIREBASE_TOKEN();
    static void OVRA_FIREBASE_TOKEN(const std::string& value);
    static std::int32_t OVRA_FIREBASE_TOKEN_TIME();
    static void OVRA_FIREBASE_TOKEN_TIME(std::int32_t value);
    static std::int64_t OVRA_CREATED_TIMESTAMP();
    static void OVRA_CREATED_TIMESTAMP(std::int64_t value);
    // The push registration token the cloud's messaging issued: the device record's device
    // token and the mirror key "deviceToken".
    static std::string OVRA_PUSH_TOKEN();
    static void OVRA_PUSH_TOKEN(const std::string& value);

    static constexpr const char* Key_UID = "OVRA_UID";
    static constexpr const char* Key_UID_INT = "OVRA_UID_INT";
    static constexpr const char* Key_TOKEN = "OVRA_TOKEN";
    static constexpr const char* Key_TOKEN_TIME = "OVRA_TOKEN_TIME";
    static constexpr const char* Key_FIREBASE_TOKEN = "OVRA_FIREBASE_TOKEN";
    static constexpr const char* Key_FIREBASE_TOKEN_TIME = "OVRA_FIREBASE_TOKEN_TIME";
    static constexpr const char* Key_CREATED_TIMESTAMP = "OVRA_CREATED_TIMESTAMP";
    static constexpr const char* Key_PUSH_TOKEN = "OVRA_PUSH_TOKEN";

    // ---- settings and constants -----------------------------------------------------------
    // The application id of the settings asset (empty without the asset).
    static std::string OVRA_X_APP_ID();
    // Access-token lifetime in seconds, from the settings asset.
    static std::int32_t TOKEN_VALID_TIME();
    static constexpr std::int32_t FIREBASE_TOKEN_VALID_TIME = 3600;
    // The backend's base address, ending with "/"; empty (no backend: nothing is sent) until
    // SetOvraUrl. The launch sets it from the settings file's "backend_url".
    static const std::string& OVRA_URL();
    static std::string OVRA_EVENT_URL();
    // Replaces the base address. Only "https://" addresses and "http://" addresses of a
    // loopback host are taken; any other is refused with an error line (false) and the
    // address in use stays. A missing final "/" is added.
    static bool SetOvraUrl(const std::string& url);
    // https://..., or http:// on 127.0.0.0/8, localhost or [::1].
    static bool IsAllowedServiceUrl(std::string_view url);

    static constexpr const char* Header_Param_APPID = "X-APP-ID";
    static constexpr const char* Header_Param_UID = "X-UID";
    static constexpr const char* Header_Param_ACCESS_TOKEN = "X-ACCESS-TOKEN";
    static constexpr const char* Header_Param_ContentType = "Content-Type";
    static constexpr const char* Header_Value_ContentType = "application/json";
    static constexpr const char* POST_Param_AccessToken = "accessToken";
    static constexpr const char* POST_Param_IDToken = "idToken";
    static constexpr const char* POST_Param_Token = "token";
    static constexpr const char* POST_Param_Provider = "provider";
    static constexpr const char* POST_Param_ClientType = "clientType";
    static constexpr const char* POST_Param_TokenSecret = "tokenSecret";

    static std::string GetDeviceType() { return "android"; }
    // OVRA_COUNTRY_CODE in upper case.
    static std::string GetCountryCode();

    // ---- process values (not stored) -------------------------------------------------------
    struct ProcessValues {
        std::string OVRA_APP_PACKAGE_NAME;
        std::string OVRA_DEVICE_ID;
        std::string OVRA_APP_VERSION;
        std::string OVRA_IOS_APP_GROUP;
        std::string OVRA_BRAND;
        std::string OVRA_LANGUAGE;
        std::string OVRA_MODEL;
        std::string OVRA_TIMEZONE;
        std::string OVRA_LOCALE;
        std::string OVRA_COUNTRY_CODE;
        bool OVRA_NEWUSER = true;
    };
    // Made from the application facts on first use; main thread only.
    static ProcessValues& Process();
    // Rebuilds the process values and forgets the base address (tests).
    static void ResetProcessForTests();

    // "Now": Unix seconds, UTC.
    static std::int64_t Now();
};

}  // namespace ZorviFramework::Ovra
