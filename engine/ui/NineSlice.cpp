/*
 * Cuts the rectangle into a 3 by 3 grid at four x and four y positions, pairs them with texture
 * coordinates of the same indices, and appends a quad for each cell that has area.
 */
#include "engine/ui/NineSlice.h"

namespace engine {

// Handles each axis by itself. Left 30 and right 10 in a width of 20 give k = 20 / 40 = 0.5, so
// they become 15 and 5. The test for a sum above zero keeps the division defined.
Vector4 NineSlice::AdjustedBorders(Vector4 border, const Rect& rect) {
    const float sx = border.x + border.z;
    if (sx > rect.width && sx > 0) {
        const float k = rect.width / sx;
        border.x *= k;
        border.z *= k;
    }
    const float sy = border.y + border.w;
    if (sy > rect.height && sy > 0) {
        const float k = rect.height / sy;
        border.y *= k;
        border.w *= k;
    }
    return border;
}

void NineSlice::Build(const NineSliceInput& in, VertexHelper& vh) {
    const Vector4 b = AdjustedBorders(in.border, in.rect);
    const float xs[4] = {in.rect.xMin(), in.rect.xMin() + b.x, in.rect.xMax() - b.z,
                         in.rect.xMax()};
    const float ys[4] = {in.rect.yMin(), in.rect.yMin() + b.y, in.rect.yMax() - b.w,
                         in.rect.yMax()};
    const float us[4] = {in.outerUV.x, in.innerUV.x, in.innerUV.z, in.outerUV.z};
    const float vs[4] = {in.outerUV.y, in.innerUV.y, in.innerUV.w, in.outerUV.w};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!in.fillCenter && x == 1 && y == 1) {
                continue;
            }
            // A border of zero, or borders shrunk until they meet, collapse a column or row; its
            // cells are skipped.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) {
                continue;
            }
            // Indices count from the vertices already in the helper, so the mesh may hold other
            // quads before these.
            const int start = vh.currentVertCount();
            vh.AddVert({xs[x], ys[y], 0}, in.color, {us[x], vs[y]});
            vh.AddVert({xs[x], ys[y + 1], 0}, in.color, {us[x], vs[y + 1]});
            vh.AddVert({xs[x + 1], ys[y + 1], 0}, in.color, {us[x + 1], vs[y + 1]});
            vh.AddVert({xs[x + 1], ys[y], 0}, in.color, {us[x + 1], vs[y]});
            vh.AddTriangle(start, start + 1, start + 2);
            vh.AddTriangle(start + 2, start + 3, start);
        }
    }
}

}  // namespace engine
