/*
 * Plays the SDK's behaviour in memory and writes activations and events to the outbox, directly in
 * the calling thread. Init must complete before ActivateApp records anything, whereas LogAppEvent
 * writes at any time and notes the initialised flag in the line.
 */
#include "sdk/social/SocialSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "sdk/outbox/Outbox.h"

namespace social {

namespace {

void Write(nlohmann::json line) {
    outbox::Append(outbox::DefaultPath("social"), std::move(line));
}

}  // namespace

SocialSdk& SocialSdk::Instance() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(InitCallback onInitComplete, HideCallback onHideUnity) {
    ++inits_;
    // Stored before completion, so Cover can already reach it while initialisation is pending.
    onHide_ = std::move(onHideUnity);
    auto complete = [this, onInitComplete = std::move(onInitComplete)] {
        // The outcome is read when completion runs, not when Init is called. A failure does not
        // undo an earlier success, and onInitComplete runs in both cases.
        initialized_ = initialized_ || initSucceeds_;
        if (onInitComplete)
            onInitComplete();
    };
    if (engine::Engine* eng = engine::Engine::Current())
        eng->AddAfterFrameCallback(std::move(complete));
    else
        complete();
}

void SocialSdk::ActivateApp() {
    if (initialized_)
        Write({{"kind", "activate_app"}});
}

void SocialSdk::SetAdvertiserIDCollectionEnabled(bool enabled) {
    advertiserId_ = enabled;
}

void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled) {
    autoLog_ = enabled;
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const Parameters& parameters) {
    nlohmann::json params = nlohmann::json::object();
    // Each value keeps its own JSON type (string, integer or floating point); when a key repeats,
    // the last value wins.
    for (const auto& [key, value] : parameters)
        std::visit([&](const auto& v) { params[key] = v; }, value);
    nlohmann::json line = {{"kind", "app_event"},
                           {"name", name},
                           {"initialized", initialized_},
                           {"params", std::move(params)}};
    if (valueToSum)
        line["value_to_sum"] = *valueToSum;
    Write(std::move(line));
}

bool SocialSdk::Cover(bool isGameShown) {
    if (!onHide_)
        return false;
    // Calling a copy lets the callback run Init or Reset, which replace onHide_, without
    // destroying the function being executed.
    const HideCallback callback = onHide_;
    callback(isGameShown);
    return true;
}

}  // namespace social
