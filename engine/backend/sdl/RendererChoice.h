#pragma once
// Which SDL renderer a window draws with. SDL offers its accelerated (OpenGL) renderer first, but
// on a machine without a graphics card that renderer is Mesa drawing in software (llvmpipe,
// softpipe, swrast): many times slower per frame and several times the memory of SDL's own
// software renderer presenting through the window's pixels (X11 shared memory). "Auto" picks
// the software renderer there and the accelerated one where a real graphics driver answers.
#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class RendererPreference { Auto, Software, Accelerated };

// "auto", "software", "accelerated" (any case); nothing for an unknown or empty text.
std::optional<RendererPreference> ParseRendererPreference(std::string_view text);

// True for the names Mesa's software rasterisers report as GL_RENDERER.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

struct RendererChoiceOptions {
    RendererPreference preference = RendererPreference::Auto;
    // Auto goes straight to the software renderer when the machine has no graphics device node
    // (/dev/dri, /dev/nvidia*): whatever OpenGL SDL found there draws in software, and loading
    // it alone costs tens of MiB. Off: ask the accelerated renderer which driver it runs on.
    bool checkDeviceNodes = true;
};

struct RendererChoice {
    SDL_Renderer* renderer = nullptr;  // null when none could be made (see `reason`)
    bool software = false;
    std::string name;        // SDL's name of the renderer ("software", "opengl", ...)
    std::string glRenderer;  // GL_RENDERER of an OpenGL renderer that was asked, else empty
    std::string reason;      // one line: why this renderer
};

// Creates the window's renderer as the options ask. A window asked for its accelerated renderer
// and then given the software one keeps working: SDL makes the new renderer on the same window.
RendererChoice CreateWindowRenderer(SDL_Window* window, const RendererChoiceOptions& options);

// Whether this machine has a graphics device node a hardware OpenGL driver could use.
bool HasGraphicsDeviceNode();

}  // namespace engine
