#pragma once
// The full-screen backdrop behind every other page (deep indigo to sea blue, a soft glow at the
// bottom and a few faint bubbles): shown once by the launch sequence and never closed. It is
// drawn from vertex colours (BackdropGradient) on an object the page builds itself on its first
// show, so that no screen-sized picture has to be decoded at start-up. No behaviour of its own.

#include "ui/framework/UIPage.h"

class BackgroundView : public UIPage {
  public:
    BackgroundView();

    void Active() override;

  private:
    void Build();
};
