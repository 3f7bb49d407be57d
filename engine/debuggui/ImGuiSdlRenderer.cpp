/*
 * Turns the triangles that ImGui recorded for a frame into SDL geometry calls on one renderer. The
 * constructor takes the font atlas pixels from the current ImGui context and makes a texture of
 * them that belongs to this renderer. The context marks the atlas with a fixed id instead of that
 * texture, so several instances can draw the same draw data, each putting in its own copy. Without
 * the texture Render does nothing; otherwise it sets its own viewport and clipping and puts the
 * renderer's back at the end.
 */
#include "engine/debuggui/ImGuiSdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/platform/Debug.h"

namespace engine {

namespace {
// Only its address is used: the id of the font atlas in every draw command that shows text.
const char fontAtlasTag = 0;
}  // namespace

ImTextureID ImGuiSdlRenderer::FontAtlasId() {
    return const_cast<char*>(&fontAtlasTag);
}

ImGuiSdlRenderer::ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (renderer_ == nullptr || ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // ImGui keeps ownership of these pixels, so they are only read here and not freed.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(FontAtlasId());
    font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width,
                              height);
    // font_ stays null on failure, so valid() is false and Render returns at once.
    if (font_ == nullptr) {
        Debug::LogError(std::string("debug overlay: cannot upload the font atlas: ") +
                        SDL_GetError());
        return;
    }
    // The pitch is in bytes, four for each RGBA pixel: an atlas 512 pixels wide has rows of 2048
    // bytes.
    SDL_UpdateTexture(font_, nullptr, pixels, 4 * width);
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
}

// Must run while the renderer still exists, because SDL destroys a renderer's textures together
// with it.
ImGuiSdlRenderer::~ImGuiSdlRenderer() {
    if (font_ != nullptr) {
        SDL_DestroyTexture(font_);
    }
}

void ImGuiSdlRenderer::Render(const ImDrawData* data) {
    if (data == nullptr || !data->Valid || font_ == nullptr) {
        return;
    }
    // A renderer that scales by itself already maps our coordinates to its pixels.
    float rsx = 1.0f, rsy = 1.0f;
    SDL_RenderGetScale(renderer_, &rsx, &rsy);
    const ImVec2 scale(rsx == 1.0f ? data->FramebufferScale.x : 1.0f,
                       rsy == 1.0f ? data->FramebufferScale.y : 1.0f);
    const float fbWidth = data->DisplaySize.x * scale.x;
    const float fbHeight = data->DisplaySize.y * scale.y;
    // Leaving before any renderer state is changed means there is nothing to restore.
    if (fbWidth <= 0 || fbHeight <= 0) {
        return;
    }

    SDL_Rect oldViewport{}, oldClip{};
    // Kept apart from the rectangle, because the rectangle alone does not tell "no clipping" from
    // an empty clip area.
    const bool clipWasEnabled = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetViewport(renderer_, &oldViewport);
    SDL_RenderGetClipRect(renderer_, &oldClip);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);

    const ImVec2 offset = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // This value is a marker, not a function, so it must be compared and never called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                    SDL_RenderSetViewport(renderer_, nullptr);
                    SDL_RenderSetClipRect(renderer_, nullptr);
                } else {
                    cmd.UserCallback(list, &cmd);
                }
                continue;
            }
            // ClipRect holds two corners, not a corner and a size. It is cut to the target: at
            // scale 1, left -5 and right 40 become 0 and 40, a width of 40.
            const float x0 = std::max(0.0f, (cmd.ClipRect.x - offset.x) * scale.x);
            const float y0 = std::max(0.0f, (cmd.ClipRect.y - offset.y) * scale.y);
            const float x1 = std::min(fbWidth, (cmd.ClipRect.z - offset.x) * scale.x);
            const float y1 = std::min(fbHeight, (cmd.ClipRect.w - offset.y) * scale.y);
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0),
                                static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer_, &clip);

            // The command's indices count from VtxOffset, so the vertex pointer moves there and
            // the vertex count passed below is what remains after it.
            const ImDrawVert* first = vertices + cmd.VtxOffset;
            const auto* bytes = reinterpret_cast<const char*>(first);
            const ImTextureID id = cmd.GetTexID();
            // The shared atlas id is swapped for this instance's own texture here.
            SDL_Texture* texture = id == FontAtlasId() ? font_ : static_cast<SDL_Texture*>(id);
            SDL_RenderGeometryRaw(
                renderer_, texture,
                reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)),
                static_cast<int>(sizeof(ImDrawVert)),
                reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)),
                static_cast<int>(sizeof(ImDrawVert)),
                reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)),
                static_cast<int>(sizeof(ImDrawVert)),
                list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
                static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
        }
    }

    SDL_RenderSetViewport(renderer_, &oldViewport);
    SDL_RenderSetClipRect(renderer_, clipWasEnabled ? &oldClip : nullptr);
}

}  // namespace engine
