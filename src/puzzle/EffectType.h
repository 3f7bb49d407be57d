#pragma once
// The effects the game can play, by the resource each one loads.

#include <cstdint>

enum class EffectType : int32_t {
    Win = 0,
    WaterFull = 1,
};
