#pragma once
// The framework's reduced launcher: a component for games that need only the framework's
// services. The game itself launches through LoadingMgr. When first enabled it sets the frame
// rate, the game log, the log viewer and the social-network service up and starts the cloud
// services; their success callback then, directly, starts the level-set update check (with no
// gate level), the cheat console and the deep-link subscription.

#include "engine/core/Behaviour.h"

namespace ZorviFramework {

class GameLaunch : public engine::Behaviour {
  public:
    static constexpr int cfg_TargetFrameRate = 60;

    // The cloud start-up has reported success and the follow-up steps ran.
    bool cloudReady() const { return cloudReady_; }

  protected:
    void OnEnable() override;

  private:
    void OnFirebaseReady();

    bool launched_ = false;
    bool cloudReady_ = false;
};

}  // namespace ZorviFramework
