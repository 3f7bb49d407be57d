/*
 * Starts the cloud services on a component instance. StartService runs the dependency check, and
 * an available result leads to InitializeFirebaseComp, which builds the three parts, starts event
 * logging and remote configuration, then branches on the stored user id. Without an id,
 * registration comes first and OnUserAuthComplete finishes the work; with one, stale tokens are
 * renewed around the sign-in.
 */
#include "services/cloud/FirebaseService.h"

#include "engine/platform/Debug.h"
#include "sdk/cloud/CloudApp.h"
#include "sdk/cloud/Crashlytics.h"
#include "services/analytics/EventLogger.h"
#include "services/backend/AuthUserRequest.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/RefreshFirebaseTokenRequest.h"
#include "services/backend/RefreshTokenRequest.h"
#include "services/remoteconfig/FRemoteConfig.h"

namespace ZorviFramework {

using Ovra::OvraConfig;

void FirebaseService::StartService(std::function<void()> successCallBack) {
    engine::Handle<FirebaseService> self(this);
    cloud::CloudApp::CheckAndFixDependenciesAsync(
        [self, successCallBack = std::move(successCallBack)](cloud::DependencyStatus status) {
            FirebaseService* service = self.get();
            // The answer can arrive after the component is gone; then neither the set-up nor the
            // callback runs.
            if (service == nullptr)
                return;
            // Stored before the test, so a failed check can also be read from the field.
            service->DependencyStatus = status;
            if (status != cloud::DependencyStatus::Available) {
                engine::Debug::LogError("Could not resolve all Firebase dependencies: " +
                                        cloud::DependencyStatusName(status));
                return;
            }
            service->InitializeFirebaseComp();
            if (successCallBack)
                successCallBack();
        });
}

void FirebaseService::InitializeFirebaseComp() {
    _fAnalyticsComp = std::make_unique<FAnalyticsComp>();
    _fAuthServiceComp = std::make_unique<FAuthServiceComp>();
    _fCloudMessageServiceComp = std::make_unique<FCloudMessageServiceComp>();
    cloud::Crashlytics::SetCrashlyticsCollectionEnabled(true);
    // The instance form starts analytics through its own event logger.
    EventLogger::Instance().InitEventLogger();
    FRemoteConfig::Instance().InitSetDefaultParams();
    FRemoteConfig::Instance().InitFetchDataAsync();

    // Push set-up and sign-in wait for the registration's success, hence the early return.
    if (OvraConfig::OVRA_UID().empty()) {
        engine::Handle<FirebaseService> self(this);
        std::make_shared<Ovra::AuthUserRequest>()
            ->SetRetryTimes(-1)
            .SetSuccessCallBack([self] {
                if (FirebaseService* service = self.get())
                    service->OnUserAuthComplete();
            })
            .Send();
        return;
    }
    _fCloudMessageServiceComp->Initialize();
    const std::int64_t now = OvraConfig::Now();
    // An age equal to the validity counts as expired: with a validity of 100 and a token stored at
    // 1000, 1099 keeps it and 1100 renews it. The sign-in below does not wait for this request.
    if (now - OvraConfig::OVRA_TOKEN_TIME() >= OvraConfig::TOKEN_VALID_TIME()) {
        std::make_shared<Ovra::RefreshTokenRequest>()->SetRetryTimes(-1).Send();
    }
    if (now - OvraConfig::OVRA_FIREBASE_TOKEN_TIME() < OvraConfig::FIREBASE_TOKEN_VALID_TIME) {
        _fAuthServiceComp->AuthUser();
    } else {
        // With an expired token the sign-in runs only from the renewal's success callback.
        FAuthServiceComp* auth = _fAuthServiceComp.get();
        std::make_shared<Ovra::RefreshFirebaseTokenRequest>()
            ->SetRetryTimes(-1)
            .SetSuccessCallBack([auth] { auth->AuthUser(); })
            .Send();
    }
}

// Needs the parts InitializeFirebaseComp creates, as both pointers are used unchecked.
void FirebaseService::OnUserAuthComplete() {
    _fCloudMessageServiceComp->Initialize();
    _fAuthServiceComp->AuthUser();
}

}  // namespace ZorviFramework
