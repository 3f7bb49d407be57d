// FirebaseUtil: the start-up, the backend account, the cloud sign-in and push messages.
#include <memory>

#include "core/RoutineRunner.h"
#include "diagnostics/Debuger.h"
#include "diagnostics/GameLog.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "sdk/cloud/CloudApp.h"
#include "sdk/cloud/Crashlytics.h"
#include "services/analytics/Analytics.h"
#include "services/backend/AuthUserRequest.h"
#include "services/backend/DeviceInfoUploadRequest.h"
#include "services/backend/DeviceReceiveOpenRequest.h"
#include "services/backend/OvraConfig.h"
#include "services/backend/RefreshFirebaseTokenRequest.h"
#include "services/backend/RefreshTokenRequest.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "services/remoteconfig/FirebaseUtilState.h"

namespace ZorviFramework {

using firebase_detail::State;
using Ovra::OvraConfig;

namespace {

constexpr const char* kTag = "【Cloud】";

// The analytics user id, where the analytics facade offers it.
template <class A>
void SetAnalyticsUserId(const std::string& id) {
    // The requires test depends on A, so a facade without SetUserIDProperty makes it false and the
    // call is dropped instead of failing to compile. That works because the helper is a template.
    if constexpr (requires { A::SetUserIDProperty(id); }) {
        A::SetUserIDProperty(id);
    }
}

}  // namespace

// Start-up runs inside the dependency callback: InitializeFirebaseComp, then
// LinkFirebaseID2Adjust, then successCallBack. The last one does not wait for the cloud sign-in to
// finish.
void FirebaseUtil::InitFirebase(CallBack successCallBack) {
    cloud::CloudApp::CheckAndFixDependenciesAsync(
        [successCallBack = std::move(successCallBack)](cloud::DependencyStatus status) {
            // Recorded before the test below, so a failed check also leaves its status and the
            // checked mark in the shared state; successCallBack is then not called.
            State().dependencyStatus = status;
            State().dependencyChecked = true;
            Debuger::Log(kTag, "dependency check: " + cloud::DependencyStatusName(status));
            if (status != cloud::DependencyStatus::Available) {
                GameLog::LogError("Could not resolve all Firebase dependencies: " +
                                  cloud::DependencyStatusName(status));
                return;
            }
            InitializeFirebaseComp();
            LinkFirebaseID2Adjust();
            if (successCallBack)
                successCallBack();
        });
}

std::optional<cloud::CloudUser> FirebaseUtil::CurrentUser() {
    return cloud::CloudAuth::CurrentUser();
}

// There are two ways to the sign-in. Without a backend uid it registers, and OnUserAuthComplete
// goes on from the success callback; with one it sets up push messages at once, renews tokens by
// age and then calls AuthUser.
void FirebaseUtil::InitializeFirebaseComp() {
    Analytics::InitAnalytics();
    InitCrashlytics();
    if (OvraConfig::OVRA_UID().empty()) {
        Debuger::Log(kTag, "no backend account yet: registering");
        std::make_shared<Ovra::AuthUserRequest>()
            ->SetRetryTimes(-1)
            .SetSuccessCallBack([] { OnUserAuthComplete(); })
            .Send();
        return;
    }
    Debuger::Log(kTag, "backend account found");
    InitializeMessage();
    const std::int64_t now = OvraConfig::Now();
    // An age equal to the period counts as expired: with a period of 100, age 99 sends nothing and
    // age 100 sends the refresh. No callback is set, so the steps below do not wait for the new
    // token.
    if (now - OvraConfig::OVRA_TOKEN_TIME() >= OvraConfig::TOKEN_VALID_TIME()) {
        std::make_shared<Ovra::RefreshTokenRequest>()->SetRetryTimes(-1).Send();
    }
    // The sign-in uses a token still within its period; an expired one is renewed first and
    // AuthUser runs from the success callback.
    if (now - OvraConfig::OVRA_FIREBASE_TOKEN_TIME() < OvraConfig::FIREBASE_TOKEN_VALID_TIME) {
        AuthUser();
    } else {
        std::make_shared<Ovra::RefreshFirebaseTokenRequest>()
            ->SetRetryTimes(-1)
            .SetSuccessCallBack([] { AuthUser(); })
            .Send();
    }
}

void FirebaseUtil::OnUserAuthComplete() {
    InitializeMessage();
    AuthUser();
}

// Signs in to the cloud with the stored custom token. A user already signed in ends it at once; an
// empty token or a failed sign-in starts DelayAuthUser, which calls back here after a wait unless
// its flag is already set.
void FirebaseUtil::AuthUser() {
    if (CurrentUser()) {
        return;
    }
    const std::string token = OvraConfig::OVRA_FIREBASE_TOKEN();
    if (token.empty()) {
        RoutineRunner::Instance()->Begin(DelayAuthUser());
        return;
    }
    Debuger::Log(kTag, "signing in with the backend's custom token");
    cloud::CloudAuth::SignInWithCustomTokenAsync(token, [](const cloud::SignInResult& result) {
        if (result.IsCanceled || result.IsFaulted) {
            GameLog::LogError("[Auth] SignInWithCustomTokenAsync encountered an error: " +
                              result.error);
            RoutineRunner::Instance()->Begin(DelayAuthUser());
            return;
        }
        // A result with neither an error nor a user sets no ids. Otherwise crash reports and
        // analytics get the same id.
        if (result.user) {
            Debuger::Log(kTag, "signed in as " + result.user->UserId);
            SetUserID(result.user->UserId);
            SetAnalyticsUserId<Analytics>(result.user->UserId);
        }
    });
}

// Coroutine driven by RoutineRunner. The shared flag keeps waits from piling up: a second start
// during a pending wait ends at once, so that wait leads to a single AuthUser call.
engine::Routine FirebaseUtil::DelayAuthUser() {
    if (State().isAuthUserDelayed) {
        co_return;
    }
    State().isAuthUserDelayed = true;
    co_await engine::Seconds{State().waitSeconds};
    AuthUser();
    State().isAuthUserDelayed = false;
}

bool FirebaseUtil::IsAuthUserDelayed() {
    return State().isAuthUserDelayed;
}

// Both account paths lead here. The flag keeps a second call from adding the handlers again.
void FirebaseUtil::InitializeMessage() {
    if (State().initialized) {
        return;
    }
    cloud::CloudMessaging::AddTokenReceived(&FirebaseUtil::OnTokenReceived);
    cloud::CloudMessaging::AddMessageReceived(&FirebaseUtil::OnMessageReceived);
    State().initialized = true;
    Debuger::Log(kTag, "push handlers registered");
}

bool FirebaseUtil::IsMessageInitialized() {
    return State().initialized;
}

void FirebaseUtil::OnTokenReceived(const cloud::TokenReceivedEventArgs& token) {
    // The push token has a value of its own: the sign-in token stays for the next sign-in.
    OvraConfig::OVRA_PUSH_TOKEN(token.Token);
    // Both copies are written before the upload is sent, so a request that reads either one finds
    // the new token.
    engine::PlayerPrefs::SetString("deviceToken", token.Token);
    Debuger::Log(kTag, "push registration token received: uploading the device record");
    std::make_shared<Ovra::DeviceInfoUploadRequest>()->Send();
}

// Keeps the last "serverParams" in the shared state, then reports an opened push. The report may
// thus carry parameters from an earlier message, or an empty optional if none has come yet.
void FirebaseUtil::OnMessageReceived(const cloud::MessageReceivedEventArgs& message) {
    const auto& data = message.Message.Data;
    if (auto it = data.find("serverParams"); it != data.end()) {
        State().serverParams = it->second;
        Debuger::Log(kTag, "push message serverParams: " + it->second);
    }
    // A std::exception from building or sending the report ends here as a log line and does not
    // reach the SDK that called the handler.
    try {
        if (message.Message.NotificationOpened) {
            engine::Debug::Log("U OPEN THE PUSH!!!");
            std::make_shared<Ovra::DeviceReceiveOpenRequest>(State().serverParams,
                                                             Ovra::EventType::DeviceOpen)
                ->Send();
        } else {
            engine::Debug::Log("U RECEVIED THE PUSH!!!");
        }
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("EXCEPTION - Firebase Message Notification: ") + e.what());
    }
}

std::optional<std::string> FirebaseUtil::ServerParams() {
    return State().serverParams;
}

// ---- crash reports -------------------------------------------------------------------------

void FirebaseUtil::InitCrashlytics() {
    // Runs ahead of the account branch in InitializeFirebaseComp, so a first start without an
    // account turns collection on too.
    cloud::Crashlytics::SetCrashlyticsCollectionEnabled(true);
}

void FirebaseUtil::SetUserID(const std::string& userID) {
    cloud::Crashlytics::SetUserId(userID);
}

void FirebaseUtil::SetCustomData(const std::string& key, const std::string& value) {
    cloud::Crashlytics::SetCustomKey(key, value);
}

void FirebaseUtil::LogMessage(const std::string& message) {
    cloud::Crashlytics::Log(message);
}

void FirebaseUtil::LogException(const std::string& exception) {
    cloud::Crashlytics::LogException(exception);
}

}  // namespace ZorviFramework
