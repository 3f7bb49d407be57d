#pragma once
// A picture on the interface: simple (stretched over the rectangle, optionally keeping its
// aspect), sliced (9-slice: corners keep their size) or filled (cut horizontally or vertically
// by fillAmount). Without a sprite it is a plain rectangle in its colour. The override sprite,
// when set, is shown instead of the sprite.
#include <memory>

#include "engine/resources/Assets.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite);
    const SpritePtr& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(SpritePtr sprite);
    // The sprite drawn: the override sprite when set, else the sprite.
    Sprite* activeSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }
    // Texture coordinates of the whole picture and of the part inside its border
    // (u min, v min, u max, v max; v = 0 at the bottom).
    static Vector4 OuterUV(const Sprite& sprite);
    static Vector4 InnerUV(const Sprite& sprite);

    Type type() const { return type_; }
    void SetType(Type type);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    int fillOrigin() const { return fillOrigin_; }  // 0: left/bottom, 1: right/top
    void SetFillOrigin(int origin);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m);

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();
    Texture2D* mainTexture() const override;
    // The rectangle the picture covers (left, bottom, right, top), fitted to the sprite's
    // aspect when asked.
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    void Simple(VertexHelper& vh, const Sprite* s);
    void Sliced(VertexHelper& vh, const Sprite* s);
    void Filled(VertexHelper& vh, const Sprite* s);

    SpritePtr sprite_;
    SpritePtr overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace engine
