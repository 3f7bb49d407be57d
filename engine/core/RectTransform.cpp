/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and a local
 * position. Each setter changes its inputs and then calls Recalculate, which passes a changed
 * rectangle on to child RectTransforms and to the object's components. Setting the local position
 * works the other way and derives the anchored position from it.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent_))
        return p->rect();
    return {};
}

void RectTransform::Recalculate() {
    Rect pr = ParentRect();
    Vector2 span = anchorMax_ - anchorMin_;
    // The size delta is added to the anchored span: with anchors 0 to 1, a parent width of 400 and
    // a delta of -20, the width is 380.
    Vector2 size{span.x * pr.width + sizeDelta_.x, span.y * pr.height + sizeDelta_.y};
    // The pivot is the local origin, so a width of 100 with pivot 0.25 starts at x = -25.
    Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Vector2 ref{pr.x + pr.width * (anchorMin_.x + span.x * pivot_.x),
                pr.y + pr.height * (anchorMin_.y + span.y * pivot_.y)};
    Vector3 lp{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition_.z};
    if (!(lp == localPosition_))
        SetLocalPositionRaw(lp);
    // An unchanged rectangle ends the work here, so merely moving does not lay out the children
    // again.
    if (!(r == rect_)) {
        rect_ = r;
        for (Transform* c : children_) {
            if (auto* rc = dynamic_cast<RectTransform*>(c))
                rc->Recalculate();
        }
        if (gameObject()) {
            for (const auto& comp : gameObject()->components()) {
                comp->OnRectTransformDimensionsChange();
            }
        }
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Recalculate();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Recalculate();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Recalculate();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Recalculate();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Recalculate();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Recalculate();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}
// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, size 100 and position
// 0, offsetMin is -50; setting -30 gives size 80 and position 10, so offsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    Recalculate();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Recalculate();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect& r = rect_;
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Matrix4x4& m = localToWorldMatrix();
    for (auto& c : corners)
        c = m.MultiplyPoint(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    // Solves the size formula for the delta: size 300 in a parent of 400 with anchors 0.25 to 0.75
    // needs 300 - 200 = 100.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    Recalculate();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float a = fromEnd ? 1.0f : 0.0f;
    anchorMin_[i] = a;
    anchorMax_[i] = a;
    sizeDelta_[i] = size;
    // Far edges count inwards, hence the minus signs: inset 10, size 100 and pivot 0.5 give -60
    // from the right edge but 60 from the left.
    anchoredPosition_[i] = fromEnd ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    Recalculate();
}

void RectTransform::SetLocalPosition(const Vector3& p) {
    Rect pr = ParentRect();
    Vector2 span = anchorMax_ - anchorMin_;
    Vector2 ref{pr.x + pr.width * (anchorMin_.x + span.x * pivot_.x),
                pr.y + pr.height * (anchorMin_.y + span.y * pivot_.y)};
    // Reverses Recalculate's position step; otherwise the next recalculation would put the old
    // position back.
    anchoredPosition_ = Vector2{p.x, p.y} - ref;
    SetLocalPositionRaw(p);
}

}  // namespace engine
