// One running tween. Created by the DO... functions and Tweens::To / Tweens::Float (see
// Tweens.h), owned by the engine's TweenManager and shared with the caller, who may keep the
// pointer: after the tween has ended or been killed it is inert (IsActive() false).
//
//   DOLocalMove(t, {0, 30, 0}, 0.3f)->SetEase(Ease::InSine)->SetDelay(0.1f)->OnComplete([] {});
//
// A tween starts in the frame after it was created (after its delay): it then reads its start
// value, calls OnStart, and from then on advances by the frame's game time (or unscaled time
// with SetUpdate(true)), calling OnUpdate after each step and OnComplete when it reaches its
// end. A tween whose target object is destroyed is killed without callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;

    TweenPtr SetEase(Ease ease);
    TweenPtr SetDelay(float seconds);
    // An empty id is no id: Tweens::Kill("") kills nothing.
    TweenPtr SetId(std::string id);
    TweenPtr SetTarget(Object* target);
    // true: advance by unscaled time (runs on while timeScale is 0).
    TweenPtr SetUpdate(bool independentUpdate);
    // loops < 0: forever. Each loop lasts the duration; OnComplete after the last one.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr OnStart(TweenCallback cb);
    TweenPtr OnUpdate(TweenCallback cb);
    TweenPtr OnComplete(TweenCallback cb);
    TweenPtr OnKill(TweenCallback cb);

    // Stops the tween where it is; with complete, it first jumps to its end value and calls
    // OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_ && started_; }
    bool IsComplete() const { return completed_; }
    float Duration() const { return duration_; }
    float Elapsed() const { return static_cast<float>(elapsed_); }
    Ease ease() const { return ease_; }
    const std::string& id() const { return id_; }
    const Object* targetKey() const { return targetKey_; }

    // Driven by the TweenManager.
    void Advance(double gameDelta, double unscaledDelta, long frame);
    long createdFrame = 0;

  protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Reads the start value from the target.
    virtual void Startup() = 0;
    // Applies the eased progress (0 = start value, 1 = end value; may overshoot).
    virtual void Apply(float eased) = 0;

  private:
    void Finish(bool callComplete);
    bool TargetGone() const;

    float duration_;
    float delay_ = 0;
    Ease ease_ = kDefaultEase;
    std::string id_;
    const Object* targetKey_ = nullptr;
    Handle<Object> target_;
    bool hasTarget_ = false;
    bool independent_ = false;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    int loopsDone_ = 0;
    TweenCallback onStart_, onUpdate_, onComplete_, onKill_;
    double delayElapsed_ = 0;
    double elapsed_ = 0;
    bool started_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool completed_ = false;
};

// A tween between two values of T, read and written through functions.
template <class T>
class ValueTween : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Lerp = T (*)(const T&, const T&, float);

    // With a getter the start value is read when the tween starts; otherwise `from` is used.
    ValueTween(Getter getter, Setter setter, T from, T to, float duration, Lerp lerp)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          from_(from),
          to_(to),
          lerp_(lerp) {}

  protected:
    void Startup() override {
        if (getter_)
            from_ = getter_();
    }
    void Apply(float eased) override {
        if (setter_)
            setter_(lerp_(from_, to_, eased));
    }

  private:
    Getter getter_;
    Setter setter_;
    T from_, to_;
    Lerp lerp_;
};

}  // namespace engine
