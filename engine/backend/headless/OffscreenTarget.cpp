/*
 * Builds a software renderer on an RGBA surface in memory and reads the finished picture back, as
 * a PNG file or pixel by pixel. The surface, SDL's renderer and the engine's Renderer are made in
 * that order and released in reverse, since each draws into the one before. A size change replaces
 * all three. Reading flushes SDL's queued drawing first.
 */
#include "engine/backend/headless/OffscreenTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/backend/BackendLog.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) {
    Create(width, height);
}

OffscreenTarget::~OffscreenTarget() {
    Destroy();
}

void OffscreenTarget::Create(int width, int height) {
    // A width or height below 1 is raised to 1, so a surface is still made for an empty screen
    // size.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    if (surface_ == nullptr) {
        backend_log::Error(std::string("cannot create the screenshot surface: ") + SDL_GetError());
        return;
    }
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (sdlRenderer_ == nullptr) {
        backend_log::Error(std::string("cannot create the software renderer: ") + SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, surface_->format->format);
    renderer_->SetOutputSurface(surface_);
}

void OffscreenTarget::Destroy() {
    renderer_.reset();
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

int OffscreenTarget::width() const {
    return surface_ != nullptr ? surface_->w : 0;
}
int OffscreenTarget::height() const {
    return surface_ != nullptr ? surface_->h : 0;
}

void OffscreenTarget::Resize(int width, int height) {
    // The same size keeps the renderer and its textures; any other size invalidates references
    // taken from renderer().
    if (surface_ != nullptr && surface_->w == width && surface_->h == height) {
        return;
    }
    Destroy();
    Create(width, height);
}

bool OffscreenTarget::SavePng(const std::string& path) const {
    if (surface_ == nullptr) {
        return false;
    }
    // SDL batches draw calls; without the flush the latest ones could be absent from the pixels.
    SDL_RenderFlush(sdlRenderer_);
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        backend_log::Error("cannot write screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

Rgba OffscreenTarget::PixelAt(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return {};
    }
    SDL_RenderFlush(sdlRenderer_);
    // RGBA32 stores the bytes as r, g, b, a on any byte order. Rows are `pitch` bytes apart: with
    // a pitch of 40, pixel (2, 1) starts at byte 40 + 8 = 48.
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) +
                    static_cast<std::size_t>(y) * surface_->pitch + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
