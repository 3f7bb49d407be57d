#pragma once
// An image whose corners are moved by set offsets: after the standard image mesh is built,
// vertex 0 gets offsetLeftButtom, vertex 1 offsetLeftTop, vertex 2 offsetRightTop and every
// other vertex offsetRightButtom (for a simple image: bottom left, top left, top right, bottom
// right).

#include "engine/core/Math.h"
#include "engine/ui/Image.h"

class UISkewImage : public engine::Image {
  public:
    const engine::Vector3& OffsetLeftButtom() const { return offsetLeftButtom; }
    const engine::Vector3& OffsetRightButtom() const { return offsetRightButtom; }
    const engine::Vector3& OffsetLeftTop() const { return offsetLeftTop; }
    const engine::Vector3& OffsetRightTop() const { return offsetRightTop; }
    // Each setter marks the whole graphic for rebuilding.
    void SetOffsetLeftButtom(const engine::Vector3& v);
    void SetOffsetRightButtom(const engine::Vector3& v);
    void SetOffsetLeftTop(const engine::Vector3& v);
    void SetOffsetRightTop(const engine::Vector3& v);

    engine::Vector3 offsetLeftButtom;
    engine::Vector3 offsetRightButtom;
    engine::Vector3 offsetLeftTop;
    engine::Vector3 offsetRightTop;

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
