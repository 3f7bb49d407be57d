/*
 * Hands injected events over once per pump and keeps the screen at least 1 x 1.
 */
#include "engine/backend/headless/HeadlessPlatform.h"

#include <algorithm>
#include <chrono>

namespace engine {

HeadlessPlatform::HeadlessPlatform(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {}

void HeadlessPlatform::PumpEvents(std::vector<PlatformEvent>& out) {
    // Appended, so events already in the caller's list stay ahead.
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

double HeadlessPlatform::RealTimeSeconds() const {
    using clock = std::chrono::steady_clock;
    // The clock's starting point is arbitrary; only differences between readings mean anything.
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void HeadlessPlatform::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace engine
