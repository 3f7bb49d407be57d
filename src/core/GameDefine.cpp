/*
 * Works out the application's identifier, store link, asset path and screen figures in one go and
 * keeps them as a single record. The first accessor called fills that record through Get, and
 * later ones read the same copy until Refresh drops it. The launch's bundle version is held apart
 * from the record, so Refresh leaves it alone, and network reachability is queried on each call.
 */
#include "core/GameDefine.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Object.h"
#include "engine/platform/Application.h"

namespace {

struct Values {
    std::string appIdentifier;
    std::string takeToStore;
    std::string streamingPath;
    int screenWidth = 0;
    int screenHeight = 0;
    float screenRatio = 0;
    bool isWidthScreen = false;
    float scaleWithWidth = 0;
};

// The folder of the running executable, from the /proc/self/exe link: /opt/game/run gives
// /opt/game. A failed read is reported through `ec` instead of thrown, and gives ".".
std::string ApplicationDataPath() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

Values Compute() {
    Values v;
    v.appIdentifier = engine::Application::identifier();
    v.takeToStore = GameDefine::cfg_StoreLinkPrefix + v.appIdentifier;
    v.streamingPath = "jar:file://" + ApplicationDataPath() + "!/assets/";
    v.screenWidth = engine::Screen::width();
    v.screenHeight = engine::Screen::height();
    // A screen that reports no width (no platform yet) gives ratio and scale 0, not a
    // division by zero.
    v.screenRatio = v.screenWidth > 0
                        ? static_cast<float>(v.screenHeight) / static_cast<float>(v.screenWidth)
                        : 0.0f;
    // 1080 by 2400 gives 2.22, not wide; 1440 by 1920 gives 1.33, wide.
    v.isWidthScreen = v.screenRatio < GameDefine::cfg_WideScreenRatio;
    v.scaleWithWidth = static_cast<float>(v.screenWidth) / GameDefine::DesignWidth;
    return v;
}

std::optional<Values>& Stored() {
    static std::optional<Values> values;
    return values;
}

const Values& Get() {
    std::optional<Values>& values = Stored();
    if (!values) {
        values = Compute();
    }
    return *values;
}

}  // namespace

std::string GameDefine::VersionExtension;

namespace {

struct Bundle {
    engine::Handle<const engine::Object> launch;
    std::string version;
};

Bundle& LaunchBundle() {
    static Bundle bundle;
    return bundle;
}

}  // namespace

std::string GameDefine::BundleVersion() {
    const Bundle& bundle = LaunchBundle();
    // The handle yields null once the launch object is gone, so a version still stored is no
    // longer reported.
    return bundle.launch.get() != nullptr ? bundle.version : std::string();
}

void GameDefine::SetBundleVersion(const engine::Object* launch, std::string version) {
    LaunchBundle() = Bundle{engine::Handle<const engine::Object>(launch), std::move(version)};
}

const std::string& GameDefine::AppIdentifier() {
    return Get().appIdentifier;
}
const std::string& GameDefine::TakeToStore() {
    return Get().takeToStore;
}
const std::string& GameDefine::StreamingPath() {
    return Get().streamingPath;
}
int GameDefine::ScreenWidth() {
    return Get().screenWidth;
}
int GameDefine::ScreenHeight() {
    return Get().screenHeight;
}
float GameDefine::ScreenRatio() {
    return Get().screenRatio;
}
bool GameDefine::IsWidthScreen() {
    return Get().isWidthScreen;
}
float GameDefine::ScaleWithWidth() {
    return Get().scaleWithWidth;
}

bool GameDefine::IsNetworkAvail() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void GameDefine::Refresh() {
    // Destroys the stored strings, so references from AppIdentifier, TakeToStore or StreamingPath
    // must not be kept across this call.
    Stored().reset();
}
