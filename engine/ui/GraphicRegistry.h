#pragma once
// The graphics a canvas draws, in drawing order, for raycasters.
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct GraphicRegistry {
    static const std::vector<Graphic*>& GetGraphicsForCanvas(Canvas* canvas) {
        static const std::vector<Graphic*> none;
        return canvas != nullptr ? canvas->graphics() : none;
    }
};

}  // namespace engine
