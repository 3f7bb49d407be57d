// The settings file: which addresses are accepted, what a bad or odd file gives, and the
// built-in CDN configuration made from it.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "launch/LaunchServices.h"
#include "levelstore/WaterAssetLoader.h"
#include "services/ServiceSettings.h"
#include "services/remoteconfig/RemoteConfigSettings.h"
#include "tests/support/TempDir.h"

namespace {

using testing::HasSubstr;

TEST(ServiceSettingsAddress, HttpsAnywhereHttpOnlyOnLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.tintora.example/", true},
        {"HTTPS://cdn.example/x", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.3.4.5/", true},
        {"http://localhost:9/ovra/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:80/", true},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example@127.0.0.1/", false},
        {"http://127.0.0.1:1@evil/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"127.0.0.1:80", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServiceSettings::IsAllowedAddress(c.url), c.allowed) << c.url;
    }
}

TEST(ServiceSettingsParse, EveryMemberIsReadAndTheRestKeepTheBuildSettings) {
    // An empty object is a valid file. Backend, storage and main CDN keep the values from the
    // build, while the remote configuration and cloud addresses stay empty.
    const auto none = ServiceSettings::Parse("{}");
    ASSERT_TRUE(none.settings);
    EXPECT_TRUE(none.warnings.empty());
    EXPECT_EQ(none.settings->backendUrl, RemoteConfigSettings::BackendUrl);
    EXPECT_EQ(none.settings->storagePrefix, RemoteConfigSettings::StoragePrefix);
    EXPECT_EQ(none.settings->cdnMain, RemoteConfigSettings::CdnMain);
    EXPECT_TRUE(none.settings->remoteConfigUrl.empty());
    EXPECT_TRUE(none.settings->cloudUrl.empty());

    const auto all = ServiceSettings::Parse(R"({
        "backend_url": "http://127.0.0.1:5/ovra/", "remote_config_url": "http://127.0.0.1:5/rc",
        "cloud_url": "http://127.0.0.1:5/cloud/",
        "storage_prefix": "http://127.0.0.1:5/storage/v0/b/b/o/",
        "cdn_main": "http://127.0.0.1:5/cdn-main/", "cdn_fallback": "http://localhost:5/f/",
        "cloud": {"dependency_status": 3}, "ads": {"fill": 0.5, "seed": 7}})");
    ASSERT_TRUE(all.settings);
    EXPECT_TRUE(all.warnings.empty());
    const ServiceSettings& s = *all.settings;
    EXPECT_EQ(s.backendUrl, "http://127.0.0.1:5/ovra/");
    EXPECT_EQ(s.remoteConfigUrl, "http://127.0.0.1:5/rc");
    EXPECT_EQ(s.cloudUrl, "http://127.0.0.1:5/cloud/");
    EXPECT_EQ(s.storagePrefix, "http://127.0.0.1:5/storage/v0/b/b/o/");
    EXPECT_EQ(s.cdnMain, "http://127.0.0.1:5/cdn-main/");
    EXPECT_EQ(s.cdnFallback, "http://localhost:5/f/");
    // Comes from the nested "cloud" object and ends up in a flat field.
    EXPECT_EQ(s.cloudDependencyStatus, 3);
    // The ads object is kept as JSON, its members not read here, which is the form
    // ADService::ConfigureNetwork takes.
    EXPECT_EQ(s.ads["fill"], 0.5);
    EXPECT_EQ(s.ads["seed"], 7);

    // The remote configuration may come from a local file.
    const auto file = ServiceSettings::Parse(R"({"remote_config_url": "/tmp/rc.json"})");
    ASSERT_TRUE(file.settings);
    EXPECT_EQ(file.settings->remoteConfigUrl, "/tmp/rc.json");
}

TEST(ServiceSettingsParse, OddMembersWarnAndRefusedAddressesFallBack) {
    const auto read = ServiceSettings::Parse(R"({
        "backend_url": "http://api.example/?token=SECRET-1", "cdn_main": 42,
        "cdn_fallback": "http://127.0.0.1/ok/", "remote_config_url": "ftp://127.0.0.1/rc",
        "colour": "blue", "cloud": "yes", "ads": [1]})");
    // Odd members do not spoil the file: it still gives settings, and cdn_fallback, the one good
    // member, is taken.
    ASSERT_TRUE(read.settings);
    EXPECT_EQ(read.settings->backendUrl, RemoteConfigSettings::BackendUrl);
    EXPECT_EQ(read.settings->cdnMain, RemoteConfigSettings::CdnMain);
    EXPECT_EQ(read.settings->cdnFallback, "http://127.0.0.1/ok/");
    EXPECT_TRUE(read.settings->remoteConfigUrl.empty());
    EXPECT_EQ(read.settings->cloudDependencyStatus, 0);
    EXPECT_TRUE(read.settings->ads.empty());

