#pragma once
// Shape of the wavy liquid surface that a segment draws while its wave is open.

#include <cmath>
#include <cstdint>

struct WaveSetting {
    int32_t TriangleNum = 10;  // columns across the surface
    float Amplitude = 10;
    float Period = 1;
    float WaveLength = 2;
    float PointConcetration = 3;

    // The wave a segment uses when it is given none.
    static WaveSetting Default() { return WaveSetting{}; }

    // Height of the surface above the segment's top at column edge `column`, at time `t`
    // seconds.
    float SurfaceOffset(int column, float t) const {
        constexpr float TwoPi = 6.28318530717958647692f;
        return Amplitude * std::sin(TwoPi * (t / Period - static_cast<float>(column) /
                                                              (PointConcetration * WaveLength)));
    }

    bool operator==(const WaveSetting&) const = default;
};
