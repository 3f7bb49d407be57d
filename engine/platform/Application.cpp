// Index: the folders (data, cache) and environment helpers (top); Application (configuration,
// data and cache paths, system language, internet reachability, OpenURL, frame rate, quit,
// language names and locales); SystemInfo (device id, operating system, device name); Screen
// (size, safe area, sleep time-out).

#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/sha.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"

// POSIX leaves it to the program to declare this variable. DefaultOpenUrl hands it to the child,
// so xdg-open sees the same environment as the game.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty openUrl means xdg-open is started, and an unset safeArea means the whole screen. Both
// of them and sleepTimeout survive a new Configure.
struct AppState {
    std::mutex mutex;
    ApplicationConfig config;
    std::function<void(const std::string&)> openUrl;
    std::optional<Rect> safeArea;
    int sleepTimeout = Screen::SystemSetting;
    std::string deviceId;  // cached
    // Has a meaning only while reachabilityKnown is true; the flag, not a special time value,
    // marks the cache as empty.
    std::chrono::steady_clock::time_point reachabilityAt{};
    NetworkReachability reachability = NetworkReachability::NotReachable;
    bool reachabilityKnown = false;
};

// Built on the first call, which C++ makes safe between threads, so the state does not depend on
// the order in which other static objects start.
AppState& A() {
    static AppState s;
    return s;
}

// An unset variable and one set to nothing both come back as an empty string, so callers need a
// single test for "use the default".
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The folder name of the application's data and cache: its product name in lower case, letters
// and digits only ("Tintora" -> "tintora"); "app" when nothing is left.
std::string ProductFolderName() {
    std::string name;
    // The unsigned type matters: isalnum and tolower are undefined for negative values, which a
    // plain char may hold for bytes above 127.
    for (unsigned char c : Application::productName()) {
        if (std::isalnum(c))
            name += static_cast<char>(std::tolower(c));
    }
    return name.empty() ? "app" : name;
}

// Without HOME the paths become relative to the working directory, for example
// "./.local/share/tintora".
std::string HomeDir() {
    std::string home = Env("HOME");
    return home.empty() ? std::string(".") : home;
}

// An existing directory is no error. On failure the path is still returned after a log line, so
// the caller notices only when it opens a file there.
std::string EnsureDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        Debug::LogError("Application: cannot create " + dir + ": " + ec.message());
    return dir;
}

// The position in this list is the SystemLanguage value, as both name functions cast between index
// and enum. English, for instance, is at index 10 and has the value 10. A new language must
// therefore go into the enum and this list at the same place.
constexpr std::array<std::string_view, 43> kLanguageNames = {"Afrikaans",
                                                             "Arabic",
                                                             "Basque",
                                                             "Belarusian",
                                                             "Bulgarian",
                                                             "Catalan",
                                                             "Chinese",
                                                             "Czech",
                                                             "Danish",
                                                             "Dutch",
                                                             "English",
                                                             "Estonian",
                                                             "Faroese",
                                                             "Finnish",
                                                             "French",
                                                             "German",
                                                             "Greek",
                                                             "Hebrew",
                                                             "Hungarian",
                                                             "Icelandic",
                                                             "Indonesian",
                                                             "Italian",
                                                             "Japanese",
                                                             "Korean",
                                                             "Latvian",
                                                             "Lithuanian",
                                                             "Norwegian",
                                                             "Polish",
                                                             "Portuguese",
                                                             "Romanian",
                                                             "Russian",
                                                             "SerboCroatian",
                                                             "Slovak",
                                                             "Slovenian",
                                                             "Spanish",
                                                             "Swedish",
                                                             "Thai",
                                                             "Turkish",
                                                             "Ukrainian",
                                                             "Vietnamese",
                                                             "ChineseSimplified",
                                                             "ChineseTraditional",
                                                             "Unknown"};

struct LocaleCode {
    std::string_view code;
    SystemLanguage language;
};
// Several codes may share a language: "nb", "nn" and "no" all give Norwegian. There is no "zh"
// entry because LanguageFromLocale settles Chinese earlier, by territory.
constexpr LocaleCode kLocaleCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

std::string Hex(const unsigned char* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // The high half of the byte goes first: 0xA3 gives digit 10, "a", then digit 3, "3".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// A missing or unreadable file gives the same empty string as a blank first line, which lets the
// device id code simply try the next source.
std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// Looks only at the state of the local interfaces and sends nothing, so a positive answer does not
// prove that a remote server can be reached.
NetworkReachability CheckInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // getifaddrs may list an entry with a null address, so this test must come before
        // sa_family is read below.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        if (a->ifa_flags & IFF_LOOPBACK)
            continue;
        int fam = a->ifa_addr->sa_family;
        // Entries of other families, such as link-layer ones, do not count; an interface needs an
        // IPv4 or IPv6 address.
        if (fam == AF_INET || fam == AF_INET6)
            up = true;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork
              : NetworkReachability::NotReachable;
}

