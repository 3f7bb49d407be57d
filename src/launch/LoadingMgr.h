#pragma once
// The launch component, placed on a scene object of the first scene ("Scenes/Launch"). It
// brings the game from the engine's first call to a playable game screen and then finishes
// the online start-up in the background:
//
//   1. when it is created (Awake): everything local, in a fixed order, ending with the game
//      screen shown and the tables, music, cheat console and deep links set up; nothing here
//      waits for the network;
//   2. just before its first frame (Start): the CDN loader is prepared and the cloud start-up
//      begins;
//   3. every frame (Update): the network watch, one step of the online start-up after each
//      cloud callback (always on the frame after it), and the page tick.
//
// Every step logs one line tagged "【Launch】" (shown while isDebug is on). The calls go
// through LaunchServices, so tests can record them and play the cloud callbacks.

#include <string>
#include <vector>

#include "core/VerExtensionType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "launch/LaunchServices.h"

namespace engine {
class FieldReader;
}

class LoadingMgr : public engine::Behaviour {
  public:
    static constexpr const char* cfg_LogTag = "【Launch】";
    static constexpr float cfg_DefaultNetworkStateCheckTime = 5.0f;
    static constexpr int cfg_TargetFrameRate = 60;

    // checkCallbackState values.
    static constexpr int cfg_StateNone = 0;
    static constexpr int cfg_StateFirebaseReady = 1;
    static constexpr int cfg_StateRemoteConfigActivated = 2;

    // The live launch component (null before it is created and after it is destroyed).
    static LoadingMgr* Inst();

    // ---- set in the scene --------------------------------------------------------------
    bool isDebug = false;
    VerExtensionType VersionType = VerExtensionType::Master;
    std::string BundleVersion;
    // Seconds between reachability checks while the network is lost.
    float NetworkStateCheckTime = cfg_DefaultNetworkStateCheckTime;

    // ---- state -------------------------------------------------------------------------
    bool isOpenNetworkStateCheck = false;
    float curDurationTime = 0;
    int checkCallbackState = cfg_StateNone;
    // The level-configuration check has been started in this process.
    static inline bool hasLevelUpdated = false;

    // Fetches the text at url through the CDN loader; callback(true, text) on success,
    // callback(false, error text) on failure, later and on the main thread.
    void LoadConfig(const std::string& url, LaunchServices::ConfigCallback callback);

    // After a finished level: starts the level-configuration check once per process, from the
    // remote "gate_level" (default 100) on.
    static void CheckIsNeedUpdateLevelConfig();

    // Other -> ".dev", Release -> ".rc", Master leaves GameDefine::VersionExtension as it is.
    // The launch itself does not call it.
    void InitVerExtension();

    // The device's system language as the game's language: the nine languages of the game
    // map to themselves, every other one (Chinese and English included) to English.
    static LanguageType ToLanguageType(engine::SystemLanguage language);

    // What the launch has done so far, one entry per step, in order (the runner shows it).
    const std::vector<std::string>& launchSteps() const { return launchSteps_; }

    // Reads the scene settings (isDebug, VersionType, BundleVersion, NetworkStateCheckTime).
    void Deserialize(engine::FieldReader& reader);

    // Forgets the once-per-process gate (tests).
    static void ResetForTests();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Phase 1.
    void GameLaunchInitPreFirebase();
    void InitGameLanguage();
    // Phase 3.
    void CheckNetworkState();
    void CheckCallbackUpdate();
    void GameLaunchInitAfterFirebase();
    void OnInitRemoteSuccessed();

    void Step(const std::string& name);

    std::vector<std::string> launchSteps_;
    static inline engine::Handle<LoadingMgr> s_inst;
};
