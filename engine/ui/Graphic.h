#pragma once
// Something the interface draws: it builds its own mesh (OnPopulateMesh) in local units,
// which is rebuilt only after SetVerticesDirty(). Its colour is multiplied by the tint
// (buttons fade it) and by the alpha of the canvas groups above it at draw time.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/IFadeTarget.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Texture2D;

class Graphic : public Behaviour, public IFadeTarget {
  public:
    // A part of the mesh drawn with its own texture (text spread over several atlas pages).
    struct SubMesh {
        Texture2D* texture = nullptr;
        int firstIndex = 0;
        int indexCount = 0;
    };

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& color);
    bool raycastTarget = true;
    // A large mesh that seldom changes (a backdrop): the renderer draws it once into a picture
    // of the screen pixels it covers and copies that picture every frame, drawing it again
    // only when its screen triangles, colours or texture change. Meant for meshes that cover
    // their picture opaquely; one that leaves pixels translucent is drawn directly instead.
    bool drawAsPicture = false;
    // Fade tweens drive the colour's alpha.
    float GetFadeAlpha() const override { return color_.a; }
    void SetFadeAlpha(float alpha) override {
        Color c = color_;
        c.a = alpha;
        SetColor(c);
    }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object; null outside any canvas.
    Canvas* canvas() const;
    // Drawing position within its canvas; -1 when it is not drawn.
    int depth() const { return depth_; }

    // The texture the whole mesh is drawn with; null draws plain colour.
    virtual Texture2D* mainTexture() const { return nullptr; }

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetLayoutDirty() { verticesDirty_ = true; }
    void SetMaterialDirty() {}
    void SetAllDirty() {
        SetLayoutDirty();
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool verticesDirty() const { return verticesDirty_; }
    // Rebuilds the mesh first when it is dirty.
    const VertexHelper& mesh();
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    void Rebuild();

    // Whether a pointer at this screen position may hit the graphic: false below a canvas
    // group that does not block raycasts. Subclasses may test their shape as well.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

    // The rectangle that the mesh covers (local units).
    Rect GetPixelAdjustedRect() const;
    Vector2 PixelAdjustPoint(Vector2 point) const { return point; }

    // The tint (as a button colours its graphic), reaching `target` after `duration` seconds.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tintColor() const;
    bool tintFading() const;

  protected:
    // Default: one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetAllDirty(); }
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    std::vector<SubMesh> subMeshes_;

  private:
    friend class Canvas;
    Color color_ = Color::white();
    bool verticesDirty_ = true;
    int depth_ = -1;
    VertexHelper mesh_;
    // Tint fade: from -> to over [start, start + duration] of the chosen clock.
    Color tintFrom_ = Color::white(), tintTo_ = Color::white();
    double tintStart_ = 0, tintDuration_ = 0;
    bool tintUnscaled_ = true;
};

}  // namespace engine
