#pragma once
// Draws Dear ImGui's draw data on one SDL_Renderer (a window's, or the software renderer of an
// off-screen picture). Each instance uploads its own copy of the font atlas, so the overlay can
// be drawn on renderers that come and go (screenshots) without stale device textures.
// The atlas is referred to by FontAtlasId() in the draw data; any other texture id is taken to
// be an SDL_Texture of the same renderer.
#include <imgui.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ImGuiSdlRenderer {
  public:
    // Needs the current ImGui context (its font atlas is built here if it is not yet).
    explicit ImGuiSdlRenderer(SDL_Renderer* renderer);
    ~ImGuiSdlRenderer();
    ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
    ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

    // The texture id the context's font atlas carries.
    static ImTextureID FontAtlasId();

    SDL_Renderer* sdl() const { return renderer_; }
    bool valid() const { return font_ != nullptr; }
    // Draws on top of what the renderer holds; the renderer's clip rect and viewport are kept.
    void Render(const ImDrawData* data);

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* font_ = nullptr;
};

}  // namespace engine
