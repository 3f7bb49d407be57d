#pragma once

#include <cstdint>

namespace levelgen {

// SplitMix64: small, fast and the same on every platform, so a seed always gives the same
// levels (the standard distributions may differ between standard libraries).
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound), bound > 0.
    uint32_t below(uint32_t bound) {
        return static_cast<uint32_t>(((next() >> 32) * static_cast<uint64_t>(bound)) >> 32);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // A seed for an independent stream, e.g. one per level.
    static uint64_t derive(uint64_t seed, uint64_t stream) {
        Random r(seed ^ (stream * 0xd1b54a32d192ed03ULL));
        r.next();
        return r.next();
    }

  private:
    uint64_t state_;
};

}  // namespace levelgen
