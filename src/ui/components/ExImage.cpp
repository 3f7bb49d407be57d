/*
 * Builds the mesh of a picture with rounded corners from twelve fixed vertices and one fan per
 * corner. OnPopulateMesh gets the rectangle from GetDrawingDimensions, limits the radius to it,
 * lays the vertices and the strips between them, then adds arcs around the four inner vertices.
 * The order of the twelve vertices matters, because the strips and the fan centres refer to them
 * by index.
 */
#include "ui/components/ExImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"

engine::Vector4 ExImage::GetDrawingDimensions(bool shouldPreserveAspect) const {
    const engine::Sprite* sprite = activeSprite();
    // Pictures here are whole files: no transparent padding is cut away.
    const engine::Vector4 padding{0, 0, 0, 0};
    engine::Vector2 size;
    if (sprite != nullptr) {
        size = {std::round(sprite->size.x), std::round(sprite->size.y)};
    }
    engine::Rect r = GetPixelAdjustedRect();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    engine::Vector4 v{0, 0, 1, 1};
    // Without a sprite, or with one under a unit in size, v stays at the full rectangle and the
    // division by w and h is skipped.
    if (w > 0 && h > 0) {
        v = {padding.x / static_cast<float>(w), padding.y / static_cast<float>(h),
             (static_cast<float>(w) - padding.z) / static_cast<float>(w),
             (static_cast<float>(h) - padding.w) / static_cast<float>(h)};
    }
    if (shouldPreserveAspect && size.x > 0 && size.y > 0 && r.height > 0) {
        const engine::RectTransform* rt = rectTransform();
        const engine::Vector2 pivot = rt != nullptr ? rt->pivot() : engine::Vector2{0.5f, 0.5f};
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width / r.height;
        // The side that is too long shrinks, and the pivot decides where the freed space goes. A
        // 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so the height becomes
        // 50; with pivot.y 0.5 the bottom edge rises by 25.
        if (spriteRatio > rectRatio) {
            const float oldHeight = r.height;
            r.height = r.width * (1.0f / spriteRatio);
            r.y += (oldHeight - r.height) * pivot.y;
        } else {
            const float oldWidth = r.width;
            r.width = r.height * spriteRatio;
            r.x += (oldWidth - r.width) * pivot.x;
        }
    }
    return {r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

void ExImage::OnPopulateMesh(engine::VertexHelper& vh) {
    const engine::Vector4 d = GetDrawingDimensions(false);
    const float l = d.x, b = d.y, r = d.z, t = d.w;
    const engine::Sprite* sprite = activeSprite();
    const engine::Vector4 uv = sprite != nullptr ? OuterUV(*sprite) : engine::Vector4{0, 0, 0, 0};
    const float uL = uv.x, uB = uv.y, uR = uv.z, uT = uv.w;

    vh.Clear();
    // A 100 x 40 rectangle with Radius 30 gets min(30, 50, 20) = 20. A negative Radius ends as 0,
    // which gives square corners.
    float radius = std::min({Radius, (r - l) / 2, (t - b) / 2});
    radius = std::max(radius, 0.0f);
    // The radius as a share of the rectangle, used as a distance in texture coordinates. This fits
    // a picture whose outer coordinates run from 0 to 1.
    const float v = t - b != 0 ? radius / (t - b) : 0;
    const float u = r - l != 0 ? radius / (r - l) : 0;
    const engine::Color c = color();

    auto add = [&](float x, float y, float tu, float tv) { vh.AddVert({x, y, 0}, c, {tu, tv}); };
    add(l, t - radius, uL, uT - v);               // 0
    add(l, b + radius, uL, uB + v);               // 1
    add(l + radius, t, uL + u, uT);               // 2
    add(l + radius, t - radius, uL + u, uT - v);  // 3
    add(l + radius, b + radius, uL + u, uB + v);  // 4
    add(l + radius, b, uL + u, uB);               // 5
    add(r - radius, t, uR - u, uT);               // 6
    add(r - radius, t - radius, uR - u, uT - v);  // 7
    add(r - radius, b + radius, uR - u, uB + v);  // 8
    add(r - radius, b, uR - u, uB);               // 9
    add(r, t - radius, uR, uT - v);               // 10
    add(r, b + radius, uR, uB + v);               // 11

    // Three strips: left, full-height middle and right. They leave the four corner squares open
    // for the fans.
    vh.AddTriangle(1, 0, 3);
    vh.AddTriangle(1, 3, 4);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(5, 6, 9);
    vh.AddTriangle(8, 7, 10);
    vh.AddTriangle(8, 10, 11);

    const int triangles = std::clamp(TriangleNum, MinTriangleNum, MaxTriangleNum);
    const float step = (engine::Mathf::PI / 2) / static_cast<float>(triangles);
    float angle = 0;
    // Top right, top left, bottom left, bottom right: 0-90, 90-180, 180-270, 270-360 degrees.
    const int centres[4] = {7, 3, 4, 8};
    const std::vector<engine::UIVertex>& verts = vh.vertices();
    for (const int centre : centres) {
        const engine::Vector3 p = verts[static_cast<std::size_t>(centre)].position;
        const engine::Vector2 q = verts[static_cast<std::size_t>(centre)].uv0;
        const int first = vh.currentVertCount();
        for (int k = 0; k <= triangles; ++k) {
            add(p.x + radius * std::cos(angle), p.y + radius * std::sin(angle),
                q.x + u * std::cos(angle), q.y + v * std::sin(angle));
            angle += step;
        }
        for (int k = 0; k < triangles; ++k) {
            // The later arc point comes first, because the angle grows anticlockwise while the
            // strips are wound clockwise.
            vh.AddTriangle(centre, first + k + 1, first + k);
        }
        // The arc loop steps once past its last point. With 6 triangles the angle is 105 degrees
        // after the first corner, and taking a step back starts the next one at 90.
        angle -= step;
    }
}
