#pragma once
// The mesh of a sliced ("9-slice") picture: the corners keep their size, the edges stretch
// along one axis and the centre along both. When the rectangle is smaller than the two
// borders of an axis together, both borders shrink in proportion so that they just meet.
#include "engine/core/Math.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

struct NineSliceInput {
    Rect rect;        // where to draw, local units
    Vector4 border;   // left, bottom, right, top, in local units
    Vector4 outerUV;  // u min, v min, u max, v max of the whole picture
    Vector4 innerUV;  // the same inside the borders
    Color color = Color::white();
    bool fillCenter = true;
};

class NineSlice {
  public:
    // Appends up to 9 quads (8 without the centre), four vertices each, in columns from the
    // left and rows from the bottom; quads of zero area are left out. Texture coordinates have
    // v = 0 at the bottom of the picture.
    static void Build(const NineSliceInput& in, VertexHelper& vh);
    // Borders after shrinking them to fit the rectangle.
    static Vector4 AdjustedBorders(Vector4 border, const Rect& rect);
};

}  // namespace engine
