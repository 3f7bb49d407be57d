#pragma once
// The screens' calls into parts of the game that other engineers own and that are not all in
// the build yet: the banner request of the remote configuration, the debug-build check of the
// native bridge, the backend account and device facts of the support mail, the launch object's
// bundle version and version extension, and the cheat console. Each goes to the real part as soon
// as it offers the call, and to its smallest stand-in until then (noted at each operation).

#include <string>

class ScreenServices {
  public:
    ScreenServices() = delete;

    // ConfigManager::ShowBannerAd(): the banner rule of the remote configuration.
    static void ShowBannerAd();
    // PlatformUtil::IsDebug(): a build without NDEBUG.
    static bool IsDebugBuild();
    // OvraConfig::OVRA_UID: the backend user id; empty until the backend account exists.
    static std::string BackendUserId();
    // OvraConfig::OVRA_DEVICE_ID: the device id the backend knows (the engine's device id).
    static std::string BackendDeviceId();
    // DeviceInfo::GetCountry(): the two-letter region of the device's locale ("US" from
    // LANG=en_US.UTF-8); "US" when the locale names no region.
    static std::string Country();
    // LoadingMgr::BundleVersion of the launch object (empty before the launch and after it).
    static std::string BundleVersion();
    // GameDefine::VersionExtension.
    static std::string VersionExtension();
    // CheatController::Initialize() (through the launch stand-in) and
    // CheatController::ShowOpenCheatBtn(isShow) (logged until the console exists).
    static void InitializeCheatConsole();
    static void ShowOpenCheatBtn(bool isShow);
};
