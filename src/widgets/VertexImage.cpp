/*
 * Builds a strip of columns from a flat bottom to a top edge that follows the wave, then
 * optionally cuts it to the tube. With a clip area set, OnPopulateMesh hands the finished strip to
 * CutMesh, which replaces it with clipped pieces and lets AddFringe add a fading border. ClipShape
 * works in the area's units, and AreaToLocal brings the outline into this graphic's units.
 * LateUpdate builds nothing: it compares the placement with the one last recorded and marks the
 * vertices dirty when they differ.
 */
#include "widgets/VertexImage.h"

#include "engine/resources/FieldReader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"

using engine::Vector2;
using engine::Vector3;

void VertexImage::SetConfig(const std::optional<WaveSetting>& setting) {
    Setting = setting ? *setting : WaveSetting::Default();
    TriangleNum = Setting.TriangleNum;
}

// Opening leaves TriangleNum as it is, so after a close the strip keeps its single column until
// SetConfig or a direct write sets a new count.
void VertexImage::SetOpenAnimation(bool isOpen) {
    isOpenAnimation = isOpen;
    if (!isOpen) {
        TriangleNum = 1;
        SetAllDirty();
    }
}

float VertexImage::SurfaceHeight(int column, float top) const {
    if (!isOpenAnimation) {
        return top;
    }
    return top + Setting.SurfaceOffset(column, engine::Time::time());
}

void VertexImage::OnPopulateMesh(engine::VertexHelper& vh) {
    const engine::Rect r = GetPixelAdjustedRect();
    const float left = r.xMin(), bottom = r.yMin(), right = r.xMax(), top = r.yMax();
    rectPos = {left, bottom, right, top};
    vh.Clear();
    // A count of zero or less would divide by zero below, so at least one column is drawn.
    const int n = std::max(1, TriangleNum);
    const engine::Color c = color();
    for (int i = 0; i <= n; ++i) {
        // Both ends use the exact edges, so rounding in the division cannot leave the strip short
        // of the rectangle.
        const float x = i == 0 ? left : (i == n ? right : left + (right - left) / n * i);
        const float u = static_cast<float>(i) / static_cast<float>(n);
        vh.AddVert({x, bottom, 0}, c, {u, 0});
        vh.AddVert({x, SurfaceHeight(i, top), 0}, c, {u, 1});
    }
    for (int i = 0; i < n; ++i) {
        // Each step adds a bottom vertex (even index) and a top one (odd index), so column i lies
        // between pairs i and i + 1. Column 1 uses 2, 3, 5 and 5, 2, 4.
        vh.AddTriangle(2 * i, 2 * i + 1, 2 * i + 3);
        vh.AddTriangle(2 * i + 3, 2 * i, 2 * i + 2);
    }
    if (clipArea_) {
        CutMesh(vh);
    }
}

void VertexImage::SetClipArea(engine::RectTransform* area, float inset, float bottomRadius) {
    clipArea_ = area;
    clipInset_ = inset;
    clipRadius_ = bottomRadius;
    SetVerticesDirty();
}

// Goes from the area's units to world and then to this graphic's units. Needs clipArea_ to be set;
// both callers are reached only after that check.
engine::Matrix4x4 VertexImage::AreaToLocal() const {
    return transform()->worldToLocalMatrix() * clipArea_->localToWorldMatrix();
}

void VertexImage::LateUpdate() {
    if (!clipArea_) {
        return;
    }
    const engine::Matrix4x4 m = AreaToLocal();
    // The new values are stored at once, so a change asks for one rebuild and a tube at rest for
    // none. CutMesh stores the same pair when it builds for another reason.
    if (!(m == lastAreaToLocal_) || !(clipArea_->rect() == lastAreaRect_)) {
        lastAreaToLocal_ = m;
        lastAreaRect_ = clipArea_->rect();
        SetVerticesDirty();
    }
}

