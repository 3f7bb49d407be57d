// The engine: owns the scene, the clock, routines, tweens, web requests, the message bridge,
// the frame systems and the platform, and runs one frame per Tick() in this order:
//   1. platform events; queued message-bridge messages are delivered
//   2. FrameSystem::OnInput for every system
//   3. Start for new behaviours, then Update
//   4. web requests advance; routines resume; tweens advance
//   5. LateUpdate
//   6. FrameSystem::OnRender for every system
//   7. end-of-frame routines, after-frame callbacks, deferred destroys
// One engine runs per process at a time; it is Engine::Current() while it exists.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class RoutineScheduler;
class TweenManager;
class WebRequestManager;
class MessageBridge;

class Engine {
  public:
    // Without a platform, a NullPlatform is used.
    explicit Engine(std::unique_ptr<Platform> platform = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    void Tick();

    // dt > 0: every frame advances game time by dt x timeScale and unscaled time by dt (runs
    // are deterministic). dt <= 0: the platform clock drives time, and on a platform with a
    // window each Tick first waits out the rest of the target frame rate's frame.
    void SetFixedDeltaTime(double dt) { fixedDeltaTime_ = dt; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }

    Scene& scene() { return *scene_; }
    Platform& platform() { return *platform_; }
    const Platform& platform() const { return *platform_; }
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    WebRequestManager& webRequests() { return *webRequests_; }
    MessageBridge& messageBridge() { return *messageBridge_; }

    // Systems are called in the order they were added; the engine owns them.
    FrameSystem* AddSystem(std::unique_ptr<FrameSystem> system);
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get()))
                return t;
        }
        return nullptr;
    }

    // Runs once, in step 7 of the current frame (before the deferred destroys).
    void AddAfterFrameCallback(std::function<void()> callback);

    // The events of the current frame (as pumped in step 1).
    const std::vector<PlatformEvent>& events() const { return events_; }
    // Set by a Quit event or RequestQuit(); the program's loop ends when it sees it.
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

  private:
    void AdvanceClock();

    static Engine* current_;
    std::unique_ptr<Platform> platform_;
    FrameClock clock_;
    double fixedDeltaTime_ = 0;
    double realStart_ = 0;
    double lastReal_ = 0;
    bool quitRequested_ = false;
    std::vector<PlatformEvent> events_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::vector<std::function<void()>> afterFrame_;
    std::vector<std::function<void()>> afterFrameBatch_;
    // Declared so that routines and tweens go before the scene they refer to.
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<WebRequestManager> webRequests_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<MessageBridge> messageBridge_;
};

}  // namespace engine
