#pragma once
// The cloud sign-in of the instance-form start-up: the backend's custom token, and one delayed
// retry 10 seconds later (the same rules as FirebaseUtil::AuthUser, on its own fields).

#include <optional>

#include "core/FrameworkSingleton.h"
#include "engine/routine/Routine.h"
#include "sdk/cloud/CloudAuth.h"

namespace ZorviFramework {

class FAuthServiceComp : public Singleton<FAuthServiceComp> {
  public:
    FAuthServiceComp() = default;

    std::optional<cloud::CloudUser> CurrentUser() const;
    void AuthUser();
    engine::Routine DelayAuthUser();
    bool isAuthUserDelayed() const { return _isAuthUserDelayed; }

  private:
    bool _isAuthUserDelayed = false;
    float _wait = 10.0f;
};

}  // namespace ZorviFramework