std::vector<Vector2> VertexImage::ClipShape(const engine::Rect& rect, float inset,
                                            float bottomRadius) {
    const float left = rect.xMin() + inset, right = rect.xMax() - inset;
    const float bottom = rect.yMin() + inset, top = rect.yMax();
    // The radius can be no larger than half the inset width or the full height. A rectangle 100
    // wide with inset 5 leaves 90, so a radius of 60 becomes 45 if the height allows it.
    const float radius = std::clamp(bottomRadius, 0.0f,
                                    std::min((right - left) * 0.5f, std::max(0.0f, top - bottom)));
    std::vector<Vector2> shape;
    constexpr int Steps = CornerSteps;
    if (radius <= 0) {
        shape = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        return shape;
    }
    // Bottom-left corner from the left side round to the bottom, then bottom-right.
    for (int i = 0; i <= Steps; ++i) {
        // Runs from 180 to 270 degrees: i = 0 gives (left, bottom + radius) and the last step
        // gives (left + radius, bottom). The second loop goes on from 270 to 360 degrees, which
        // keeps the outline counter-clockwise.
        const float a = engine::Mathf::PI + engine::Mathf::PI * 0.5f * i / Steps;
        shape.push_back(
            {left + radius + radius * std::cos(a), bottom + radius + radius * std::sin(a)});
    }
    for (int i = 0; i <= Steps; ++i) {
        const float a = engine::Mathf::PI * 1.5f + engine::Mathf::PI * 0.5f * i / Steps;
        shape.push_back(
            {right - radius + radius * std::cos(a), bottom + radius + radius * std::sin(a)});
    }
    // AddFringe finds the top edge by counting back from the end, so these two corners must stay
    // last and in this order.
    shape.push_back({right, top});
    shape.push_back({left, top});
    // Drop points that coincide (a radius of half the width meets in the middle).
    std::vector<Vector2> out;
    for (const Vector2& p : shape) {
        if (out.empty() || (p - out.back()).sqrMagnitude() > 1e-6f)
            out.push_back(p);
    }
    // The outline is closed, so the last point is also a neighbour of the first and is compared
    // with it.
    if (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= 1e-6f)
        out.pop_back();
    return out;
}

std::vector<Vector2> VertexImage::ClipTriangle(const std::array<Vector2, 3>& tri,
                                               const std::vector<Vector2>& clip) {
    std::vector<Vector2> poly(tri.begin(), tri.end());
    std::vector<Vector2> next;
    const size_t n = clip.size();
    // Cuts the polygon by one clip edge after another (Sutherland-Hodgman): what is left after one
    // edge is the input for the next, and the loop ends early once nothing is left.
    for (size_t e = 0; e < n && !poly.empty(); ++e) {
        const Vector2 a = clip[e];
        const Vector2 b = clip[(e + 1) % n];
        const Vector2 edge = b - a;
        // Cross product of the edge and the point: positive to the left of the edge, which is the
        // inside for a counter-clockwise clip, and zero on the edge, which counts as inside.
        auto side = [&](const Vector2& p) { return edge.x * (p.y - a.y) - edge.y * (p.x - a.x); };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vector2 p = poly[i];
            const Vector2 q = poly[(i + 1) % poly.size()];
            const float sp = side(p), sq = side(q);
            if (sp >= 0)
                next.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The crossing lies where the side value reaches zero: sp = 3 and sq = -1 give t =
                // 0.75. One value is negative and the other is not, so the divisor cannot be zero.
                const float t = sp / (sp - sq);
                next.push_back(p + (q - p) * t);
            }
        }
        poly.swap(next);
    }
    if (poly.size() < 3)
        poly.clear();
    return poly;
}

void VertexImage::CutMesh(engine::VertexHelper& vh) {
    const engine::Matrix4x4 toLocal = AreaToLocal();
    lastAreaToLocal_ = toLocal;
    lastAreaRect_ = clipArea_->rect();
    const std::vector<Vector2> shape = ClipShape(clipArea_->rect(), clipInset_, clipRadius_);
    std::vector<Vector2> clip;
    for (const Vector2& p : shape) {
        clip.push_back(toLocal.MultiplyPoint(Vector3{p.x, p.y, 0}));
    }
    // A mirrored placement turns the shape clockwise; the cut needs it counter-clockwise.
    float area = 0;
    // Shoelace sum, twice the signed area: a unit square gives 2 counter-clockwise and -2
    // clockwise. Only the sign is used.
    for (size_t i = 0; i < clip.size(); ++i) {
        const Vector2& p = clip[i];
        const Vector2& q = clip[(i + 1) % clip.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0)
        std::reverse(clip.begin(), clip.end());

    // Copied before the Clear, because the old triangles are read while the new ones are written
    // into the same helper.
    const std::vector<engine::UIVertex> verts = vh.vertices();
    const std::vector<int> indices = vh.indices();
    vh.Clear();
    engine::Rect bounds;
    if (!verts.empty()) {
        float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
        for (const engine::UIVertex& v : verts) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        // Taken from the vertices and not from the rectangle, so wave crests above the top are
        // inside the box too.
        bounds = engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
    const engine::Color c = color();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::array<Vector2, 3> tri{Vector2(verts[indices[t]].position),
                                         Vector2(verts[indices[t + 1]].position),
                                         Vector2(verts[indices[t + 2]].position)};
        const std::vector<Vector2> piece = ClipTriangle(tri, clip);
        if (piece.empty())
            continue;
        const int first = vh.currentVertCount();
        for (const Vector2& p : piece)
            vh.AddVert({p.x, p.y, 0}, c, {0, 0});
        // A triangle cut by a convex shape stays convex, so a fan from its first point covers it:
        // five points give 0-1-2, 0-2-3 and 0-3-4.
        for (size_t i = 1; i + 1 < piece.size(); ++i) {
            vh.AddTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i) + 1);
        }
    }
    // The fringe gets the shape in its original order, not the possibly reversed clip, because it
    // looks for the top edge by position and works out the direction itself.
    if (!verts.empty())
        AddFringe(vh, shape, toLocal, bounds);
}

