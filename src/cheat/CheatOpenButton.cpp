/*
 * Wires the button on the same object to show the main window, first removing listeners added at
 * run time.
 */
#include "cheat/CheatOpenButton.h"

#include "cheat/CheatController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void CheatOpenButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener([] { CheatController::Instance().ShowMainWindow(); });
    }
}
