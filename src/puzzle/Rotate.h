#pragma once
// A small component that keeps a decorative part of the game's templates turning.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class FieldReader;
}

// Turns about the y axis by 100 degrees per second, from where it started.
class Rotate : public engine::Behaviour {
  public:
    void Deserialize(engine::FieldReader& r);
    engine::Quaternion startRotation;
    float yAngle = 0;

  protected:
    void Awake() override;
    void Update() override;
};
