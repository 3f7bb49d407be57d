#pragma once
// The platform of a run without a window or sound device: a fixed screen size, the real
// monotonic clock, and events only from whoever drives the run (the script runner injects
// taps and typed text, which reach the event system on the next frame).
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
  public:
    HeadlessPlatform(int width, int height);

    void PumpEvents(std::vector<PlatformEvent>& out) override;
    double RealTimeSeconds() const override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    bool Headless() const override { return true; }

    void Inject(PlatformEvent event) { pending_.push_back(std::move(event)); }
    bool hasPendingEvents() const { return !pending_.empty(); }
    void Resize(int width, int height);

  private:
    int width_, height_;
    std::vector<PlatformEvent> pending_;
};

}  // namespace engine
