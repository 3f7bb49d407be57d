#pragma once
// The console's floating open button: a tap opens the "Main" window.

#include "engine/core/Behaviour.h"

class CheatOpenButton : public engine::Behaviour {
  public:
    void Awake() override;
};
