#pragma once
// A pressable control: a click (press and release on it, no drag in between) while it is
// interactable runs onClick.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    using ButtonClickedEvent = UIEvent<>;

    ButtonClickedEvent& onClick() { return onClick_; }
    void OnPointerClick(PointerEventData& eventData) override;
    // Runs onClick as a click would (nothing while not interactable or inactive).
    void Press();

  private:
    ButtonClickedEvent onClick_;
};

}  // namespace engine
