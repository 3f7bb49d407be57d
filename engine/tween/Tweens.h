// Starting and killing tweens of the running engine.
//
//   DOMove / DOLocalMove / DOAnchorPos (+X/Y)   position (world, local, anchored)
//   DORotate / DOLocalRotate                    Euler angles, shortest way per axis by default
//   DOScale                                     local scale
//   DOFade                                      alpha of an IFadeTarget (graphics, groups)
//   DOSizeDelta                                 size delta of a RectTransform
//   Tweens::To(getter, setter, end, d)          any float / Vector2 / Vector3 / Color
//   Tweens::Float(from, to, d, setter)          a number from a to b
//   Tweens::Kill(target) / Kill(id) / KillAll() / IsTweening(target)
//
// Every DO function targets its object (Kill(target) finds it; a destroyed target ends the
// tween silently). The default ease is OutQuad. Without a running engine the functions return
// an inert tween and log an error.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/IFadeTarget.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class RotateMode { Fast, FastBeyond360 };

TweenPtr DOMove(Transform* t, const Vector3& end, float duration);
TweenPtr DOMoveX(Transform* t, float end, float duration);
TweenPtr DOMoveY(Transform* t, float end, float duration);
TweenPtr DOLocalMove(Transform* t, const Vector3& end, float duration);
TweenPtr DOLocalMoveX(Transform* t, float end, float duration);
TweenPtr DOLocalMoveY(Transform* t, float end, float duration);
TweenPtr DOAnchorPos(RectTransform* t, const Vector2& end, float duration);
TweenPtr DOAnchorPosX(RectTransform* t, float end, float duration);
TweenPtr DOAnchorPosY(RectTransform* t, float end, float duration);
TweenPtr DOSizeDelta(RectTransform* t, const Vector2& end, float duration);
TweenPtr DORotate(Transform* t, const Vector3& endEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Transform* t, const Vector3& endEuler, float duration,
                       RotateMode mode = RotateMode::Fast);
TweenPtr DOScale(Transform* t, const Vector3& end, float duration);
TweenPtr DOScale(Transform* t, float end, float duration);
TweenPtr DOFade(IFadeTarget* target, float endAlpha, float duration);

class Tweens {
  public:
    static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration);
    static TweenPtr To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                       Vector2 end, float duration);
    static TweenPtr To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 end, float duration);
    static TweenPtr To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration);
    static TweenPtr Float(float from, float to, float duration, std::function<void(float)> setter);

    static int Kill(const Object* target, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static int playingCount();
};

}  // namespace engine
