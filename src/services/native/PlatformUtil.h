#pragma once
// Facts about the build that is running.

#include <string>

namespace ZorviFramework {

class PlatformUtil {
  public:
    PlatformUtil() = delete;
    // The platform's name as the phone builds report it; "Android", the platform this build
    // stands for.
    static std::string GetPlatformName() { return "Android"; }
    // A build with log output switched on (built with ENABLE_LOG).
    static bool IsEnableLog();
    // A debug build (built without NDEBUG).
    static bool IsDebug();
    // The packaged streaming-assets folder joined with a relative path.
    static std::string GetSteamingAssetsPath(const std::string& pathToStreamingFolder);
};

}  // namespace ZorviFramework
