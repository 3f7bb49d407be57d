#pragma once
// Wraps the real platform so that the script runner can add events (taps, typed text) that
// reach the game on the next frame exactly like the platform's own, and so that the executable
// can take some events (the fullscreen keys) for itself before the game sees them.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Platform.h"

class InjectingPlatform : public engine::Platform {
  public:
    explicit InjectingPlatform(std::unique_ptr<engine::Platform> inner)
        : inner_(std::move(inner)) {}

    void Inject(engine::PlatformEvent event) { pending_.push_back(std::move(event)); }
    // Called for every event, the platform's and injected ones; true keeps it from the game.
    void SetFilter(std::function<bool(const engine::PlatformEvent&)> filter) {
        filter_ = std::move(filter);
    }

    void PumpEvents(std::vector<engine::PlatformEvent>& out) override {
        const auto before = static_cast<std::ptrdiff_t>(out.size());
        inner_->PumpEvents(out);
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        if (filter_) {
            out.erase(std::remove_if(out.begin() + before, out.end(), filter_), out.end());
        }
    }
    double RealTimeSeconds() const override { return inner_->RealTimeSeconds(); }
    int ScreenWidth() const override { return inner_->ScreenWidth(); }
    int ScreenHeight() const override { return inner_->ScreenHeight(); }
    bool Headless() const override { return inner_->Headless(); }
    engine::Platform& inner() { return *inner_; }

  private:
    std::unique_ptr<engine::Platform> inner_;
    std::vector<engine::PlatformEvent> pending_;
    std::function<bool(const engine::PlatformEvent&)> filter_;
};
