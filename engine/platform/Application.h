// Facts about the running application and the machine, configured once at start-up by the
// executable from its flags (Application::Configure). Desktop defaults:
//   persistentDataPath   --data-dir, else $XDG_DATA_HOME/<product>, else ~/.local/share/<product>
//   temporaryCachePath   <data-dir>/TemporaryCache when --data-dir is given, else
//                        $XDG_CACHE_HOME/<product>, else ~/.cache/<product>
// where <product> is the configured product name in lower case, letters and digits only
// ("Tintora" -> "tintora"); the device id is derived from the machine id and the same name.
//   systemLanguage       --system-language NAME, else from the locale (LC_ALL, LC_MESSAGES, LANG)
//   internetReachability NotReachable with --offline, else a real check of the network
//                        interfaces (an interface other than loopback is up with an address)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class RuntimePlatform {
    OSXPlayer = 1,
    WindowsPlayer = 2,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
};

// Numbering as the common engines use it, so stored values keep their meaning.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct ApplicationConfig {
    std::string dataDir;            // empty: the XDG default
    std::string temporaryCacheDir;  // empty: see above
    std::string systemLanguage;     // a SystemLanguage name; empty: from the locale
    bool offline = false;
    // Set: the internet reachability every read answers (local network when true), without
    // looking at the machine's interfaces; `offline` still wins.
    std::optional<bool> reachable;
    std::string identifier = "com.zorvi.tintora";
    std::string version = "1.0.0";
    std::string productName = "Tintora";
    std::string companyName = "zorvi";
    std::string deviceUniqueIdentifier;  // empty: derived from the machine id
};

class Application {
  public:
    // Replaces the configuration (and forgets cached facts derived from it).
    static void Configure(const ApplicationConfig& config);
    static const ApplicationConfig& config();

    // Created on first use.
    static std::string persistentDataPath();
    // The same folder without making sure it exists: for reads, where a missing folder simply
    // means a missing file.
    static std::string persistentDataPathAsIs();
    static std::string temporaryCachePath();
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
    static bool isMobilePlatform() { return false; }
    static bool isEditor() { return false; }
    static const std::string& identifier() { return config().identifier; }
    static const std::string& version() { return config().version; }
    static const std::string& productName() { return config().productName; }
    static const std::string& companyName() { return config().companyName; }
    static SystemLanguage systemLanguage();
    static NetworkReachability internetReachability();

    // Goes through the handler (default: xdg-open, without a shell). Headless runs and tests
    // install a handler that records the address instead.
    static void OpenURL(const std::string& url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Ends the program's frame loop after the current frame.
    static void Quit();

    // "Portuguese" -> Portuguese; nullopt for an unknown name.
    static std::optional<SystemLanguage> LanguageFromName(std::string_view name);
    static std::string_view LanguageName(SystemLanguage language);
    // Locale text such as "pt_BR.UTF-8" or "zh_TW" -> language (English for "C"/"POSIX"/empty,
    // Unknown for anything else not recognised).
    static SystemLanguage LanguageFromLocale(std::string_view locale);
};

class SystemInfo {
  public:
    // Stable for the machine: a SHA-1 of the machine id (or of a random id kept in the data
    // directory when the machine has none), 40 hex digits; or the configured value.
    static std::string deviceUniqueIdentifier();
    // For example "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm) 64bit".
    static std::string operatingSystem();
    static std::string deviceModel() { return "PC"; }
    static std::string deviceName();
};

class Screen {
  public:
    // From the running engine's platform (0 without an engine).
    static int width();
    static int height();
    // Pixels, origin bottom-left: the whole screen unless a safe area was set (tests, device
    // profiles).
    static Rect safeArea();
    static void SetSafeArea(std::optional<Rect> area);
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static float dpi() { return 96.0f; }
};

}  // namespace engine
