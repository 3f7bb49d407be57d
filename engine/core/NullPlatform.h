// A platform without a window: no events unless queued, a clock that moves only when told.
// For tests and tools.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Platform.h"

namespace engine {

class NullPlatform : public Platform {
  public:
    NullPlatform(int width = 1080, int height = 1920) : width_(width), height_(height) {}

    void PumpEvents(std::vector<PlatformEvent>& out) override {
        for (auto& e : queued_)
            out.push_back(std::move(e));
        queued_.clear();
    }
    double RealTimeSeconds() const override { return now_; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    bool Headless() const override { return true; }

    // Delivered with the next frame.
    void QueueEvent(PlatformEvent e) { queued_.push_back(std::move(e)); }
    void AdvanceRealTime(double seconds) { now_ += seconds; }
    void SetRealTime(double seconds) { now_ = seconds; }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

  private:
    std::vector<PlatformEvent> queued_;
    double now_ = 0;
    int width_, height_;
};

}  // namespace engine
