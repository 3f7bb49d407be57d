// Rectangle placement inside the parent's rectangle: anchors (fractions of the parent's
// rectangle), pivot (fraction of the own rectangle), anchored position (pivot relative to the
// anchor reference point) and size delta (size beyond the anchors' span). A parent that is not a
// RectTransform counts as a zero-size rectangle at its origin.
#pragma once

#include <array>

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (its origin is the pivot).
    const Rect& rect() const { return rect_; }
    // Lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Setting the local position moves the anchored position with it (z is kept as is).
    void SetLocalPosition(const Vector3& p) override;

    // Recomputes the rectangle and the local position from the current values.
    void Recalculate();

  protected:
    void OnParentRectChanged() override { Recalculate(); }

  private:
    Rect ParentRect() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};
};

}  // namespace engine
