#pragma once
// The social-network service: starts the social SDK at launch so that app launches and app
// events reach the social network's measurement, and stops the game clock (time scale 0) while
// the social SDK covers the game. The clock always starts again: when the SDK uncovers the
// game, when the SDK never says so within cfg_CoverTimeLimit seconds of real time, and when the
// service starts again or goes away.

#include "core/MonoSingleton.h"
#include "engine/routine/Routine.h"

namespace ZorviFramework {

class FBService : public MonoSingleton<FBService> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::CreateOnNewSceneObject, false, "", false};

    // Real seconds a cover may keep the game clock stopped.
    static constexpr float cfg_CoverTimeLimit = 30;

    // Called by the launch early, before the cloud start-up.
    void StartService();
    // The social SDK's initialisation callback.
    void InitCallback();
    // The social SDK's cover callback: false while it covers the game, true once it is shown.
    void OnHideGame(bool isGameShown);

    // The cover has stopped the game clock and it has not started again.
    bool isClockStopped() const { return clockStopped_; }

    void OnDestroy() override;

  private:
    void StartClock(const char* why);
    engine::Routine CoverTimeLimit(int cover);

    bool clockStopped_ = false;
    int cover_ = 0;  // counts the covers, so that a time limit knows whether it is still its own
};

}  // namespace ZorviFramework
