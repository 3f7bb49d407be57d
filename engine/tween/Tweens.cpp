/*
 * Builds tweens and hands them to the running engine's manager. The position, size, scale and fade
 * functions give Make a getter and a setter; Make builds a ValueTween and passes it to Register,
 * which sets the target and adds it. The rotate functions register a RotateTween directly. A null
 * target or a missing engine gives a killed tween instead of a null pointer. The accessors outlive
 * the starting call, so they hold handles to scene objects by value.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Takes const references because Make expects that function signature. Nothing clamps t, so an
// overshooting ease passes the end: 0 to 10 at t = 1.2 gives 12.
float LerpF(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
Vector2 LerpV2(const Vector2& a, const Vector2& b, float t) {
    return Vector2::LerpUnclamped(a, b, t);
}
Vector3 LerpV3(const Vector3& a, const Vector3& b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
// Also unclamped: a channel going from 0.5 to 1 at t = 1.2 comes out as 1.1.
Color LerpC(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Sets the target before the tween is added, so the manager has it from the beginning. A null
// target leaves the tween as it is.
TweenPtr Register(TweenPtr t, Object* target) {
    if (target)
        t->SetTarget(target);
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("Tween: no engine is running; the tween does nothing");
        // Killed but still returned, so the caller holds an object and not null.
        t->Kill();
        return t;
    }
    return e->tweens().Add(std::move(t));
}

// T is spelled out at each call, as in Make<float>, because it can't be deduced from a lambda
// passed as std::function.
template <class T>
TweenPtr Make(std::function<T()> get, std::function<void(const T&)> set, T end, float duration,
              T (*lerp)(const T&, const T&, float), Object* target) {
    // T{} only fills the slot of the start value, as callers supply a getter; Tweens::Float does
    // the reverse, with a null getter and a real start.
    auto t =
        std::make_shared<ValueTween<T>>(std::move(get), std::move(set), T{}, end, duration, lerp);
    return Register(std::move(t), target);
}

// A transform that is already gone gives an inert tween.
TweenPtr Inert(const char* what) {
    Debug::LogWarning(std::string("Tween: ") + what + " without a target");
    auto t = std::make_shared<ValueTween<float>>(nullptr, nullptr, 0.0f, 0.0f, 0.0f, LerpF);
    // It never goes through Register, so the manager doesn't hold it.
    t->Kill();
    return t;
}

// Rotation along Euler angles: the start is read when the tween starts; the change per axis is
// the shortest way (Fast) or the plain difference (FastBeyond360).
class RotateTween : public Tween {
  public:
    RotateTween(Transform* t, Vector3 end, float duration, RotateMode mode, bool local)
        : Tween(duration), t_(t), end_(end), mode_(mode), local_(local) {}

  protected:
    // Fixes start_ and change_ once, so Apply only has to scale the change. local_ picks the same
    // space for reading here and for writing there.
    void Startup() override {
        Transform* t = t_.get();
        if (!t)
            return;
        start_ = local_ ? t->localEulerAngles() : t->eulerAngles();
        for (int i = 0; i < 3; ++i) {
            float d = end_[i] - start_[i];
            if (mode_ == RotateMode::Fast) {
                // fmod keeps the sign and leaves d strictly between -360 and 360, so one
                // correction is enough to reach -180 to 180. From 350 to 10, -340 becomes 20 and
                // the axis turns forward through 360. In FastBeyond360 it stays -340, and 0 to 720
                // makes two full turns.
                d = std::fmod(d, 360.0f);
                if (d > 180)
                    d -= 360;
                if (d < -180)
                    d += 360;
            }
            change_[i] = d;
        }
    }
    void Apply(float eased) override {
        Transform* t = t_.get();
        if (!t)
            return;
        // Scales the angles first and builds the rotation afterwards, which preserves turns beyond
        // 360 degrees. Start 350 and change 20 give 360 at eased 0.5.
        Quaternion q = Quaternion::Euler(start_ + change_ * eased);
        if (local_) {
            t->SetLocalRotation(q);
        } else {
            t->SetRotation(q);
        }
    }

  private:
    Handle<Transform> t_;
    Vector3 end_, start_, change_;
    RotateMode mode_;
    bool local_;
};

}  // namespace

// Returns from the function that uses it, so it belongs before the pointer's first use. It expands
// to a bare if; keep it a statement of its own, or a following else would attach to it.
#define TINTORA_NEED(ptr, what) \
    if (!(ptr))                 \
    return Inert(what)

// The pattern for the functions below: each lambda owns a copy of the handle and tests it on every
// call. Once the transform is gone, the getter gives zero and the setter does nothing.
TweenPtr DOMove(Transform* t, const Vector3& end, float d) {
    TINTORA_NEED(t, "DOMove");
    Handle<Transform> h(t);
    return Make<Vector3>([h] { return h ? h->position() : Vector3{}; },
                         [h](const Vector3& v) {
                             if (h)
                                 h->SetPosition(v);
                         },
                         end, d, LerpV3, t);
}
TweenPtr DOMoveX(Transform* t, float end, float d) {
    TINTORA_NEED(t, "DOMoveX");
    Handle<Transform> h(t);
    return Make<float>([h] { return h ? h->position().x : 0.0f; },
                       [h](const float& v) {
                           if (!h)
                               return;
                           // Reads the position afresh at each step and replaces one component, so
                           // DOMoveX and DOMoveY can run together on one transform. A y remembered
                           // from the start would undo the other tween.
                           Vector3 p = h->position();
                           p.x = v;
                           h->SetPosition(p);
                       },
                       end, d, LerpF, t);
}
TweenPtr DOMoveY(Transform* t, float end, float d) {
    TINTORA_NEED(t, "DOMoveY");
    Handle<Transform> h(t);
    return Make<float>([h] { return h ? h->position().y : 0.0f; },
                       [h](const float& v) {
                           if (!h)
                               return;
                           Vector3 p = h->position();
                           p.y = v;
                           h->SetPosition(p);
                       },
                       end, d, LerpF, t);
}
TweenPtr DOLocalMove(Transform* t, const Vector3& end, float d) {
    TINTORA_NEED(t, "DOLocalMove");
    Handle<Transform> h(t);
    return Make<Vector3>([h] { return h ? h->localPosition() : Vector3{}; },
                         [h](const Vector3& v) {
                             if (h)
                                 h->SetLocalPosition(v);
                         },
                         end, d, LerpV3, t);
}
TweenPtr DOLocalMoveX(Transform* t, float end, float d) {
    TINTORA_NEED(t, "DOLocalMoveX");
    Handle<Transform> h(t);
    return Make<float>([h] { return h ? h->localPosition().x : 0.0f; },
                       [h](const float& v) {
                           if (!h)
                               return;
                           Vector3 p = h->localPosition();
                           p.x = v;
                           h->SetLocalPosition(p);
                       },
                       end, d, LerpF, t);
}
TweenPtr DOLocalMoveY(Transform* t, float end, float d) {
    TINTORA_NEED(t, "DOLocalMoveY");
    Handle<Transform> h(t);
    return Make<float>([h] { return h ? h->localPosition().y : 0.0f; },
                       [h](const float& v) {
                           if (!h)
                               return;
                           Vector3 p = h->localPosition();
                           p.y = v;
                           h->SetLocalPosition(p);
                       },
                       end, d, LerpF, t);
}
TweenPtr DOAnchorPos(RectTransform* t, const Vector2& end, float d) {
    TINTORA_NEED(t, "DOAnchorPos");
    Handle<RectTransform> h(t);
    return Make<Vector2>([h] { return h ? h->anchoredPosition() : Vector2{}; },
                         [h](const Vector2& v) {
                             if (h)
                                 h->SetAnchoredPosition(v);
                         },
                         end, d, LerpV2, t);
}
TweenPtr DOAnchorPosX(RectTransform* t, float end, float d) {
    TINTORA_NEED(t, "DOAnchorPosX");
    Handle<RectTransform> h(t);
    return Make<float>([h] { return h ? h->anchoredPosition().x : 0.0f; },
                       [h](const float& v) {
                           // Takes the current y for the same reason as the single-axis moves
                           // above.
                           if (h)
                               h->SetAnchoredPosition({v, h->anchoredPosition().y});
                       },
                       end, d, LerpF, t);
}
TweenPtr DOAnchorPosY(RectTransform* t, float end, float d) {
    TINTORA_NEED(t, "DOAnchorPosY");
    Handle<RectTransform> h(t);
    return Make<float>([h] { return h ? h->anchoredPosition().y : 0.0f; },
                       [h](const float& v) {
                           if (h)
                               h->SetAnchoredPosition({h->anchoredPosition().x, v});
                       },
                       end, d, LerpF, t);
}
TweenPtr DOSizeDelta(RectTransform* t, const Vector2& end, float d) {
    TINTORA_NEED(t, "DOSizeDelta");
    Handle<RectTransform> h(t);
    return Make<Vector2>([h] { return h ? h->sizeDelta() : Vector2{}; },
                         [h](const Vector2& v) {
                             if (h)
                                 h->SetSizeDelta(v);
                         },
                         end, d, LerpV2, t);
}
// Bypasses Make because the change per axis depends on the mode, which a start, an end and a lerp
// function don't carry. The final false means world rotation.
TweenPtr DORotate(Transform* t, const Vector3& end, float d, RotateMode mode) {
    TINTORA_NEED(t, "DORotate");
    return Register(std::make_shared<RotateTween>(t, end, d, mode, false), t);
}
TweenPtr DOLocalRotate(Transform* t, const Vector3& end, float d, RotateMode mode) {
    TINTORA_NEED(t, "DOLocalRotate");
    return Register(std::make_shared<RotateTween>(t, end, d, mode, true), t);
}
TweenPtr DOScale(Transform* t, const Vector3& end, float d) {
    TINTORA_NEED(t, "DOScale");
    Handle<Transform> h(t);
    return Make<Vector3>([h] { return h ? h->localScale() : Vector3{}; },
                         [h](const Vector3& v) {
                             if (h)
                                 h->SetLocalScale(v);
                         },
                         end, d, LerpV3, t);
}
// Uniform scale: 2 becomes {2, 2, 2}. The null check happens in the overload it calls.
TweenPtr DOScale(Transform* t, float end, float d) {
    return DOScale(t, Vector3{end, end, end}, d);
}

TweenPtr DOFade(IFadeTarget* target, float endAlpha, float d) {
    TINTORA_NEED(target, "DOFade");
    // Casts across from the interface to the scene object; null if the fade target isn't an
    // Object.
    auto* obj = dynamic_cast<Object*>(target);
    // A target that is a scene object is followed through a handle; it may die first.
    Handle<Object> h(obj);
    // An empty handle can't tell a destroyed object from a target that never was an Object, hence
    // the flag. An untracked target has to outlive its tween, and it is registered without a
    // target because obj is null.
    bool tracked = obj != nullptr;
    auto alive = [h, tracked] { return !tracked || static_cast<bool>(h); };
    return Make<float>([target, alive] { return alive() ? target->GetFadeAlpha() : 0.0f; },
                       [target, alive](const float& a) {
                           if (alive())
                               target->SetFadeAlpha(a);
                       },
                       endAlpha, d, LerpF, obj);
}

#undef TINTORA_NEED

// Registered without a target, so Kill(target) can't find it by an object the setter happens to
// use. Whatever both functions capture has to stay valid while the tween runs.
TweenPtr Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float d) {
    return Make<float>(
        std::move(getter),
        [s = std::move(setter)](const float& v) {
            // Calling an empty std::function throws, so a missing setter is skipped.
            if (s)
                s(v);
        },
        end, d, LerpF, nullptr);
}
TweenPtr Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 end, float d) {
    return Make<Vector2>(
        std::move(getter),
        [s = std::move(setter)](const Vector2& v) {
            if (s)
                s(v);
        },
        end, d, LerpV2, nullptr);
}
TweenPtr Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 end, float d) {
    return Make<Vector3>(
        std::move(getter),
        [s = std::move(setter)](const Vector3& v) {
            if (s)
                s(v);
        },
        end, d, LerpV3, nullptr);
}
TweenPtr Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float d) {
    return Make<Color>(
        std::move(getter),
        [s = std::move(setter)](const Color& v) {
            if (s)
                s(v);
        },
        end, d, LerpC, nullptr);
}
// Bypasses Make because the start is given: from takes the place of T{} and there is no getter.
TweenPtr Tweens::Float(float from, float to, float d, std::function<void(float)> setter) {
    auto t = std::make_shared<ValueTween<float>>(
        nullptr,
        [s = std::move(setter)](const float& v) {
            if (s)
                s(v);
        },
        from, to, d, LerpF);
    return Register(std::move(t), nullptr);
}

// Without an engine there is no manager to ask, so this and the calls below give 0 or false and
// log nothing.
int Tweens::Kill(const Object* target, bool complete) {
    Engine* e = Engine::Current();
    return e ? e->tweens().Kill(target, complete) : 0;
}
int Tweens::Kill(std::string_view id, bool complete) {
    Engine* e = Engine::Current();
    return e ? e->tweens().Kill(id, complete) : 0;
}
int Tweens::KillAll(bool complete) {
    Engine* e = Engine::Current();
    return e ? e->tweens().KillAll(complete) : 0;
}
bool Tweens::IsTweening(const Object* target) {
    Engine* e = Engine::Current();
    return e && e->tweens().IsTweening(target);
}
int Tweens::playingCount() {
    Engine* e = Engine::Current();
    return e ? static_cast<int>(e->tweens().activeCount()) : 0;
}

}  // namespace engine
