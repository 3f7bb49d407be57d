#pragma once
// The remote-configuration side of the cloud service, as the game sees it.
//
// A key's current value is its activated value, else its registered default, else empty:
// once the service is initialised, the defaults registered by InitSetDefaultParams (and the
// CDN loader's) hold until a fetched value is activated.
//
// STANDIN: the cloud start-up does not exist yet, so the service reports that it is not
// initialised and nothing is fetched; every read through ConfigManager therefore yields the
// caller's default. The initialised flag and the activated values can be set
// (SetInitialized / SetActivatedValue) so the readers' fallbacks can be exercised; the cloud
// start-up replaces this with the cloud SDK's remote configuration.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ZorviFramework {

class FirebaseUtil {
  public:
    // The cloud start-up: the dependency check never succeeds here, so successCallBack is
    // never called (logged once).
    static void InitFirebase(std::function<void()> successCallBack);
    // Remote configuration: the defaults are registered (InitSetDefaultParams); nothing is
    // fetched or activated, so onSuccess is never called (logged once).
    static void InitRemoteConfig(std::function<void()> onSuccess);

    // The cloud start-up has succeeded.
    static bool IsFirebaseInitialized();

    // The service's current value of `key`, without fallback. A key without a value reads
    // as the empty text, false or 0. A value that does not read as the asked type (a bool
    // that is not "true"/"false"/"1"/"0"/..., a number that is not a number) throws
    // std::invalid_argument, as the service's own conversions do.
    static std::string GetRemoteStringValue(const std::string& key);
    static bool GetRemoteBooleanValue(const std::string& key);
    static int64_t GetRemoteLongValue(const std::string& key);
    // The 64-bit value narrowed to its low 32 bits.
    static int32_t GetRemoteIntValue(const std::string& key);
    static double GetRemoteDoubleValue(const std::string& key);

    // Registers the game's remote-configuration defaults, in this order: "iads_config",
    // "bads_config", "app_rater", "main_levels_config_v2", "ios_review_version" (false) and
    // "gate_level" (100), with the texts of ConfigManager.
    static void InitSetDefaultParams();
    // Adds defaults; keys registered earlier and not named stay.
    static void SetDefaults(const std::map<std::string, std::string>& defaults);
    // "defaults" (no value activated yet) or "activated".
    static std::string RemoteConfigState();

    // ---- stand-in controls ------------------------------------------------------------
    static void SetInitialized(bool initialized);
    // Sets the activated (text) value of a key, as a completed fetch would.
    static void SetActivatedValue(const std::string& key, const std::string& value);
    static void ClearActivatedValues();
    // Forgets the registered defaults too.
    static void ResetForTests();

  private:
    struct State {
        bool initialized = false;
        std::map<std::string, std::string> values;    // activated
        std::map<std::string, std::string> defaults;  // registered
    };
    static State& GetState();
};

}  // namespace ZorviFramework
