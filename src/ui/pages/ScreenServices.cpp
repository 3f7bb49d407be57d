/*
 * Answers the screens' questions about the build, device and region, and forwards their banner and
 * cheat console requests to the owning subsystems. The country is worked out here from the locale
 * environment variables through RegionOf. The other facts come from a compile-time switch, the
 * engine, the launch object or a constant.
 */
#include "ui/pages/ScreenServices.h"

#include <cctype>
#include <cstdlib>

#include "app/launch/GameDefine.h"
#include "app/launch/LoadingMgr.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/cheat/CheatController.h"
#include "engine/platform/Application.h"
#include "services/pending/PendingServices.h"
#include "services/remoteconfig/ConfigManager.h"

namespace {

// The region part of a locale name: "en_US.UTF-8" -> "US".
std::string RegionOf(const char* locale) {
    if (locale == nullptr)
        return {};
    std::string text(locale);
    const auto sep = text.find_first_of("_-");
    // Two characters must follow the separator: in "en_US" it sits at 2 and 2 + 3 = 5 fits the
    // size, while "en_U" has size 4 and yields no region.
    if (sep == std::string::npos || sep + 3 > text.size())
        return {};
    std::string region = text.substr(sep + 1, 2);
    for (char& c : region) {
        // The cast is needed because isalpha and toupper are undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return {};
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return region;
}

}  // namespace

void ScreenServices::ShowBannerAd() {
    ConfigManager::ShowBannerAd();
}

bool ScreenServices::IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::string ScreenServices::BackendUserId() {
    return {};
}

std::string ScreenServices::BackendDeviceId() {
    return engine::SystemInfo::deviceUniqueIdentifier();
}

std::string ScreenServices::Country() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An unset variable, or one without a region such as "C", falls through to the next name.
        const std::string region = RegionOf(std::getenv(name));
        if (!region.empty())
            return region;
    }
    return "US";
}

std::string ScreenServices::BundleVersion() {
    const LoadingMgr* launch = LoadingMgr::Inst();
    // Before a launch object exists the version is empty.
    return launch != nullptr ? launch->BundleVersion : std::string();
}

std::string ScreenServices::VersionExtension() {
    return GameDefine::VersionExtension;
}

void ScreenServices::InitializeCheatConsole() {
    ::CheatController::Instance().Initialize();
}

void ScreenServices::ShowOpenCheatBtn(bool isShow) {
    ::CheatController::Instance().ShowOpenCheatBtn(isShow);
}
