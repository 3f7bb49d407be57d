/*
 * Answers build questions from compile-time macros and derives streaming-assets paths from the
 * resources root.
 */
#include "services/native/PlatformUtil.h"

#include <filesystem>

#include "engine/resources/Resources.h"

namespace ZorviFramework {

bool PlatformUtil::IsEnableLog() {
#ifdef ENABLE_LOG
    return true;
#else
    return false;
#endif
}

bool PlatformUtil::IsDebug() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::string PlatformUtil::GetSteamingAssetsPath(const std::string& pathToStreamingFolder) {
    // The packaged assets: "StreamingAssets" beside the resources folder.
    const std::filesystem::path streaming =
        std::filesystem::path(engine::Resources::root()).parent_path() / "StreamingAssets";
    // An absolute argument would replace the folder in front of it, as the path / operator does,
    // so pass a relative one.
    return (streaming / pathToStreamingFolder).string();
}

}  // namespace ZorviFramework