    std::string all;
    // Joined into one text, so the checks below do not depend on the order of the warnings.
    for (const auto& w : read.warnings) {
        all += w + "\n";
    }
    // One warning each for backend_url (plain http to another host), cdn_main (a number),
    // remote_config_url (ftp), the unknown colour, and cloud and ads, which are not objects.
    EXPECT_EQ(read.warnings.size(), 6u) << all;
    EXPECT_THAT(all, HasSubstr("unknown member \"colour\""));
    // The warning gives scheme and host only, without path or query, so that a token in the
    // address does not reach the log.
    EXPECT_THAT(all, HasSubstr("backend_url http://api.example refused"));
    EXPECT_THAT(all, HasSubstr("remote_config_url ftp://127.0.0.1 refused"));
    EXPECT_EQ(all.find("SECRET-1"), std::string::npos) << "a refused address keeps its query";
}

TEST(ServiceSettingsRead, MissingOrBrokenFilesAreErrorsNamingTheFile) {
    enginetest::TempDir dir;
    // 100000 open brackets would take a recursive parser very deep. The text is not valid JSON
    // either, but the nesting must be the reason reported. The string has to outlive the table
    // below, which keeps only a pointer to its characters.
    const std::string deep = R"({"backend_url": )" + std::string(100000, '[') + "]}";
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
        const char* reason;
    } cases[] = {
        {"missing.json", nullptr, "cannot read"},
        {"broken.json", "{\"backend_url\": ", "not valid JSON"},
        {"array.json", "[]", "one JSON object"},
        {"empty.json", "", "not valid JSON"},
        {"deep.json", deep.c_str(), "nests deeper than"},
    };
    for (const auto& c : cases) {
        // For the missing file just the path is put together and nothing is written.
        const std::string path = c.text ? dir.Write(c.name, c.text) : dir.str() + "/" + c.name;
        const auto read = ServiceSettings::Read(path);
        EXPECT_FALSE(read.settings) << c.name;
        EXPECT_THAT(read.error, HasSubstr(c.reason)) << c.name;
        // The file's name must be in the message, so the user can see which file was meant.
        EXPECT_THAT(read.error, HasSubstr(c.name));
    }
    const auto good =
        ServiceSettings::Read(dir.Write("good.json", R"({"cloud_url": "https://c/"})"));
    ASSERT_TRUE(good.settings);
    EXPECT_EQ(good.settings->cloudUrl, "https://c/");
    // The settings remember the path they were read from.
    EXPECT_EQ(good.settings->file, dir.str() + "/good.json");
}

TEST(ServiceSettingsWiring, TheBuiltInCdnConfigTakesTheSettingsAddresses) {
    const auto read = ServiceSettings::Parse(R"({
        "storage_prefix": "http://127.0.0.1:9/storage/v0/b/tintora-levels.appspot.com/o/",
        "cdn_main": "http://127.0.0.1:9/cdn-main/", "cdn_fallback": "http://[::1]:9/cdn-b/"})");
    ASSERT_TRUE(read.settings);
    // The launch registers the CDN default through the table made for these settings.
    LaunchServices::Defaults(*read.settings).initCdnConfig();
    // Parsed into a value of its own, so it keeps the test's addresses after the defaults are put
    // back.
    const auto config = nlohmann::json::parse(WaterAssetLoader::DefaultWaterCdnConfig());
    // Back to the build's hosts before anything can fail.
    LaunchServices::Defaults().initCdnConfig();
    // The storage prefix becomes the only entry in the list of prefixes to replace.
    EXPECT_EQ(
        config["replace"],
        nlohmann::json::array({"http://127.0.0.1:9/storage/v0/b/tintora-levels.appspot.com/o/"}));
    EXPECT_EQ(config["main"], "http://127.0.0.1:9/cdn-main/");
    EXPECT_EQ(config["fallback"], "http://[::1]:9/cdn-b/");
    // Reads the configuration a second time to show that the build's host is back and later tests
    // do not see the addresses used here.
    EXPECT_EQ(nlohmann::json::parse(WaterAssetLoader::DefaultWaterCdnConfig())["main"],
              RemoteConfigSettings::CdnMain);
}

}  // namespace
