/*
 * Turns pointer events, the interactable flag and canvas groups into one selection state and shows
 * that state as a tint on the target graphic. Event handlers and setters change a flag and then
 * call Evaluate, which derives the state afresh and passes it to DoStateTransition. That method
 * remembers the state shown, so repeated evaluations do not restart a fade.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::Awake() {
    // A graphic assigned before this call is kept; the one on the same object is only a fallback.
    if (!targetGraphic_) {
        targetGraphic_ = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    Evaluate(true);
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    // Called directly because Evaluate does nothing unless the component is active and enabled.
    DoStateTransition(SelectionState::Normal, true);
    shownValid_ = false;
}

void Selectable::Update() {
    // A canvas group above can change without any call to this object, so the state is compared
    // here as well.
    if (currentSelectionState() != shown_) {
        Evaluate(false);
    }
}

void Selectable::SetInteractable(bool on) {
    if (on != interactable_) {
        interactable_ = on;
        if (!on) {
            // Drops the press, so that switching the control on again does not bring it back as
            // pressed. The inside flag stays, so it can return highlighted.
            pointerDown_ = false;
        }
        Evaluate(false);
    }
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::GroupsAllowInteraction(transform());
}

void Selectable::SetColors(const ColorBlock& colors) {
    if (!(colors == colors_)) {
        colors_ = colors;
        // The state is the same as before, so only an instant transition gets past the early
        // return and applies the new colours.
        Evaluate(true);
    }
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    Evaluate(true);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order sets the priority: disabled hides a press, and a press hides the highlight.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_) {
        return SelectionState::Pressed;
    }
    if (pointerInside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Evaluate(bool instant) {
    if (gameObject() == nullptr || !isActiveAndEnabled()) {
        return;
    }
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (shownValid_ && state == shown_ && !instant) {
        return;
    }
    // Recorded even when no tint is applied; otherwise Update would see a difference in every
    // frame.
    shown_ = state;
    shownValid_ = true;
    if (transition != Transition::ColorTint) {
        return;
    }
    Graphic* g = targetGraphic_.get();
    if (g == nullptr) {
        return;
    }
    Color c = colors_.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    // The multiplier scales alpha along with the colour channels.
    const float m = colors_.colorMultiplier;
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : colors_.fadeDuration,
                      true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    pointerDown_ = true;
    Evaluate(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    // With the pointer still inside, the state falls back to highlighted, otherwise to normal.
    pointerDown_ = false;
    Evaluate(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    Evaluate(false);
}

}  // namespace engine
