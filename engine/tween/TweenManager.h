// Owns the engine's tweens and advances them once per frame (frame step 4).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
  public:
    explicit TweenManager(const FrameClock& clock) : clock_(clock) {}
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Registers a new tween; it starts advancing in the next frame.
    TweenPtr Add(TweenPtr tween);
    void Update(double deltaTime, double unscaledDeltaTime);

    // Kill every tween of the target / with the id; returns how many were killed. An empty id
    // matches nothing.
    int Kill(const Object* target, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    std::size_t activeCount() const;
    void Clear();

  private:
    void Compact();
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> killBatch_;
    const FrameClock& clock_;
    int depth_ = 0;
};

}  // namespace engine
