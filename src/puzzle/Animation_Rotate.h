#pragma once
// A small component that keeps a decorative part of the game's templates turning.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class FieldReader;
}

// Turns about `RotateAxis` by -`RotateSpeed` degrees per second.
class Animation_Rotate : public engine::Behaviour {
  public:
    void Deserialize(engine::FieldReader& r);
    engine::Vector3 RotateAxis{0, 0, 1};
    float RotateSpeed = 20;

  protected:
    void Update() override;
};
