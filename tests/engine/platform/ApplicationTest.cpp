// Application, SystemInfo and Screen facts: desktop defaults and overrides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
  public:
    // Changes a variable at most once for the record but as often as wanted for the process: only
    // the first call for a name stores what was there before. The language test sets LANG on each
    // round of its loop, and the destructor must still find the value from before the test.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The old value is copied into a string because the pointer from getenv may not
            // survive the next setenv. A variable that was not set is kept as nullopt, which
            // differs from one set to an empty text.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable, so a test can show what happens when it is absent.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvGuard() {
        for (auto& [k, v] : saved_) {
            if (v) {
                setenv(k.c_str(), v->c_str(), 1);
            } else {
                // A variable that did not exist before the test is removed again; leaving it empty
                // would be a different state for later tests.
                unsetenv(k.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class ApplicationTest : public ::testing::Test {
  protected:
    // The settings made here are static and outlive the test, so they are reset for the next one.
    // This body runs before the members are destroyed, while the folder and the changed
    // environment are still in place.
    ~ApplicationTest() override {
        Application::Configure({});
        Application::SetOpenURLHandler(nullptr);
        Screen::SetSafeArea(std::nullopt);
    }
    EnvGuard env;
    enginetest::TempDir dir;
};

TEST_F(ApplicationTest, DataDirectoryDefaultsAndOverride) {
    // Both base folders point into the temporary folder, so nothing is made in the home folder of
    // whoever runs the tests.
    env.Set("XDG_DATA_HOME", (dir.str() + "/xdg").c_str());
    env.Set("XDG_CACHE_HOME", (dir.str() + "/cache").c_str());
    Application::Configure({});
    EXPECT_EQ(Application::persistentDataPath(), dir.str() + "/xdg/tintora");
    // The folder exists once its path has been handed out, so a caller can write there without
    // making it first.
    EXPECT_TRUE(std::filesystem::is_directory(dir.str() + "/xdg/tintora"));
    EXPECT_EQ(Application::temporaryCachePath(), dir.str() + "/cache/tintora");

    // There is no new Configure call between this change and the next query, so the path has to be
    // worked out from the environment when it is asked for, not remembered from earlier.
    env.Set("XDG_DATA_HOME", nullptr);
    env.Set("HOME", (dir.str() + "/home").c_str());
    EXPECT_EQ(Application::persistentDataPath(), dir.str() + "/home/.local/share/tintora");

    ApplicationConfig c;
    // A configured folder wins over the environment and is used as it stands, without a product
    // folder below it; the cache becomes a subfolder of it.
    c.dataDir = dir.str() + "/data";
    Application::Configure(c);
    EXPECT_EQ(Application::persistentDataPath(), dir.str() + "/data");
    EXPECT_EQ(Application::temporaryCachePath(), dir.str() + "/data/TemporaryCache");
}

// The folders and the device id follow the configured product name, not a name of the engine's.
TEST_F(ApplicationTest, FoldersAndDeviceIdFollowTheProductName) {
    env.Set("XDG_DATA_HOME", (dir.str() + "/xdg").c_str());
    env.Set("XDG_CACHE_HOME", (dir.str() + "/cache").c_str());
    struct Case {
        const char* product;
        const char* folder;
    };
    std::vector<std::string> ids;
    // Folder names are lower case without blanks, so "Other Game 2" gives "othergame2". From ".."
    // nothing usable remains and "app" takes its place; used as it is, ".." would lead out of the
    // base folder.
    for (const Case& c :
         {Case{"Tintora", "tintora"}, Case{"Other Game 2", "othergame2"}, Case{"..", "app"}}) {
        ApplicationConfig config;
        config.productName = c.product;
        Application::Configure(config);
        EXPECT_EQ(Application::persistentDataPath(), dir.str() + "/xdg/" + c.folder) << c.product;
        EXPECT_EQ(Application::temporaryCachePath(), dir.str() + "/cache/" + c.folder) << c.product;
        ids.push_back(SystemInfo::deviceUniqueIdentifier());
    }
    EXPECT_NE(ids[0], ids[1]) << "another product on the same machine has another device id";
    EXPECT_NE(ids[1], ids[2]);
}

TEST_F(ApplicationTest, SystemLanguageFromTheLocaleOrTheOverride) {
    struct Case {
        const char* lcAll;
        const char* lang;
        SystemLanguage expected;
    };
    // The territory matters for Chinese alone in this table: CN gives simplified, TW traditional,
    // and a bare "zh" the general value. The C locale and an environment without any locale both
    // read as English, while a well-formed but unknown code gives Unknown.
    const Case cases[] = {
        {nullptr, "pt_BR.UTF-8", SystemLanguage::Portuguese},
        {nullptr, "nl_NL", SystemLanguage::Dutch},
        {nullptr, "zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {nullptr, "zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {nullptr, "zh", SystemLanguage::Chinese},
        {nullptr, "ja_JP.UTF-8", SystemLanguage::Japanese},
        {nullptr, "C.UTF-8", SystemLanguage::English},
        {nullptr, "xx_YY", SystemLanguage::Unknown},
        {"de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::German},  // LC_ALL wins
        {nullptr, nullptr, SystemLanguage::English},
    };
    // LC_MESSAGES ranks between LC_ALL and LANG in POSIX, so a value from the machine running the
    // test could hide the LANG of a case.
    env.Set("LC_MESSAGES", nullptr);
    Application::Configure({});
    for (const Case& c : cases) {
        env.Set("LC_ALL", c.lcAll);
        env.Set("LANG", c.lang);
        // Streaming a null char pointer is undefined, so the case without LANG prints a
        // placeholder.
        EXPECT_EQ(Application::systemLanguage(), c.expected) << (c.lang ? c.lang : "(none)");
    }
    ApplicationConfig cfg;
    // The last case left LC_ALL and LANG unset, which reads as English, so Korean can come only
    // from the configuration.
    cfg.systemLanguage = "Korean";
    Application::Configure(cfg);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Korean);
    // A configured name that matches no language gives Unknown; it does not fall back to the
    // locale, which would give English here.
    cfg.systemLanguage = "Klingon";
    Application::Configure(cfg);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    EXPECT_EQ(Application::LanguageName(SystemLanguage::Portuguese), "Portuguese");
    // The number itself is pinned, so adding or moving enumerators ahead of English fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
}

TEST_F(ApplicationTest, OfflineOverridesReachability) {
    ApplicationConfig c;
    c.offline = true;
    Application::Configure(c);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(ApplicationTest, OpenUrlGoesThroughTheHandler) {
    std::vector<std::string> opened;
    // The handler holds a reference to a local vector, so it must not stay installed after the
    // test; the fixture's destructor takes it out.
    Application::SetOpenURLHandler([&](const std::string& u) { opened.push_back(u); });
    Application::OpenURL("market://details?id=com.zorvi.tintora");
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.zorvi.tintora"}));
}

TEST_F(ApplicationTest, DeviceIdIsStableHexOrTheConfiguredOne) {
    ApplicationConfig c;
    c.dataDir = dir.str();
    Application::Configure(c);
    std::string a = SystemInfo::deviceUniqueIdentifier();
    // Configuring again must not produce a new id.
    Application::Configure(c);
    std::string b = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(a, b);
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A configured id is returned unchanged, even though it is not 40 hexadecimal digits.
    c.deviceUniqueIdentifier = "fixed-id";
    Application::Configure(c);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "fixed-id");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux", 0), 0u);
}

TEST_F(ApplicationTest, ScreenFollowsThePlatformAndTheSafeAreaOverride) {
    auto p = std::make_unique<NullPlatform>(540, 960);
    Engine eng(std::move(p));
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    // With no override set, the safe area is the whole screen of the platform.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    Screen::SetSafeArea(Rect(0, 40, 540, 880));
    EXPECT_EQ(Screen::safeArea(), Rect(0, 40, 540, 880));
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // Quitting leaves a request that can be read from the engine; the call returns and the engine
    // is still there to be asked.
    Application::Quit();
    EXPECT_TRUE(eng.quitRequested());
}

}  // namespace
