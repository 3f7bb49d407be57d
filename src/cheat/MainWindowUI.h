#pragma once
// The console's "Main" window, drawn by the developer overlay: category buttons in a row
// (the chosen one light), then one striped row per task with its controls. Fits the screen:
// the upper part of a portrait screen, the right part of a landscape one.

#include "cheat/CheatWindowUIBase.h"

class MainWindowUI : public CheatWindowUIBase {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Immediate-mode drawing of one frame (called by the overlay while the window is open).
    void Draw();

  private:
    void DrawControl(const CheatObject& obj, CheatControl& control, int id);
    bool _registered = false;
};