void DefaultOpenUrl(const std::string& url) {
    // No shell: the address is one argument of xdg-open.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // posix_spawnp searches PATH and returns an error number directly instead of setting errno,
    // hence the test of rc. The cast is there because its signature takes non-const strings.
    int rc =
        posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Debug::LogWarning("Application.OpenURL: cannot start xdg-open for " + url);
        return;
    }
    // Reap it later without blocking the frame.
    std::thread([pid] {
        int status = 0;
        // A child that has ended stays a zombie until someone waits for it. The thread takes pid
        // by value, since this function has returned long before xdg-open may end.
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

void Application::Configure(const ApplicationConfig& config) {
    AppState& s = A();
    std::lock_guard lock(s.mutex);
    s.config = config;
    // The id depends on the product name and the configured override, so an id made under the old
    // configuration must not be served again.
    s.deviceId.clear();
    s.reachabilityKnown = false;
}

// Returns a reference into the shared state, not a copy: a later Configure changes what it shows.
const ApplicationConfig& Application::config() {
    return A().config;
}

std::string Application::persistentDataPathAsIs() {
    std::string dir = config().dataDir;
    // A configured directory is used exactly as given. Only the defaults get the product folder
    // appended: with XDG_DATA_HOME set to "/x" and the product "Tintora" the result is
    // "/x/tintora".
    if (dir.empty()) {
        std::string xdg = Env("XDG_DATA_HOME");
        dir = (xdg.empty() ? HomeDir() + "/.local/share" : xdg) + "/" + ProductFolderName();
    }
    return dir;
}

std::string Application::persistentDataPath() {
    return EnsureDir(persistentDataPathAsIs());
}

std::string Application::temporaryCachePath() {
    const ApplicationConfig& c = config();
    std::string dir = c.temporaryCacheDir;
    // The order decides: an explicit cache directory wins, then a folder inside the configured
    // data directory, and only then the XDG default. With dataDir "/d" alone set, the result is
    // "/d/TemporaryCache".
    if (dir.empty() && !c.dataDir.empty())
        dir = c.dataDir + "/TemporaryCache";
    if (dir.empty()) {
        std::string xdg = Env("XDG_CACHE_HOME");
        dir = (xdg.empty() ? HomeDir() + "/.cache" : xdg) + "/" + ProductFolderName();
    }
    return EnsureDir(dir);
}

SystemLanguage Application::systemLanguage() {
    const std::string& name = config().systemLanguage;
    if (!name.empty()) {
        if (auto l = LanguageFromName(name))
            return *l;
        // A misspelt name does not fall through to the locale; it gives Unknown, with this warning
        // on each call.
        Debug::LogWarning("Application: unknown system language \"" + name + "\"");
        return SystemLanguage::Unknown;
    }
    // The first variable that is not empty decides, even when its language is not recognised:
    // LC_ALL "xx" gives Unknown although LANG may say "de_DE".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(var);
        if (!v.empty())
            return LanguageFromLocale(v);
    }
    return SystemLanguage::English;
}

NetworkReachability Application::internetReachability() {
    AppState& s = A();
    std::lock_guard lock(s.mutex);
    // The order of the tests sets the priority: offline beats a fixed answer, and a fixed answer
    // beats the real check. Neither of the first two touches the cache.
    if (s.config.offline)
        return NetworkReachability::NotReachable;
    if (s.config.reachable)
        return *s.config.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                   : NetworkReachability::NotReachable;
    // The steady clock never jumps when the system time is changed, so the age of the cached
    // answer stays right. After a check at 10.0 s, a call at 10.6 s reuses the answer and one at
    // 11.2 s looks again.
    auto now = std::chrono::steady_clock::now();
    // Asked every frame by the game: look at the interfaces at most once a second.
    if (!s.reachabilityKnown || now - s.reachabilityAt > std::chrono::seconds(1)) {
        s.reachability = CheckInterfaces();
        s.reachabilityAt = now;
        s.reachabilityKnown = true;
    }
    return s.reachability;
}

void Application::OpenURL(const std::string& url) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(A().mutex);
        // The handler is copied under the lock and called after it is released, so it may itself
        // call OpenURL or SetOpenURLHandler without a deadlock.
        handler = A().openUrl;
    }
    if (handler) {
        handler(url);
    } else {
        DefaultOpenUrl(url);
    }
}

// An empty function brings back the default, xdg-open.
void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(A().mutex);
    A().openUrl = std::move(handler);
}

int Application::targetFrameRate() {
    return Time::targetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    Time::SetTargetFrameRate(fps);
}

void Application::Quit() {
    if (Engine* e = Engine::Current())
        e->RequestQuit();
}

// The match is exact and case-sensitive: "english" finds nothing. "Unknown" is itself in the list,
// so it gives a value and not nullopt.
std::optional<SystemLanguage> Application::LanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == name)
            return static_cast<SystemLanguage>(i);
    }
    return std::nullopt;
}

