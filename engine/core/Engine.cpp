/*
 * Builds the engine's parts around one platform, drives them frame by frame and takes them down in
 * a fixed order. Tick advances the clock first, so the later steps of a frame work from the same
 * delta times. It then hands the pumped events to the systems and steps the scene, web requests,
 * routines and tweens. Queued destroys are processed last, after the after-frame callbacks.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/NullPlatform.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"
#include "engine/platform/MessageBridge.h"
#include "engine/platform/WebRequestManager.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(std::unique_ptr<Platform> platform)
    : platform_(platform ? std::move(platform) : std::make_unique<NullPlatform>()) {
    if (current_)
        Debug::LogError("Engine: a second engine replaces the running one");
    current_ = this;
    realStart_ = platform_->RealTimeSeconds();
    lastReal_ = realStart_;
    clock_.realStart = realStart_;
    scene_ = std::make_unique<Scene>(*this);
    webRequests_ = std::make_unique<WebRequestManager>();
    tweens_ = std::make_unique<TweenManager>(clock_);
    routines_ = std::make_unique<RoutineScheduler>(clock_);
    messageBridge_ = std::make_unique<MessageBridge>();
    events_.reserve(16);
}

Engine::~Engine() {
    routines_->StopEverything();
    scene_->DestroyAll();
    // Code run by DestroyAll may start routines again, so they are stopped a second time while the
    // scene still exists.
    routines_->StopEverything();
    tweens_->Clear();
    systems_.clear();
    afterFrame_.clear();
    scene_.reset();
    webRequests_.reset();
    // A newer engine may have taken over current_; its pointer must be left alone.
    if (current_ == this)
        current_ = nullptr;
}

Engine* Engine::Current() {
    return current_;
}

FrameSystem* Engine::AddSystem(std::unique_ptr<FrameSystem> system) {
    if (!system)
        return nullptr;
    // Tick walks this list by index, so a system may add another from OnInput or OnRender; the new
    // one is called in that same pass.
    systems_.push_back(std::move(system));
    return systems_.back().get();
}

void Engine::AddAfterFrameCallback(std::function<void()> callback) {
    if (callback)
        afterFrame_.push_back(std::move(callback));
}

void Engine::AdvanceClock() {
    // Wait out the rest of this frame's share of the target frame rate; the first frame has no
    // frame before it to keep apart from and is shown as soon as it is ready.
    if (clock_.frameCount > 0 && fixedDeltaTime_ <= 0 && clock_.targetFrameRate > 0 &&
        !platform_->Headless()) {
        double frame = 1.0 / clock_.targetFrameRate;
        double wait = lastReal_ + frame - platform_->RealTimeSeconds();
        // At a target of 50 frames per second, a call 5 ms after lastReal_ sleeps 15 ms. A wait
        // longer than one frame means the clock went backwards, and is skipped.
        if (wait > 0 && wait <= frame) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    double now = platform_->RealTimeSeconds();
    double unscaled;
    double scaled;
    if (fixedDeltaTime_ > 0) {
        unscaled = fixedDeltaTime_;
        scaled = fixedDeltaTime_ * clock_.timeScale;
    } else {
        unscaled = std::max(0.0, now - lastReal_);
        // Only scaled time is capped: with a maximum of 0.1 and timeScale 2, a 3-second stall
        // gives deltaTime 0.2 but unscaledDeltaTime 3.
        scaled = std::min(unscaled, clock_.maximumDeltaTime) * clock_.timeScale;
    }
    lastReal_ = now;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = unscaled;
    clock_.unscaledTime += unscaled;
    clock_.deltaTime = scaled;
    clock_.time += scaled;
    clock_.realtimeSinceStartup = now - realStart_;
}

void Engine::Tick() {
    current_ = this;
    AdvanceClock();

    // 1. events and native messages
    events_.clear();
    platform_->PumpEvents(events_);
    for (const PlatformEvent& e : events_) {
        if (e.type == PlatformEvent::Type::Quit)
            quitRequested_ = true;
    }
    messageBridge_->Deliver();

    // 2. input systems
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnInput(events_);

    // 3. Start, Update
    scene_->RunStart();
    scene_->RunUpdate();

    // 4. web requests, routines, tweens
    webRequests_->Update();
    routines_->ResumeFrame();
    tweens_->Update(clock_.deltaTime, clock_.unscaledDeltaTime);

    // 5. LateUpdate
    scene_->RunLateUpdate();

    // 6. render
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnRender();

    // 7. end of frame
    routines_->ResumeEndOfFrame();
    if (!afterFrame_.empty()) {
        // After the swap, a callback that adds another one fills afterFrame_, not the list being
        // iterated; the new one runs next frame.
        afterFrameBatch_.swap(afterFrame_);
        for (auto& cb : afterFrameBatch_)
            cb();
        afterFrameBatch_.clear();
    }
    scene_->ProcessDestroys();
}

}  // namespace engine
