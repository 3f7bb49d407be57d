#pragma once
// Marks a part of the interface drawn as one piece: the graphics on this object and below it.
// On a software renderer the screen pixels of the piece are kept once it is drawn and copied
// in later frames for as long as neither the piece nor what lies beneath it changes (see
// engine/backend/Renderer.h); a piece that moves or changes is drawn as usual. Meant for a
// part made of several overlapping graphics that mostly holds still (a card of a back, a
// picture and a glossy front). Groups do not nest: a graphic belongs to the nearest one.
#include "engine/core/Behaviour.h"

namespace engine {

class Transform;

class PictureGroup : public Behaviour {
  public:
    // The nearest enabled group on `t` or its ancestors; null when there is none.
    static const PictureGroup* Of(const Transform* t);
};

}  // namespace engine
