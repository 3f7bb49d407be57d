#pragma once
// A full-screen backdrop drawn from vertex colours alone (no texture): a vertical gradient from
// `top` to `bottom` as a grid of small quads, so that the renderer never has to fill one huge
// triangle, and over it an optional soft glow (an ellipse fading out from its centre) and faint
// bubbles (a disc with a thin ring). Glow and bubbles are placed in a design frame of
// `designSize` units with y growing downwards, stretched over the graphic's rectangle; the
// bubbles keep their round shape (their size follows the frame's smaller stretch).
// It is drawn as a picture (once per screen size and colour, then copied each frame).

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class BackdropGradient : public engine::Graphic {
  public:
    BackdropGradient() { drawAsPicture = true; }

    struct Glow {
        engine::Vector2 centre;  // design units
        engine::Vector2 radii;   // of the ellipse, design units
        float fadeRadius = 0;    // distance from the centre at which the glow is gone
        engine::Color color;     // at the centre (its alpha included)
    };
    struct Bubble {
        engine::Vector2 centre;  // design units
        float radius = 0;
        float fillAlpha = 0;  // white disc
        float ringAlpha = 0;  // white ring of `ringWidth`
    };

    engine::Color top = engine::Color::FromBytes(0x1B, 0x1F, 0x4B);
    engine::Color bottom = engine::Color::FromBytes(0x23, 0x50, 0x7A);
    int rows = 12;
    int columns = 6;

    engine::Vector2 designSize{540, 960};
    std::vector<Glow> glows;
    std::vector<Bubble> bubbles;
    float ringWidth = 2;
    int segments = 32;

  protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
