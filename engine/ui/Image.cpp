/*
 * Turns a sprite and its display settings into a mesh. The setters store a value only when it
 * differs and then mark the graphic dirty; OnPopulateMesh later reads the stored settings and
 * hands over to Simple, Sliced or Filled. Those take their rectangle from GetDrawingDimensions or
 * GetPixelAdjustedRect and their texture coordinates from OuterUV and InnerUV. All of them work on
 * activeSprite(), so an override sprite also decides texture, size and border.
 */
#include "engine/ui/Image.h"

#include "engine/backend/SpriteLoader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/NineSlice.h"

namespace engine {

// A new sprite can bring another texture as well as another shape, so everything is marked dirty;
// the settings further down change only the vertices.
void Image::SetSprite(SpritePtr sprite) {
    if (sprite != sprite_) {
        sprite_ = std::move(sprite);
        SetAllDirty();
    }
}

void Image::SetOverrideSprite(SpritePtr sprite) {
    if (sprite != overrideSprite_) {
        overrideSprite_ = std::move(sprite);
        SetAllDirty();
    }
}

void Image::SetType(Type type) {
    if (type != type_) {
        type_ = type;
        SetVerticesDirty();
    }
}

void Image::SetPreserveAspect(bool on) {
    if (on != preserveAspect_) {
        preserveAspect_ = on;
        SetVerticesDirty();
    }
}

void Image::SetFillCenter(bool on) {
    if (on != fillCenter_) {
        fillCenter_ = on;
        SetVerticesDirty();
    }
}

void Image::SetFillMethod(FillMethod method) {
    if (method != fillMethod_) {
        fillMethod_ = method;
        SetVerticesDirty();
    }
}

void Image::SetFillOrigin(int origin) {
    if (origin != fillOrigin_) {
        fillOrigin_ = origin;
        SetVerticesDirty();
    }
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.7 on an image already at 1 causes no
    // rebuild.
    amount = Mathf::Clamp01(amount);
    if (amount != fillAmount_) {
        fillAmount_ = amount;
        SetVerticesDirty();
    }
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // Zero and negative values are ignored because pixelsPerUnit() includes this factor and its
    // callers divide by the result.
    if (m > 0 && m != pixelsPerUnitMultiplier_) {
        pixelsPerUnitMultiplier_ = m;
        SetVerticesDirty();
    }
}

// A sprite of 200 pixels per unit on a canvas with reference 100 and multiplier 1 gives 2, so 64
// sprite pixels cover 32 canvas units. Missing or non-positive inputs fall back to 100, which
// keeps the result above zero.
float Image::pixelsPerUnit() const {
    const Sprite* s = activeSprite();
    const float spritePpu = s != nullptr && s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f;
    const Canvas* c = canvas();
    const float reference =
        c != nullptr && c->referencePixelsPerUnit > 0 ? c->referencePixelsPerUnit : 100.0f;
    return spritePpu / reference * pixelsPerUnitMultiplier_;
}

Texture2D* Image::mainTexture() const {
    const Sprite* s = activeSprite();
    return s != nullptr ? SpriteLoader::TextureOf(*s) : nullptr;
}

void Image::SetNativeSize() {
    const Sprite* s = activeSprite();
    RectTransform* rt = rectTransform();
    if (s == nullptr || rt == nullptr) {
        return;
    }
    SpriteLoader::TextureOf(*s);  // decodes the picture, which gives its size
    const float ppu = pixelsPerUnit();
    // With both anchors at the same point the size delta is the full size of the rectangle; with
    // stretched anchors it would be added to the parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->size.x / ppu, s->size.y / ppu});
    SetAllDirty();
}

Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect) const {
    Rect r = GetPixelAdjustedRect();
    const Sprite* s = activeSprite();
    // Both ratios divide by a height and the sprite ratio is itself a divisor below, so an empty
    // sprite or rectangle skips the fitting and keeps the full rectangle.
    if (shouldPreserveAspect && s != nullptr && s->size.x > 0 && s->size.y > 0 && r.width > 0 &&
        r.height > 0) {
        const float spriteRatio = s->size.x / s->size.y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot =
            rectTransform() != nullptr ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
        // The side that is too long shrinks, and the pivot decides where the freed space goes. A
        // 200x100 sprite in a 100x100 rectangle gets height 50; pivot y 0.5 moves the bottom up by
        // 25, pivot y 0 leaves it in place.
        if (spriteRatio > rectRatio) {
            const float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
}

Vector4 Image::OuterUV(const Sprite&) {
    return {0, 0, 1, 1};
}

// The border is ordered left, bottom, right, top in sprite pixels. A 100x50 sprite with 10 on each
// side gives {0.1, 0.2, 0.9, 0.8}.
Vector4 Image::InnerUV(const Sprite& s) {
    if (s.size.x <= 0 || s.size.y <= 0) {
        return {0, 0, 1, 1};
    }
    return {s.border.x / s.size.x, s.border.y / s.size.y, 1 - s.border.z / s.size.x,
            1 - s.border.w / s.size.y};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Sprite* s = activeSprite();
    if (s == nullptr) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    SpriteLoader::TextureOf(*s);  // a picture that cannot be read still draws its rectangle
    switch (type_) {
        case Type::Sliced:
        case Type::Tiled:
            Sliced(vh, s);
            break;
        case Type::Filled:
            Filled(vh, s);
            break;
        case Type::Simple:
            Simple(vh, s);
            break;
    }
}

// Corners run bottom left, top left, top right, bottom right, and the two triangles share the
// diagonal 0-2. The indices count from 0, so the helper must be empty on entry, which the Clear in
// OnPopulateMesh ensures.
void Image::Simple(VertexHelper& vh, const Sprite* s) {
    const Vector4 d = GetDrawingDimensions(preserveAspect_);
    const Vector4 uv = OuterUV(*s);
    vh.AddVert({d.x, d.y, 0}, color(), {uv.x, uv.y});
    vh.AddVert({d.x, d.w, 0}, color(), {uv.x, uv.w});
    vh.AddVert({d.z, d.w, 0}, color(), {uv.z, uv.w});
    vh.AddVert({d.z, d.y, 0}, color(), {uv.z, uv.y});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Image::Sliced(VertexHelper& vh, const Sprite* s) {
    const Vector4 b = s->border;
    // Without a border there is nothing to slice. Only this path honours preserveAspect_; with a
    // border the whole rectangle is used.
    if (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0) {
        Simple(vh, s);
        return;
    }
    const float ppu = pixelsPerUnit();
    NineSliceInput in;
    in.rect = GetPixelAdjustedRect();
    // The border goes from sprite pixels to canvas units, so 20 pixels at a ratio of 2 become 10
    // units.
    in.border = {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
    in.outerUV = OuterUV(*s);
    in.innerUV = InnerUV(*s);
    in.color = color();
    in.fillCenter = fillCenter_;
    NineSlice::Build(in, vh);
}

void Image::Filled(VertexHelper& vh, const Sprite* s) {
    // The helper was cleared before, so an amount of 0 leaves an empty mesh.
    if (fillAmount_ <= 0) {
        return;
    }
    Vector4 d = GetDrawingDimensions(preserveAspect_);
    Vector4 uv = OuterUV(*s);
    if (fillMethod_ == FillMethod::Horizontal) {
        // Rectangle and texture range shrink by the same fraction, so the picture is cut, not
        // squeezed. For x from 0 to 200, amount 0.25 and origin 1, the quad starts at x = 150 and
        // u = 0.75.
        const float w = (d.z - d.x) * fillAmount_, u = (uv.z - uv.x) * fillAmount_;
        if (fillOrigin_ == 1) {
            d.x = d.z - w;
            uv.x = uv.z - u;
        } else {
            d.z = d.x + w;
            uv.z = uv.x + u;
        }
    } else {
        const float h = (d.w - d.y) * fillAmount_, v = (uv.w - uv.y) * fillAmount_;
        // Origin 1 keeps the top part; every other value keeps the bottom.
        if (fillOrigin_ == 1) {
            d.y = d.w - h;
            uv.y = uv.w - v;
        } else {
            d.w = d.y + h;
            uv.w = uv.y + v;
        }
    }
    vh.AddVert({d.x, d.y, 0}, color(), {uv.x, uv.y});
    vh.AddVert({d.x, d.w, 0}, color(), {uv.x, uv.w});
    vh.AddVert({d.z, d.w, 0}, color(), {uv.z, uv.w});
    vh.AddVert({d.z, d.y, 0}, color(), {uv.z, uv.y});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
