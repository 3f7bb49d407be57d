#pragma once
// The game's global constants. The screen values are read once, when any of them is first
// asked for, and then kept for the run; VersionExtension may be changed by
// LoadingMgr::InitVerExtension. IsNetworkAvail is asked afresh on every read, since the
// advertising checks it long after start-up and the network comes and goes.

#include <string>

namespace engine {
class Object;
}

class GameDefine {
  public:
    GameDefine() = delete;

    // The application's store identifier (a build setting of the engine's application facts).
    static const std::string& AppIdentifier();
    // Empty unless InitVerExtension set ".rc" or ".dev".
    static std::string VersionExtension;
    // The bundle version of the launch object while it lives (LoadingMgr.BundleVersion);
    // empty without one. The launch hands it over when it starts.
    static std::string BundleVersion();
    static void SetBundleVersion(const engine::Object* launch, std::string version);
    // The index of the engine layer named "UI".
    static constexpr int cfg_UILayer = 5;
    // The Android store link of this game: "market://details?id=" + AppIdentifier.
    static const std::string& TakeToStore();
    // "jar:file://" + the application's data path + "!/assets/" (the packaged assets inside an
    // Android package; on the desktop the data path is the executable's folder).
    static const std::string& StreamingPath();

    static int ScreenWidth();
    static int ScreenHeight();
    // ScreenHeight / ScreenWidth.
    static float ScreenRatio();
    // The screen is relatively wider than 9:16 (ScreenRatio below 1.777778).
    static bool IsWidthScreen();
    // The design resolution of the interface.
    static constexpr float DesignWidth = 1080;
    static constexpr float DesignHeight = 1920;
    // ScreenWidth / DesignWidth.
    static float ScaleWithWidth();

    // The internet is reachable by any means (carrier data or local network).
    static bool IsNetworkAvail();

    // Reads the screen values again (a new session on another screen, and tests).
    static void Refresh();

    static constexpr const char* cfg_StoreLinkPrefix = "market://details?id=";
    static constexpr float cfg_WideScreenRatio = 1.777778f;
};
