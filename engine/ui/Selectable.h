#pragma once
// Base of the pressable controls: interactable flag (also switched off by canvas groups above
// it), colour tint of a target graphic for the normal, highlighted, pressed and disabled
// states.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag and every canvas group above allow interaction.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic);
    Handle<Graphic>& targetGraphicHandle() { return targetGraphic_; }  // for template references

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows changes of canvas groups above (cheap: one walk up the hierarchy).
    void Update() override;
    void DoStateTransition(SelectionState state, bool instant);
    void Evaluate(bool instant);

  private:
    bool interactable_ = true;
    ColorBlock colors_;
    Handle<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownValid_ = false;
};

}  // namespace engine