void VertexImage::AddFringe(engine::VertexHelper& vh, const std::vector<Vector2>& shape,
                            const engine::Matrix4x4& toLocal, const engine::Rect& bounds) {
    const size_t n = shape.size();
    if (n < 3)
        return;
    // Local units per screen pixel along each axis.
    const engine::Vector3 scale = transform()->lossyScale();
    // The small floor keeps the divisions below finite when an axis is scaled to zero.
    const float sx = std::max(std::fabs(scale.x), 1e-6f), sy = std::max(std::fabs(scale.y), 1e-6f);
    std::vector<Vector2> pts;
    pts.reserve(n);
    for (const Vector2& p : shape)
        pts.push_back(toLocal.MultiplyPoint(Vector3{p.x, p.y, 0}));
    float area = 0;
    for (size_t i = 0; i < n; ++i)
        area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    const float outward = area >= 0 ? 1.0f : -1.0f;
    // Each edge's outward normal on the screen; each point's is the mean of its two edges'.
    std::vector<Vector2> edgeNormal(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 d = pts[(i + 1) % n] - pts[i];
        // The edge is scaled to screen size before it is turned by a quarter, so the normal stays
        // perpendicular under uneven scale. A bottom edge (10, 0) of a counter-clockwise outline
        // at scale 1 gives (0, -1), pointing down and out.
        Vector2 w{d.y * sy * outward, -d.x * sx * outward};
        const float len = w.magnitude();
        edgeNormal[i] = len > 0 ? w * (1 / len) : Vector2{};
    }
    // Both edges that meet at a point use the same offset, so their strips join without a gap. The
    // offset is FringePixels long on the screen: 1.25 at scale 0.5 becomes 2.5 local units.
    auto offsetAt = [&](size_t i) {
        Vector2 w = edgeNormal[i] + edgeNormal[(i + n - 1) % n];
        const float len = w.magnitude();
        w = len > 0 ? w * (FringePixels / len) : Vector2{};
        return Vector2{w.x / sx, w.y / sy};
    };
    const engine::Color c = color();
    engine::Color clear = c;
    clear.a = 0;
    // The shape ends with its top-right and top-left corners: the edge between them is the
    // top of the glass, never an edge of the liquid.
    const size_t topEdge = n - 2;
    for (size_t i = 0; i < n; ++i) {
        if (i == topEdge)
            continue;
        const size_t j = (i + 1) % n;
        Vector2 a = pts[i], b = pts[j];
        // The part of the edge within the mesh's box (Liang-Barsky).
        float t0 = 0, t1 = 1;
        const Vector2 d = b - a;
        // One entry each for left, right, bottom and top. An edge from x = -5 to 15 against a box
        // from 0 to 10 gives t0 = -5 / -20 = 0.25 and t1 = 15 / 20 = 0.75.
        const float p[4] = {-d.x, d.x, -d.y, d.y};
        const float q[4] = {a.x - bounds.xMin(), bounds.xMax() - a.x, a.y - bounds.yMin(),
                            bounds.yMax() - a.y};
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
            // An edge parallel to this side never crosses it, so it is kept or dropped as a whole.
            if (std::fabs(p[k]) < 1e-9f) {
                inside = q[k] >= 0;
            } else {
                const float t = q[k] / p[k];
                if (p[k] < 0)
                    t0 = std::max(t0, t);
                else
                    t1 = std::min(t1, t);
            }
        }
        if (!inside || t0 >= t1)
            continue;
        const Vector2 oa = offsetAt(i), ob = offsetAt(j);
        const Vector2 from = a + d * t0, to = a + d * t1;
        // The offsets are cut at the same t as the edge, so a shortened strip keeps the slant of
        // the full one.
        const Vector2 offFrom = oa + (ob - oa) * t0, offTo = oa + (ob - oa) * t1;
        const int first = vh.currentVertCount();
        // Two vertices on the outline in full colour and two outside with zero alpha: blending
        // between them makes the fade.
        vh.AddVert({from.x, from.y, 0}, c, {0, 0});
        vh.AddVert({to.x, to.y, 0}, c, {0, 0});
        vh.AddVert({to.x + offTo.x, to.y + offTo.y, 0}, clear, {0, 0});
        vh.AddVert({from.x + offFrom.x, from.y + offFrom.y, 0}, clear, {0, 0});
        vh.AddTriangle(first, first + 1, first + 2);
        vh.AddTriangle(first, first + 2, first + 3);
    }
}

void VertexImage::Deserialize(engine::FieldReader& r) {
    engine::Color c = color();
    if (r.ReadOptional("color", c))
        SetColor(c);
    r.ReadOptional("raycastTarget", raycastTarget);
}
