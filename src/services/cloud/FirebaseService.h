#pragma once
// The instance form of the cloud start-up: a single-instance component on a scene object of
// its own, kept across scene loads, made of the analytics, sign-in and push parts. The game
// starts the static form (FirebaseUtil::InitFirebase); this one is offered beside it and also
// starts the remote configuration of FRemoteConfig.

#include <functional>
#include <memory>

#include "core/MonoSingleton.h"
#include "sdk/cloud/DependencyStatus.h"
#include "services/cloud/FAnalyticsComp.h"
#include "services/cloud/FAuthServiceComp.h"
#include "services/cloud/FCloudMessageServiceComp.h"

namespace ZorviFramework {

class FirebaseService : public MonoSingleton<FirebaseService> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::CreateOnNewSceneObject, false, "", false};

    cloud::DependencyStatus DependencyStatus = cloud::DependencyStatus::UnavailableOther;

    // The dependency check; when available the bootstrap, then the callback.
    void StartService(std::function<void()> successCallBack);
    void InitializeFirebaseComp();
    // After the first registration: push handlers, then the sign-in.
    void OnUserAuthComplete();

    FAuthServiceComp* authService() const { return _fAuthServiceComp.get(); }
    FCloudMessageServiceComp* messageService() const { return _fCloudMessageServiceComp.get(); }

  private:
    std::unique_ptr<FAnalyticsComp> _fAnalyticsComp;
    std::unique_ptr<FAuthServiceComp> _fAuthServiceComp;
    std::unique_ptr<FCloudMessageServiceComp> _fCloudMessageServiceComp;
};

}  // namespace ZorviFramework
