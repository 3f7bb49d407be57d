#pragma once
// A tube's hover highlight: while a mouse pointer is over the tube (in a window), it lights up,
// as a button's colour does under the pointer. The images "HoverBack" (a soft white halo
// behind the tube, up to HaloAlpha) and "HoverGlass" (a second, brighter outline) fade in and
// out in FadeSeconds with a sine ease. A finger on a phone shows none: its press is the tap.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class FieldReader;
class Image;
}  // namespace engine

class TubeHover : public engine::Behaviour,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler {
  public:
    void Deserialize(engine::FieldReader& r);

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    // A mouse pointer is over the tube.
    bool IsHovered() const { return hovered_; }
    // How far the highlight has come in, 0 to 1.
    float Level() const { return level_; }

    engine::Handle<engine::Image> HoverBack;
    engine::Handle<engine::Image> HoverGlass;
    float FadeSeconds = 0.15f;
    float HaloAlpha = 0.35f;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Apply();

    bool hovered_ = false;
    float level_ = 0;
};