std::string_view Application::LanguageName(SystemLanguage language) {
    auto i = static_cast<std::size_t>(language);
    // A value outside the list gives "Unknown"; a negative one turns into a huge unsigned index
    // and fails the same test.
    return i < kLanguageNames.size() ? kLanguageNames[i] : std::string_view{"Unknown"};
}

SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    std::size_t cut = locale.find_first_of(".@");
    std::string_view base = locale.substr(0, cut);
    if (base.empty() || base == "C" || base == "POSIX")
        return SystemLanguage::English;
    std::size_t sep = base.find_first_of("_-");
    std::string lang(base.substr(0, sep));
    std::string territory(sep == std::string_view::npos ? std::string_view{}
                                                        : base.substr(sep + 1));
    // Both parts are brought to one case, because the comparisons below are exact: "zh-Hant"
    // becomes "zh" and "HANT" and so gives ChineseTraditional.
    for (char& c : lang)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : territory)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "zh") {
        if (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT")
            return SystemLanguage::ChineseTraditional;
        if (territory == "CN" || territory == "SG" || territory == "HANS")
            return SystemLanguage::ChineseSimplified;
        // Chinese with no territory, or with one not listed above, stays the general value.
        return SystemLanguage::Chinese;
    }
    for (const LocaleCode& lc : kLocaleCodes) {
        if (lc.code == lang)
            return lc.language;
    }
    return SystemLanguage::Unknown;
}

// Sources are tried in order: configured value, cached id, machine id, and last a random seed on
// disk. The lock is held only for the first two and for storing the result, not while files are
// read.
std::string SystemInfo::deviceUniqueIdentifier() {
    AppState& s = A();
    {
        std::lock_guard lock(s.mutex);
        if (!s.config.deviceUniqueIdentifier.empty())
            return s.config.deviceUniqueIdentifier;
        if (!s.deviceId.empty())
            return s.deviceId;
    }
    std::string seed = FirstLine("/etc/machine-id");
    if (seed.empty())
        seed = FirstLine("/var/lib/dbus/machine-id");
    if (seed.empty()) {
        // No machine id: keep a random one in the data directory.
        std::string file = Application::persistentDataPath() + "/device-id";
        seed = FirstLine(file);
        if (seed.empty()) {
            std::random_device rd;
            std::ostringstream ss;
            // std::hex stays set on the stream, so each of the four numbers is written in hex,
            // without leading zeros.
            for (int i = 0; i < 4; ++i)
                ss << std::hex << rd();
            seed = ss.str();
            // Saved so that the next run reads the same seed back through FirstLine and arrives at
            // the same id.
            std::ofstream(file) << seed << "\n";
        }
    }
    // Mixing in the product folder name gives products with different folder names different ids
    // on one machine, and the raw machine id is not handed out.
    std::string text = ProductFolderName() + ":" + seed;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string id = Hex(digest, sizeof digest);
    std::lock_guard lock(s.mutex);
    s.deviceId = id;
    return id;
}

std::string SystemInfo::operatingSystem() {
    utsname u{};
    std::string out = "Linux";
    if (uname(&u) == 0)
        out = std::string(u.sysname) + " " + u.release;
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests only the start of the line. The prefix has 12 characters, so
        // substr(12) is the value, whose surrounding quotes are then removed.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string v = line.substr(12);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            out += " " + v;
            break;
        }
    }
    // The pointer size tells how this program was built, not what the kernel is: a 32-bit build on
    // a 64-bit system reports " 32bit".
    out += sizeof(void*) == 8 ? " 64bit" : " 32bit";
    return out;
}

std::string SystemInfo::deviceName() {
    char buf[256] = {0};
    // The last byte is kept out of the call and stays zero, so the text is terminated even if the
    // name was cut.
    if (gethostname(buf, sizeof buf - 1) != 0)
        return "localhost";
    return buf;
}

int Screen::width() {
    Engine* e = Engine::Current();
    return e ? e->platform().ScreenWidth() : 0;
}

int Screen::height() {
    Engine* e = Engine::Current();
    return e ? e->platform().ScreenHeight() : 0;
}

Rect Screen::safeArea() {
    {
        // The inner block ends the lock before width() and height() call into the engine's
        // platform.
        std::lock_guard lock(A().mutex);
        if (A().safeArea)
            return *A().safeArea;
    }
    return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height()));
}

// Passing nullopt removes the override, and safeArea() follows the current screen size again.
void Screen::SetSafeArea(std::optional<Rect> area) {
    std::lock_guard lock(A().mutex);
    A().safeArea = area;
}

int Screen::sleepTimeout() {
    std::lock_guard lock(A().mutex);
    return A().sleepTimeout;
}

// Only stores the number for sleepTimeout() to return; nothing is passed to the platform here.
void Screen::SetSleepTimeout(int value) {
    std::lock_guard lock(A().mutex);
    A().sleepTimeout = value;
}

}  // namespace engine
