#pragma once
// The plain-colour graphic that draws one liquid segment of a tube. Its top edge can carry a
// moving wave (shaped by a WaveSetting) while it is open.
//
// A segment may also be clipped to the inside of its tube: give it the tube body's rectangle
// and the radius of the body's rounded bottom, and the mesh is cut to that shape wherever the
// tube is turned. The cut mesh follows the tube on every rebuild; the segment asks for a
// rebuild itself only when the tube's placement relative to it has changed.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "services/remoteconfig/WaveSetting.h"

namespace engine {
class FieldReader;
class RectTransform;
}  // namespace engine

class VertexImage : public engine::Graphic {
  public:
    bool isOpenAnimation = false;
    std::array<float, 4> rectPos{};  // left, bottom, right, top of the last mesh build
    int32_t TriangleNum = 1;
    WaveSetting Setting = WaveSetting::Default();

    // Stores the setting (the default wave when there is none) and takes its column count.
    void SetConfig(const std::optional<WaveSetting>& setting);
    // Closing also returns to a single column and asks for a full rebuild.
    void SetOpenAnimation(bool isOpen);
    // Flips the wave's state, nothing more.
    void OpenWater() { isOpenAnimation = !isOpenAnimation; }
    bool IsOpenAnimation() const { return isOpenAnimation; }

    void Deserialize(engine::FieldReader& r);

    // Cuts the mesh to `area`'s rectangle, shrunk by `inset` on the left, right and bottom,
    // with its two bottom corners rounded by `bottomRadius`. Null turns the cut off.
    void SetClipArea(engine::RectTransform* area, float inset, float bottomRadius);

    // The cut shape in `area`'s own units, counter-clockwise.
    static constexpr float FringePixels = 1.25f;
    static constexpr int CornerSteps = 24;  // points per rounded corner of the cut shape
    static std::vector<engine::Vector2> ClipShape(const engine::Rect& rect, float inset,
                                                  float bottomRadius);
    // The part of the convex polygon `clip` (counter-clockwise) that covers the triangle.
    static std::vector<engine::Vector2> ClipTriangle(const std::array<engine::Vector2, 3>& tri,
                                                     const std::vector<engine::Vector2>& clip);

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    void LateUpdate() override;

  private:
    float SurfaceHeight(int column, float top) const;
    void CutMesh(engine::VertexHelper& vh);
    // A fringe FringePixels wide outside the cut outline (the top edge left out) within
    // `bounds` (the uncut mesh's box), fading from the colour to nothing: the mesh is drawn
    // without anti-aliasing, and the fringe smooths its rounded bottom.
    void AddFringe(engine::VertexHelper& vh, const std::vector<engine::Vector2>& shape,
                   const engine::Matrix4x4& toLocal, const engine::Rect& bounds);
    engine::Matrix4x4 AreaToLocal() const;

    engine::Handle<engine::RectTransform> clipArea_;
    float clipInset_ = 0;
    float clipRadius_ = 0;
    engine::Matrix4x4 lastAreaToLocal_;
    engine::Rect lastAreaRect_;
};
