/*
 * Fills the mesh with a tinted gradient grid, then appends the glows and the bubbles, so that
 * later shapes lie over earlier ones. Triangles name their corners by index, so each shape notes
 * the vertex count before adding its own vertices. Frame converts the design coordinates of glows
 * and bubbles, with y downwards, into the graphic's rectangle, with y upwards. Every colour is
 * multiplied by the graphic's own colour.
 */
#include "ui/pages/BackdropGradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Frame {
    engine::Rect rect;
    engine::Vector2 design;
    // Each axis is stretched on its own and y is flipped: in a 540 x 960 frame, (270, 240) lands
    // at half the width and 1 - 240/960 = 0.75 of the height. Points outside the frame are not
    // clamped.
    engine::Vector3 At(float x, float y) const {
        return {rect.xMin() + rect.width * (x / design.x),
                rect.yMin() + rect.height * (1 - y / design.y), 0};
    }
    // A point `dx`, `dy` design units from `centre`, measured alike in both directions (by the
    // frame's smaller stretch), so that circles stay round at any aspect ratio.
    engine::Vector3 Around(engine::Vector2 centre, float dx, float dy) const {
        const engine::Vector3 c = At(centre.x, centre.y);
        // For a 1080 x 2400 rectangle and a 540 x 960 frame the stretches are 2 and 2.5, so a
        // radius of 10 becomes 20 in both directions.
        const float s = std::min(rect.width / design.x, rect.height / design.y);
        return {c.x + dx * s, c.y - dy * s, 0};
    }
};

}  // namespace

void BackdropGradient::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    const engine::Rect r = GetPixelAdjustedRect();
    const engine::Color tint = color();
    // At least one row and one column keep the divisions below defined.
    const int rowsN = std::max(rows, 1);
    const int colsN = std::max(columns, 1);
    // Both loops include the last edge, so 12 rows and 6 columns give 13 x 7 = 91 vertices. Row 0
    // is the bottom edge, where t is 0.
    for (int y = 0; y <= rowsN; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(rowsN);
        const engine::Color c = engine::Color::Lerp(bottom, top, t) * tint;
        for (int x = 0; x <= colsN; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(colsN);
            vh.AddVert({r.xMin() + r.width * u, r.yMin() + r.height * t, 0}, c, {u, t});
        }
    }
    const int stride = colsN + 1;
    for (int y = 0; y < rowsN; ++y) {
        for (int x = 0; x < colsN; ++x) {
            // This is the quad's lower left corner, and adding stride moves one row up. With 6
            // columns stride is 7, so x 2, y 1 gives corner 9 and the triangles 9, 16, 17 and 17,
            // 10, 9.
            const int a = y * stride + x;
            vh.AddTriangle(a, a + stride, a + stride + 1);
            vh.AddTriangle(a + stride + 1, a + 1, a);
        }
    }
    // Frame divides by both sizes, so without a positive design size only the gradient is drawn.
    if (designSize.x <= 0 || designSize.y <= 0)
        return;

    const Frame frame{r, designSize};
    const int seg = std::max(segments, 8);
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(seg);

    // Each glow: rings of an ellipse fan, the alpha falling with the distance from the centre.
    constexpr int kGlowRings = 8;
    for (const Glow& g : glows) {
        const int centre = vh.currentVertCount();
        vh.AddVert(frame.At(g.centre.x, g.centre.y), g.color * tint, {0, 0});
        for (int k = 1; k <= kGlowRings; ++k) {
            const float f = static_cast<float>(k) / kGlowRings;
            for (int s = 0; s < seg; ++s) {
                const float dx = g.radii.x * f * std::cos(step * static_cast<float>(s));
                const float dy = g.radii.y * f * std::sin(step * static_cast<float>(s));
                // The distance is taken in design units before stretching, so the fade is circular
                // even where the rings are elliptical. With radii 420 x 260 and a fade radius of
                // 420, the alpha factor is 0 at the side ends and 1 - 260/420, about 0.38, at the
                // top and bottom. A fade radius of 0 or less turns the fade off.
                const float d = std::sqrt(dx * dx + dy * dy);
                const float fade =
                    g.fadeRadius > 0 ? std::clamp(1 - d / g.fadeRadius, 0.0f, 1.0f) : 1.0f;
                engine::Color c = g.color;
                c.a *= fade;
                vh.AddVert(frame.At(g.centre.x + dx, g.centre.y + dy), c * tint, {0, 0});
            }
        }
        for (int s = 0; s < seg; ++s) {
            // The modulo closes the ring by joining the last segment to vertex 0.
            const int n = (s + 1) % seg;
            vh.AddTriangle(centre, centre + 1 + s, centre + 1 + n);
            for (int k = 1; k < kGlowRings; ++k) {
                // Ring k starts (k - 1) * seg vertices after the first ring vertex, so each pass
                // joins ring k to ring k + 1.
                const int in = centre + 1 + (k - 1) * seg;
                const int out = in + seg;
                vh.AddTriangle(in + s, out + s, out + n);
                vh.AddTriangle(out + n, in + n, in + s);
            }
        }
    }

    // Each bubble: a white disc and a white ring centred on its edge.
    for (const Bubble& b : bubbles) {
        const engine::Color fill = engine::Color(1, 1, 1, b.fillAlpha) * tint;
        const engine::Color ring = engine::Color(1, 1, 1, b.ringAlpha) * tint;
        const int centre = vh.currentVertCount();
        vh.AddVert(frame.At(b.centre.x, b.centre.y), fill, {0, 0});
        for (int s = 0; s < seg; ++s) {
            const float a = step * static_cast<float>(s);
            vh.AddVert(frame.Around(b.centre, b.radius * std::cos(a), b.radius * std::sin(a)), fill,
                       {0, 0});
        }
        for (int s = 0; s < seg; ++s)
            vh.AddTriangle(centre, centre + 1 + s, centre + 1 + (s + 1) % seg);
        const int inner = vh.currentVertCount();
        // A radius of 7.9 and a width of 2 give a ring from 6.9 to 8.9. The clamp keeps the inner
        // radius from going negative when the bubble is smaller than half the width.
        const float rIn = std::max(b.radius - ringWidth / 2, 0.0f);
        const float rOut = b.radius + ringWidth / 2;
        for (int s = 0; s < seg; ++s) {
            const float a = step * static_cast<float>(s);
            vh.AddVert(frame.Around(b.centre, rIn * std::cos(a), rIn * std::sin(a)), ring, {0, 0});
            vh.AddVert(frame.Around(b.centre, rOut * std::cos(a), rOut * std::sin(a)), ring,
                       {0, 0});
        }
        for (int s = 0; s < seg; ++s) {
            const int n = (s + 1) % seg;
            // The ring's vertices were added in pairs, inner then outer, so segment s starts at
            // inner + 2 * s and its outer point is the next index.
            const int i0 = inner + 2 * s, o0 = i0 + 1, i1 = inner + 2 * n, o1 = i1 + 1;
            vh.AddTriangle(i0, o0, o1);
            vh.AddTriangle(o1, i1, i0);
        }
    }
}
