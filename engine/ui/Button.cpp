/*
 * Passes left clicks on to Press, which invokes onClick only while the button is active, enabled
 * and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick_.Invoke();
}

}  // namespace engine
