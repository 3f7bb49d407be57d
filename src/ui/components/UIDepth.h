#pragma once
// Gives a fixed sorting order, when it starts: with `isUI` to the canvas on its own object
// (added when missing, its sorting overridden); otherwise to everything drawn at or below its
// object. Drawn things here are interface graphics, whose order comes from the canvas they
// belong to, so the second form overrides the sorting of every active canvas at or below the
// object.

#include <cstdint>

#include "engine/core/Behaviour.h"

class UIDepth : public engine::Behaviour {
  public:
    std::int32_t order = 0;
    bool isUI = true;

  protected:
    void Start() override;
};
