/*
 * Starts the social SDK and stops game time while the SDK covers the game. StartService activates
 * an SDK that is already initialised, or else calls Init, whose callbacks lead to InitCallback and
 * OnHideGame. Each stop starts a time-limit routine, which checks clockStopped_ and cover_ before
 * it restarts the clock.
 */
#include "services/FBService.h"

#include "diagnostics/Debuger.h"
#include "engine/core/Time.h"
#include "sdk/social/SocialSdk.h"

namespace ZorviFramework {

namespace {

social::SocialSdk& Sdk() {
    return social::SocialSdk::Instance();
}

}  // namespace

void FBService::StartService() {
    // A start while a cover still holds the clock (a restart of the service) lets it go.
    if (clockStopped_) {
        StartClock("the service starts again");
    }
    if (Sdk().IsInitialized()) {
        Sdk().ActivateApp();
        return;
    }
    Sdk().Init(
        [] {
            if (FBService::InstanceExists())
                FBService::Instance()->InitCallback();
        },
        [](bool isGameShown) {
            if (FBService* service = FBService::Instance())
                service->OnHideGame(isGameShown);
        });
}

void FBService::InitCallback() {
    if (!Sdk().IsInitialized()) {
        return;
    }
    Sdk().ActivateApp();
    Sdk().SetAdvertiserIDCollectionEnabled(true);
    Sdk().SetAutoLogAppEventsEnabled(true);
}

void FBService::OnHideGame(bool isGameShown) {
    // Counting both reports makes older limits stale: hide, show, hide gives 1, 2, 3, so the limit
    // started with 1 does nothing.
    ++cover_;
    if (isGameShown) {
        clockStopped_ = false;
        engine::Time::SetTimeScale(1);
        return;
    }
    engine::Time::SetTimeScale(0);
    clockStopped_ = true;
    StartCoroutine(CoverTimeLimit(cover_));
}

engine::Routine FBService::CoverTimeLimit(int cover) {
    // Waits in real time, since scaled time stands still at scale 0.
    co_await engine::RealSeconds{cfg_CoverTimeLimit};
    if (cover == cover_ && clockStopped_) {
        StartClock("the social SDK did not uncover the game in time");
    }
}

void FBService::StartClock(const char* why) {
    Debuger::LogWarning(std::string("[FBService] game clock started again: ") + why);
    clockStopped_ = false;
    engine::Time::SetTimeScale(1);
}

void FBService::OnDestroy() {
    // The time scale is global and would otherwise stay 0 without this component.
    if (clockStopped_) {
        StartClock("the service goes away");
    }
}

}  // namespace ZorviFramework
