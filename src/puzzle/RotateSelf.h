#pragma once
// A small component that keeps a decorative part of the game's templates turning.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class FieldReader;
}

// Turns about its own forward axis by `speed` degrees per second while its object is active.
class RotateSelf : public engine::Behaviour {
  public:
    void Deserialize(engine::FieldReader& r);
    float speed = 120;

  protected:
    void Update() override;
};
