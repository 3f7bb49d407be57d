#pragma once
// The full-screen backdrop behind every other page (deep indigo to sea blue with a few faint
// bubbles): shown once by the launch sequence and never closed. No behaviour of its own.

#include "ui/framework/UIPage.h"

class BackgroundView : public UIPage {
  public:
    BackgroundView() : UIPage(UIType::Normal, UIMode::DoNothing, UICollider::None) {
        uiPath = "UIPrefab/BackgroundView";
    }
};
