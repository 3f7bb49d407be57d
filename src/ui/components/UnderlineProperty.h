#pragma once
// One underline of an UnderLineText: colour, position (z always 0), size in pixels and pivot.

#include "engine/core/Math.h"

struct UnderlineProperty {
    engine::Color _color;
    engine::Vector3 _position;
    float _width = 0;
    float _height = 0;
    engine::Vector2 _privot;
};
