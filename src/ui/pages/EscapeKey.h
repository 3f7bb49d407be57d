#pragma once
// The desktop's Esc key (and a phone's back key, which arrives as the same key): it closes the
// page on top the way its own button would, or opens the pause page from the game screen.
//   rating dialog -> its close button; a tip -> closes at once; the tracking explanation and
//   the result page -> their Next button (their only way on); the pause page -> Play, back to
//   the game; the game screen -> its pause button (nothing on level 1, where it is hidden).
// The first scene carries it.

#include <string>

#include "engine/core/Behaviour.h"

class EscapeKey : public engine::Behaviour {
  public:
    static constexpr int Key = 27;  // SDLK_ESCAPE

    // Acts on the page on top as Esc does; the name of what it did ("" for nothing).
    static std::string Press();

  protected:
    void Update() override;
};
