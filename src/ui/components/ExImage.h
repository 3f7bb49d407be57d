#pragma once
// An image drawn as a rounded rectangle: straight strips along the edges and a fan of
// `TriangleNum` triangles in each corner, with corners of `Radius` interface units (capped at
// half the width and half the height, so a large radius gives a capsule).

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

class ExImage : public engine::Image {
  public:
    static constexpr std::int32_t MinTriangleNum = 1;
    static constexpr std::int32_t MaxTriangleNum = 20;

    float Radius = 0;
    // Triangles per corner; values outside [MinTriangleNum, MaxTriangleNum] draw as the
    // nearest limit.
    std::int32_t TriangleNum = 6;

    // (left, bottom, right, top) of the drawing rectangle; with `shouldPreserveAspect` and a
    // picture it is fitted to the picture's aspect ratio first.
    engine::Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
