#pragma once
// Wraps the real platform so that the script runner can add events (taps, typed text) that
// reach the game on the next frame exactly like the platform's own.
#include <memory>
#include <vector>

#include "engine/core/Platform.h"

class InjectingPlatform : public engine::Platform {
  public:
    explicit InjectingPlatform(std::unique_ptr<engine::Platform> inner)
        : inner_(std::move(inner)) {}

    void Inject(engine::PlatformEvent event) { pending_.push_back(std::move(event)); }

    void PumpEvents(std::vector<engine::PlatformEvent>& out) override {
        inner_->PumpEvents(out);
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    double RealTimeSeconds() const override { return inner_->RealTimeSeconds(); }
    int ScreenWidth() const override { return inner_->ScreenWidth(); }
    int ScreenHeight() const override { return inner_->ScreenHeight(); }
    bool Headless() const override { return inner_->Headless(); }
    engine::Platform& inner() { return *inner_; }

  private:
    std::unique_ptr<engine::Platform> inner_;
    std::vector<engine::PlatformEvent> pending_;
};
