/*
 * Turns pointer enter and exit into a timed fade of two images. The events only set a flag; Update
 * moves a linear level towards it, and Apply turns that level into each image's alpha.
 */
#include "puzzle/TubeHover.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Time.h"
#include "engine/resources/FieldReader.h"
#include "engine/ui/Image.h"

void TubeHover::Deserialize(engine::FieldReader& r) {
    r.ReadRef("HoverBack", HoverBack);
    r.ReadRef("HoverGlass", HoverGlass);
    r.ReadOptional("FadeSeconds", FadeSeconds);
    r.ReadOptional("HaloAlpha", HaloAlpha);
}

void TubeHover::Awake() {
    Apply();
}

void TubeHover::OnPointerEnter(engine::PointerEventData& eventData) {
    // A finger (pointer id 0 and up) enters only while it presses: no highlight for it.
    if (eventData.pointerId < 0) {
        hovered_ = true;
    }
}

void TubeHover::OnPointerExit(engine::PointerEventData& /*eventData*/) {
    hovered_ = false;
}

// Drops the highlight at once instead of fading, so the tube starts unlit when enabled again.
void TubeHover::OnDisable() {
    hovered_ = false;
    level_ = 0;
    Apply();
}

void TubeHover::Update() {
    const float target = hovered_ ? 1.0f : 0.0f;
    // The exact comparison is sound because the clamping below ends on exactly 0 or 1.
    if (level_ == target) {
        return;
    }
    // With a 0.15 s fade, a 0.03 s frame moves the level by 0.2; a FadeSeconds of zero or less
    // completes it in one step.
    const float step = FadeSeconds > 0 ? engine::Time::unscaledDeltaTime() / FadeSeconds : 1.0f;
    level_ = hovered_ ? std::min(1.0f, level_ + step) : std::max(0.0f, level_ - step);
    Apply();
}

void TubeHover::Apply() {
    // Sine ease in and out over the fade.
    const float shown = 0.5f - 0.5f * std::cos(level_ * 3.14159265f);
    // At level 0.5 `shown` is 0.5, giving the halo alpha 0.175.
    const std::pair<engine::Image*, float> parts[] = {{HoverBack.get(), HaloAlpha},
                                                      {HoverGlass.get(), 1.0f}};
    for (const auto& [image, alpha] : parts) {
        if (image == nullptr) {
            continue;
        }
        engine::Color c = image->color();
        if (c.a != shown * alpha) {
            c.a = shown * alpha;
            image->SetColor(c);
        }
        image->SetEnabled(shown > 0);  // nothing extra is drawn at rest
    }
}
