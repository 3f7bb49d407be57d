#pragma once
// One accepted pour, kept by the level controller so that it can be undone.

#include <cstdint>

#include "engine/core/Math.h"

struct RecordData {
    int32_t InitTube = 0;    // index of the pouring tube
    int32_t TargetTube = 0;  // index of the receiving tube
    int32_t MatchCount = 0;  // segments moved
    engine::Color Color;     // the colour moved
};
