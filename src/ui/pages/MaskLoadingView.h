#pragma once
// A full-screen mask that dims the screen, blocks taps and shows a loading ring. No behaviour
// of its own; nothing in the game shows it yet.

#include "ui/framework/UIPage.h"

class MaskLoadingView : public UIPage {
  public:
    MaskLoadingView() : UIPage(UIType::Mask, UIMode::DoNothing, UICollider::None) {
        uiPath = "UIPrefab/MaskLoadingView";
    }
};
