// Anything with an alpha that a fade tween can drive (interface graphics, canvas groups).
#pragma once

namespace engine {

class IFadeTarget {
  public:
    virtual ~IFadeTarget() = default;
    virtual float GetFadeAlpha() const = 0;
    virtual void SetFadeAlpha(float alpha) = 0;
};

}  // namespace engine
