/*
 * Fills the mesh with a lattice of vertices coloured by height, then joins them into two triangles
 * per cell.
 */
#include "puzzle/host/BackdropGradient.h"

void BackdropGradient::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::Rect r = GetPixelAdjustedRect();
    // A count below 1 is raised to 1, because t and u divide by it.
    const int rowsN = rows < 1 ? 1 : rows;
    const int colsN = columns < 1 ? 1 : columns;
    for (int y = 0; y <= rowsN; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(rowsN);
        const engine::Color c = engine::Color::Lerp(bottom, top, t) * color();
        for (int x = 0; x <= colsN; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(colsN);
            vh.AddVert({r.xMin() + r.width * u, r.yMin() + r.height * t, 0}, c, {u, t});
        }
    }
    // With 6 columns a row holds 7 vertices, so vertex a + 7 lies above a.
    const int stride = colsN + 1;
    for (int y = 0; y < rowsN; ++y) {
        for (int x = 0; x < colsN; ++x) {
            const int a = y * stride + x;
            vh.AddTriangle(a, a + stride, a + stride + 1);
            vh.AddTriangle(a + stride + 1, a + 1, a);
        }
    }
}
