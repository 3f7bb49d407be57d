#pragma once
// Untextured triangles blended straight into a surface's pixels, for the software renderer's
// own output. SDL's software rasteriser divides four times for every pixel of a triangle whose
// corners differ in colour, and blends each translucent triangle through a temporary surface of
// its own (a backdrop's glow and bubbles are a thousand of them); this draws the same
// triangles, blended as SDL_BLENDMODE_BLEND blends (colour over what is there by the colour's
// alpha), in one pass over the pixels each covers.
//
// Corners are cut to whole pixels, as SDL's rasteriser does. A pixel belongs to a triangle when
// its centre lies inside, or on a top or left edge (the usual fill rule), so that triangles
// sharing an edge cover each of its pixels exactly once.
// Colours are interpolated across the triangle from its corners.
#include <SDL_render.h>
#include <SDL_surface.h>

#include <cstddef>

namespace engine {

// Whether BlendTriangles can draw into this surface: four bytes a pixel, eight bits a channel.
bool CanBlendTrianglesInto(const SDL_Surface* surface);

// Blends `count / 3` triangles (three vertices each, in order) into `surface`, within its edges.
// Texture coordinates are ignored.
void BlendTriangles(SDL_Surface* surface, const SDL_Vertex* vertices, std::size_t count);

}  // namespace engine
