#pragma once
// The frame step that draws the interface: every frame it sizes the root canvases for the
// screen; when it has an output (a window) it rebuilds the meshes that changed, collects all
// canvases' triangles into one draw list (canvases by sorting order, graphics in hierarchy
// order) and draws and presents it. Headless runs have no output and draw only on request
// (RenderTo, for screenshots).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/core/FrameSystem.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Canvas;
class Engine;
class Renderer;

class UIRenderSystem : public FrameSystem {
  public:
    explicit UIRenderSystem(Engine& engine) : engine_(engine) {}

    void SetOutput(Renderer* renderer, std::function<void()> present);
    void OnRender() override;
    // Draws the interface as it is now into `renderer` (cleared first), without presenting.
    void RenderTo(Renderer& renderer);
    // Builds the draw list for a screen of the engine's size (also done by RenderTo).
    const DrawList& BuildDrawList();
    const DrawList& drawList() const { return drawList_; }

    Rgba clearColor{0, 0, 0, 255};
    // Meshes rebuilt by the last BuildDrawList.
    int rebuiltMeshes() const { return rebuiltMeshes_; }

  private:
    const std::vector<Canvas*>& Canvases();

    Engine& engine_;
    Renderer* output_ = nullptr;
    std::function<void()> present_;
    std::vector<Canvas*> canvases_;
    std::uint64_t canvasVersion_ = 0;
    DrawList drawList_;
    std::vector<DrawList::Vertex> scratch_;
    int rebuiltMeshes_ = 0;
};

}  // namespace engine
