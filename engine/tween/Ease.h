// Easing curves for tweens. The numbering follows the common tweening libraries, so a value
// stored in a template means the same curve. OutQuad is the default of a new tween.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (Unset means the default ease).
float EaseEvaluate(Ease ease, float t);
// "Linear", "InOutSine" ... (the enumerator names); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
