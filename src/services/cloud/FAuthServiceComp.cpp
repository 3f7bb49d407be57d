#include "services/cloud/FAuthServiceComp.h"

#include "core/RoutineRunner.h"
#include "diagnostics/GameLogExtension.h"
#include "sdk/cloud/Crashlytics.h"
#include "services/analytics/Analytics.h"
#include "services/backend/OvraConfig.h"

namespace ZorviFramework {

std::optional<cloud::CloudUser> FAuthServiceComp::CurrentUser() const {
    return cloud::CloudAuth::CurrentUser();
}

void FAuthServiceComp::AuthUser() {
    if (CurrentUser()) {
        return;
    }
    const std::string token = Ovra::OvraConfig::OVRA_FIREBASE_TOKEN();
    if (token.empty()) {
        RoutineRunner::Instance()->Begin(DelayAuthUser());
        return;
    }
    cloud::CloudAuth::SignInWithCustomTokenAsync(token, [this](const cloud::SignInResult& result) {
        if (result.IsCanceled || result.IsFaulted) {
            GameLogExtension::LogError(
                *this, "[Auth] SignInWithCustomTokenAsync encountered an error: " + result.error);
            RoutineRunner::Instance()->Begin(DelayAuthUser());
            return;
        }
        if (result.user) {
            cloud::Crashlytics::SetUserId(result.user->UserId);
            Analytics::SetUserIDProperty(result.user->UserId);
        }
    });
}

engine::Routine FAuthServiceComp::DelayAuthUser() {
    // A routine begun while another is waiting ends here, so repeated failures share one pending
    // retry.
    if (_isAuthUserDelayed) {
        co_return;
    }
    _isAuthUserDelayed = true;
    co_await engine::Seconds{_wait};
    AuthUser();
    _isAuthUserDelayed = false;
}

}  // namespace ZorviFramework
