#pragma once
// Every call the screens make into parts of the game that other subsystems own, in one
// replaceable table: the banner rule of the remote configuration, the debug-build check of the
// native bridge, the backend account and device facts of the support mail, the launch object's
// bundle version and version extension, and the cheat console. The defaults are wired in
// app/launch/ServiceWiring.cpp; tests install recorders.

#include <functional>
#include <string>
#include <utility>

struct ScreenServices {
    std::function<void()> showBannerAd;             // ConfigManager.ShowBannerAd
    std::function<bool()> isDebugBuild;             // PlatformUtil.IsDebug
    std::function<std::string()> backendUserId;     // OvraConfig.OVRA_UID
    std::function<std::string()> backendDeviceId;   // OvraConfig.OVRA_DEVICE_ID
    std::function<std::string()> country;           // DeviceInfo.GetCountry
    std::function<std::string()> bundleVersion;     // LoadingMgr.BundleVersion of the launch
    std::function<std::string()> versionExtension;  // GameDefine.VersionExtension
    std::function<void()> initializeCheatConsole;   // CheatController.Initialize
    std::function<void(bool)> showOpenCheatBtn;     // CheatController.ShowOpenCheatBtn

    // The table of this build.
    static ScreenServices Defaults();

    // The table in use: the defaults until Install replaces it.
    static ScreenServices& Current() {
        static ScreenServices current = Defaults();
        return current;
    }
    static void Install(ScreenServices services) { Current() = std::move(services); }
};
