#pragma once
// The host screen's backdrop: a vertical gradient from `top` to `bottom` drawn as a grid of
// small quads with vertex colours (no texture), so that the renderer never has to fill one
// huge triangle.

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class BackdropGradient : public engine::Graphic {
  public:
    engine::Color top = engine::Color::FromBytes(0x1B, 0x1F, 0x4B);
    engine::Color bottom = engine::Color::FromBytes(0x23, 0x50, 0x7A);
    int rows = 12;
    int columns = 6;

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
