/*
 * Moves a tween from its delay through its loops to its end. Each Advance adds the frame's time,
 * turns it into progress, eases that and hands it to the subclass's Apply; Kill can cut this
 * short. Both ways out go through Finish, which runs the closing callbacks once. The setters
 * return shared_from_this(), so a tween must already be held by a shared_ptr.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease == Ease::Unset ? kDefaultEase : ease;
    return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    return shared_from_this();
}
TweenPtr Tween::SetId(std::string id) {
    id_ = std::move(id);
    return shared_from_this();
}
TweenPtr Tween::SetTarget(Object* target) {
    // The raw address serves only for comparison, while the handle tells whether the object still
    // exists. hasTarget_ keeps a tween without a target from looking like one whose target has
    // gone.
    targetKey_ = target;
    target_ = target;
    hasTarget_ = target != nullptr;
    return shared_from_this();
}
TweenPtr Tween::SetUpdate(bool independentUpdate) {
    independent_ = independentUpdate;
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return shared_from_this();
}
TweenPtr Tween::OnStart(TweenCallback cb) {
    onStart_ = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(TweenCallback cb) {
    onUpdate_ = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnComplete(TweenCallback cb) {
    onComplete_ = std::move(cb);
    return shared_from_this();
}
TweenPtr Tween::OnKill(TweenCallback cb) {
    onKill_ = std::move(cb);
    return shared_from_this();
}

bool Tween::TargetGone() const {
    return hasTarget_ && !target_;
}

void Tween::Kill(bool complete) {
    if (killed_)
        return;
    if (complete && !TargetGone()) {
        auto keep = shared_from_this();  // a callback may drop the last outside reference
        // Killed during its delay, the tween has not read its start value yet, and Apply needs it.
        if (!started_) {
            started_ = true;
            Startup();
        }
        // A Yoyo with an even count ends where it began: 2 loops go there and back, so the end
        // value is 0; 3 loops end at 1.
        bool backward = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        Apply(backward ? 0.0f : 1.0f);
        completed_ = true;
        Finish(true);
        return;
    }
    Finish(false);
}

void Tween::Finish(bool callComplete) {
    if (killed_)
        return;
    // Set before the callbacks run, so a Kill made from inside one returns at once.
    killed_ = true;
    // Move the callbacks out first: they may capture the objects that hold this tween.
    TweenCallback complete = std::move(onComplete_);
    TweenCallback kill = std::move(onKill_);
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    if (callComplete && complete)
        complete();
    if (kill)
        kill();
}

void Tween::Advance(double gameDelta, double unscaledDelta, long frame) {
    if (killed_ || paused_ || frame <= createdFrame)
        return;
    if (TargetGone()) {
        Finish(false);
        return;
    }
    double step = independent_ ? unscaledDelta : gameDelta;
    constexpr double kEps = 1e-9;
    if (!started_) {
        delayElapsed_ += step;
        if (delayElapsed_ + kEps < delay_)
            return;
        // Time beyond the delay counts towards the movement: with a delay of 0.1 and steps of
        // 0.04, the third step starts the tween with 0.02 left over.
        step = std::max(0.0, delayElapsed_ - delay_);
        started_ = true;
        Startup();
        if (onStart_)
            onStart_();
        if (killed_)
            return;
    }
    auto keep = shared_from_this();
    elapsed_ += step;
    bool last = false;
    float progress;
    if (duration_ <= 0) {
        progress = 1;
        last = true;
        loopsDone_ = loops_ < 0 ? loopsDone_ : loops_;
    } else {
        // Whole loops completed in this step.
        while (elapsed_ + kEps >= duration_ && (loops_ < 0 || loopsDone_ < loops_)) {
            // The last loop is not counted yet, so loopsDone_ still gives its direction below.
            // With duration 0.5, 3 loops and elapsed 1.2, two loops are taken off, leaving 0.2 and
            // progress 0.4.
            if (loops_ >= 0 && loopsDone_ + 1 >= loops_) {
                last = true;
                break;
            }
            elapsed_ -= duration_;
            if (elapsed_ < 0)
                elapsed_ = 0;
            ++loopsDone_;
        }
        progress = last ? 1.0f : static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    }
    float eased = EaseEvaluate(ease_, progress);
    bool backward = loopType_ == LoopType::Yoyo && (loopsDone_ % 2 == 1);
    Apply(backward ? 1.0f - eased : eased);
    if (onUpdate_)
        onUpdate_();
    // onUpdate_ may have killed the tween, and then Finish has already run.
    if (last && !killed_) {
        completed_ = true;
        if (loops_ > 0)
            loopsDone_ = loops_;
        Finish(true);
    }
}

}  // namespace engine
