/*
 * Picks and creates the SDL renderer for a window, and records in one line why it was picked. The
 * cheap test for device nodes comes first, then an accelerated renderer is made and its OpenGL
 * driver name examined. Each path that turns acceleration down ends in the same software fallback,
 * so a null renderer comes back only when that fails too.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace engine {

namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, so the characters pass through as unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string RendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return {};
    }
    return info.name;
}

// GL_RENDERER of the OpenGL context an SDL renderer just made current; empty for another kind.
std::string GlRendererOf(SDL_Renderer* renderer) {
    const std::string name = RendererName(renderer);
    // rfind at position 0 tests for a prefix, so "opengles2" passes as well as "opengl". Without a
    // current context glGetString has nothing to answer for.
    if (name.rfind("opengl", 0) != 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    // Fetched through SDL, so that this code needs no link to an OpenGL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// On failure the given reason is replaced by SDL's error and `renderer` is null, while `software`
// stays true; callers must test the pointer.
RendererChoice Software(SDL_Window* window, std::string reason) {
    RendererChoice choice;
    choice.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    choice.software = true;
    choice.name = RendererName(choice.renderer);
    choice.reason = choice.renderer != nullptr
                        ? std::move(reason)
                        : std::string("cannot create a software renderer: ") + SDL_GetError();
    return choice;
}

}  // namespace

std::optional<RendererPreference> ParseRendererPreference(std::string_view text) {
    const std::string lowered = Lowered(text);
    if (lowered == "auto") {
        return RendererPreference::Auto;
    }
    if (lowered == "software") {
        return RendererPreference::Software;
    }
    if (lowered == "accelerated") {
        return RendererPreference::Accelerated;
    }
    return std::nullopt;
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
    const std::string lowered = Lowered(glRenderer);
    constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                           "software rasterizer"};
    // Matches anywhere in the text, because drivers add details: "llvmpipe (LLVM, 256 bits)"
    // contains "llvmpipe". An empty name matches nothing and so counts as not software.
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) {
        return lowered.find(name) != std::string::npos;
    });
}

bool HasGraphicsDeviceNode() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error code, a missing or unreadable /dev/dri gives an empty loop instead of an
    // exception, and the NVIDIA nodes are still tried.
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
            return true;
        }
    }
    return fs::exists("/dev/nvidia0", ec) || fs::exists("/dev/nvidiactl", ec);
}

RendererChoice CreateWindowRenderer(SDL_Window* window, const RendererChoiceOptions& options) {
    if (options.preference == RendererPreference::Software) {
        return Software(window, "software renderer, as asked");
    }
    // Only Auto is turned away here; an explicit Accelerated still tries the driver on a machine
    // without device nodes.
    if (options.preference == RendererPreference::Auto && options.checkDeviceNodes &&
        !HasGraphicsDeviceNode()) {
        return Software(window, "software renderer: no graphics device on this machine");
    }
    RendererChoice choice;
    choice.renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // This fallback serves Accelerated too: asking for acceleration does not guarantee it, and
    // `software` tells the caller which one it got.
    if (choice.renderer == nullptr) {
        return Software(window, std::string("software renderer: no accelerated renderer (") +
                                    SDL_GetError() + ")");
    }
    choice.name = RendererName(choice.renderer);
    choice.glRenderer = GlRendererOf(choice.renderer);
    if (options.preference == RendererPreference::Auto && IsSoftwareGlRenderer(choice.glRenderer)) {
        // A window holds one SDL renderer at a time, so the accelerated one must go before the
        // software one is made. The driver's name was copied into `choice` and outlives it.
        SDL_DestroyRenderer(choice.renderer);
        RendererChoice software =
            Software(window, "software renderer: the OpenGL driver draws in software (" +
                                 choice.glRenderer + ")");
        // Software() leaves this field empty; it is filled in so the caller can still see which
        // driver was rejected.
        software.glRenderer = choice.glRenderer;
        return software;
    }
    choice.reason = options.preference == RendererPreference::Accelerated
                        ? "accelerated renderer, as asked"
                        : "accelerated renderer";
    if (!choice.glRenderer.empty()) {
        choice.reason += " (" + choice.glRenderer + ")";
    }
    return choice;
}

}  // namespace engine
