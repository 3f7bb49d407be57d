#include "TintoraApp.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <SDL.h>
#include "GameEntry.h"
#include "InjectingPlatform.h"
#include "ScriptRunner.h"
#include "StartChecks.h"
#include "WindowMode.h"
#include "engine/backend/Audio.h"
#include "engine/backend/FontLibrary.h"
#include "engine/backend/ImageLoader.h"
#include "engine/backend/SpriteLoader.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/debuggui/DebugGui.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/script/ScriptRegistry.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIInputSystem.h"
#include "engine/ui/UIRenderSystem.h"

namespace {

double Rounded(double v) {
    return std::round(v * 1e6) / 1e6;
}

// The shipped folder `name` ("Resources", "SpriteRasters"): beside the executable (in a build
// tree, Resources is a link to assets/Resources), else in ../share/tintora from it (installed).
// The first of the two when neither exists.
std::string ShippedFolder(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return name;
    }
    const fs::path beside = exe.parent_path() / name;
    const fs::path installed = exe.parent_path() / ".." / "share" / "tintora" / name;
    if (!fs::is_directory(beside, ec) && fs::is_directory(installed, ec)) {
        return installed.lexically_normal().string();
    }
    return beside.string();
}

// Error lines that only say an optional online service is not there (no network, no remote
// configuration source): on the terminal they are warnings. The log files keep them as errors.
constexpr std::string_view kServiceMissingLines[] = {
    "[CdnConfig] Load Config Json is empty",
    "Fetch canceled or Fetch encountered an error",
};

std::optional<engine::LogType> OnTerminal(engine::LogType type, std::string_view message) {
    if (type == engine::LogType::Error) {
        for (std::string_view line : kServiceMissingLines) {
            if (message.ends_with(line)) {
                return engine::LogType::Warning;
            }
        }
    }
    return type;
}

// What reaches the terminal: --log-level, else warnings and errors in a window and every line
// headless (the log files keep every line either way). "debug" adds the SDL library's own.
void SetTerminalLevel(const RunnerOptions& options) {
    engine::Debug::SetConsoleFilter(OnTerminal);
    const std::string level =
        options.logLevel.empty() ? (options.headless ? "info" : "warning") : options.logLevel;
    engine::Debug::SetConsoleLevel(level == "error"     ? engine::LogType::Error
                                   : level == "warning" ? engine::LogType::Warning
                                                        : engine::LogType::Log);
    if (level == "debug") {
        SDL_LogSetAllPriority(SDL_LOG_PRIORITY_DEBUG);
    }
}

// Gives the window the game's icon (the shipped drawing, rasterised like every other).
void SetWindowIcon(engine::SdlPlatform& window) {
    const std::string file = engine::Resources::ResolveFile("Sprites/UI/app_icon", {".svg"});
    const auto icon = file.empty() ? nullptr : engine::ImageLoader::Instance().Load(file);
    if (!icon) {
        engine::Debug::LogWarning("the window has no icon: cannot load Sprites/UI/app_icon.svg");
        return;
    }
    window.SetIcon(icon->data(), icon->width(), icon->height());
}

// The window's renderer: TINTORA_RENDERER=auto|software|accelerated forces a choice (auto, the
// default, draws in software where the only OpenGL is a software one).
engine::RendererChoiceOptions RendererOptions() {
    engine::RendererChoiceOptions options;
    if (const char* asked = std::getenv("TINTORA_RENDERER"); asked != nullptr && *asked != '\0') {
        if (auto preference = engine::ParseRendererPreference(asked)) {
            options.preference = *preference;
        } else {
            std::fprintf(stderr,
                         "tintora: TINTORA_RENDERER=%s is not auto, software or accelerated; "
                         "auto is used\n",
                         asked);
        }
    }
    return options;
}

// What keeps the shipped levels from being played (see ShippedLevelsProblem), worked out on a
// thread of its own (in the caller's when no thread can be started).
std::future<std::optional<std::string>> CheckShippedLevelsAside(const RunnerOptions& options) {
    auto check = [testScene = options.testScene]() -> std::optional<std::string> {
        if (testScene || !FirstSceneShipped()) {
            return std::nullopt;
        }
        return ShippedLevelsProblem();
    };
    try {
        return std::async(std::launch::async, check);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, check);
    }
}

}  // namespace

int RunTintora(const RunnerOptions& options) {
    SetTerminalLevel(options);
    // A settings file that cannot be used stops the start before anything opens.
    const std::optional<ServiceSettings> settings = ReadServiceSettings(options);
    if (!settings) {
        return 2;
    }
    if (!options.dataDir.empty()) {
        if (const std::optional<std::string> problem = DataDirProblem(options.dataDir)) {
            std::fprintf(stderr, "tintora: --data-dir: %s\n", problem->c_str());
            return 2;
        }
    } else if (const std::optional<std::string> problem =
                   DataDirProblem(engine::Application::persistentDataPathAsIs())) {
        std::fprintf(stderr, "tintora: %s (set XDG_DATA_HOME or use --data-dir)\n",
                     problem->c_str());
        return 2;
    }
    // A script that cannot be read stops the start before anything opens.
    std::ifstream scriptFile;
    if (!options.script.empty() && options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "tintora: --script: cannot read %s\n", options.script.c_str());
            return 2;
        }
    }
    const int width =
        options.screenWidth > 0 ? options.screenWidth : (options.headless ? 1080 : 540);
    const int height =
        options.screenHeight > 0 ? options.screenHeight : (options.headless ? 1920 : 960);

    // Windowed, SDL's video starts before the game starts any thread (see SdlVideo).
    std::optional<engine::SdlVideo> video;
    if (!options.headless) {
        video.emplace();
    }
    engine::Resources::SetRoot(options.resources.empty() ? ShippedFolder("Resources")
                                                         : options.resources);
    // Without readable shipped levels the game would only ever play its built-in level: the
    // start stops before the launch touches the working levels. (A resource root without the
    // first scene fails when the scene loads.) The files are read while the platform starts.
    std::future<std::optional<std::string>> levelsProblem = CheckShippedLevelsAside(options);
    // The platform facts (the data folder) before anything reads them; then the preferences,
    // which live there, open aside too: the first level's colours read them.
    ConfigurePlatformFacts(options);
    const std::future<void> prefsOpened = engine::PlayerPrefs::OpenAside();

    engine::SdlPlatform* window = nullptr;
    std::unique_ptr<engine::Platform> base;
    std::optional<engine::TextLibraryLoader> textLibrary;
    if (options.headless) {
        base = std::make_unique<engine::HeadlessPlatform>(width, height);
    } else {
        // The text library loads while the graphics driver starts (tens of milliseconds on
        // one thread); the first frame's title needs it.
        textLibrary.emplace();
        std::unique_ptr<engine::SdlPlatform> sdl;
        if (options.screenWidth > 0) {
            sdl = engine::SdlPlatform::Create(width, height, "Tintora", RendererOptions());
        } else {
            sdl = engine::SdlPlatform::Create(FitPortraitWindow, "Tintora", FullscreenPreferred(),
                                              RendererOptions());
        }
        if (!sdl) {
            std::fprintf(stderr, "tintora: cannot open a window (try --headless)\n");
            return 1;
        }
        window = sdl.get();
        base = std::move(sdl);
    }
    auto injecting = std::make_unique<InjectingPlatform>(std::move(base));
    InjectingPlatform* platform = injecting.get();

    engine::Engine engine(std::move(injecting));
    if (options.headless) {
        engine.SetFixedDeltaTime(options.dt);
    }
    engine::Time::SetTargetFrameRate(60);
    engine.AddSystem(std::make_unique<engine::UIInputSystem>(engine));
    auto* ui = static_cast<engine::UIRenderSystem*>(
        engine.AddSystem(std::make_unique<engine::UIRenderSystem>(engine)));
    if (window != nullptr) {
        ui->SetOutput(&window->renderer(), [window] { window->Present(); });
    }

    // The shipped drawings' rasters, made at build time (named after the drawings' bytes).
    engine::ImageLoader::Instance().SetShippedRasterFolder(ShippedFolder("SpriteRasters"));
    engine::SpriteLoader::InstallResourceLoaders();
    engine::RegisterUIComponents();
    if (window != nullptr) {
        // The icon is for the window manager, not for the first frames: it is set once the
        // level's first frame is out.
        engine.AddAfterFrameCallback([&engine, window] {
            engine.AddAfterFrameCallback([window] { SetWindowIcon(*window); });
        });
    }

    // F11 and Alt+Enter: the whole screen or a window, kept for the next start. Headless the
    // choice is only kept (the runner's "fullscreen" state key shows it).
    auto isFullscreen = [window] {
        return window != nullptr ? window->fullscreen() : FullscreenPreferred();
    };
    platform->SetFilter([window, isFullscreen](const engine::PlatformEvent& e) {
        if (!IsFullscreenShortcut(e)) {
            return false;
        }
        const bool on = !isFullscreen();
        if (window != nullptr) {
            window->SetFullscreen(on);
        }
        SetFullscreenPreferred(on);
        return true;
    });

    engine::Audio audio;
    if (!options.headless) {
        // Finding the sound device (or that there is none) waits until the first frame is out
        // and then runs beside the game; a sound played before it is done waits for it.
        audio.OpenLater();
        engine.AddAfterFrameCallback([&audio] { audio.StartOpening(); });
    }

    engine::ScriptRegistry registry;
    registry.MakeCurrent();
    registry.AddState("frame",
                      [] { return engine::ScriptRegistry::Json(engine::Time::frameCount()); });
    registry.AddState(
        "time", [] { return engine::ScriptRegistry::Json(Rounded(engine::Time::timeAsDouble())); });
    // The window's renderer and why it was chosen (null headless, which draws only off screen).
    registry.AddState("renderer", [window]() -> engine::ScriptRegistry::Json {
        if (window == nullptr) {
            return nullptr;
        }
        const engine::RendererChoice& choice = window->rendererChoice();
        return {{"name", choice.name},
                {"software", choice.software},
                {"gl_renderer", choice.glRenderer},
                {"reason", choice.reason}};
    });
    engine::DebugGui* gui = engine::DebugGui::Install(engine, ui, window);  // F1
    registry.AddState("fullscreen",
                      [isFullscreen] { return engine::ScriptRegistry::Json(isFullscreen()); });
    if (window != nullptr) {
        // Where the window is on the desktop and how large (window coordinates).
        registry.AddState("window", [window] {
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(window->window(), &x, &y);
            SDL_GetWindowSize(window->window(), &w, &h);
            return engine::ScriptRegistry::Json({{"x", x}, {"y", y}, {"w", w}, {"h", h}});
        });
    }
    registry.AddCommand("key", "key esc|f1|f11|alt+enter|CODE",
                        [platform](const std::vector<std::string>& args, std::string& error) {
                            engine::PlatformEvent e;
                            e.type = engine::PlatformEvent::Type::Key;
                            if (args.size() == 1 && args[0] == "esc") {
                                e.key = SDLK_ESCAPE;
                            } else if (args.size() == 1 && args[0] == "f1") {
                                e.key = SDLK_F1;
                            } else if (args.size() == 1 && args[0] == "f11") {
                                e.key = SDLK_F11;
                            } else if (args.size() == 1 && args[0] == "alt+enter") {
                                e.key = SDLK_RETURN;
                                e.alt = true;
                            } else if (args.size() != 1 || !ParseKeyCode(args[0], e.key)) {
                                error = "usage: key esc|f1|f11|alt+enter|CODE (an SDL key code)";
                                return false;
                            }
                            platform->Inject(e);
                            return true;
                        });
    registry.AddCommand(
        "screen", "screen WxH",
        [platform, window](const std::vector<std::string>& args, std::string& error) {
            int w = 0, h = 0;
            if (args.size() != 1 || !ParseScreenSize(args[0], w, h)) {
                error = "usage: screen WxH (two sizes from 1 to 16384, e.g. 1920x1080)";
                return false;
            }
            if (window != nullptr) {
                SDL_SetWindowSize(window->window(), w, h);
            } else {
                static_cast<engine::HeadlessPlatform&>(platform->inner()).Resize(w, h);
            }
            return true;
        });

    ScriptRunner::Hooks hooks;
    hooks.inject = [platform](engine::PlatformEvent e) { platform->Inject(std::move(e)); };
    std::unique_ptr<engine::OffscreenTarget> offscreen;
    auto drawOffscreen = [&engine, &offscreen, ui, gui] {
        const int w = engine.platform().ScreenWidth(), h = engine.platform().ScreenHeight();
        if (!offscreen) {
            offscreen = std::make_unique<engine::OffscreenTarget>(w, h);
        }
        offscreen->Resize(w, h);
        if (!offscreen->valid()) {
            return false;
        }
        ui->RenderTo(offscreen->renderer());
        gui->RenderTo(offscreen->renderer());
        return true;
    };
    if (!options.screenshots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshots, ec);
        if (ec) {
            std::fprintf(stderr, "tintora: cannot create the screenshot directory %s: %s\n",
                         options.screenshots.c_str(), ec.message().c_str());
            return 1;
        }
        hooks.screenshotDir = options.screenshots;
        hooks.screenshot = [&drawOffscreen, &offscreen](const std::string& path) {
            return drawOffscreen() && offscreen->SavePng(path);
        };
    }
    // The screen drawn off screen as a screenshot is, and nothing written: the start-up bench
    // has a headless run draw its first frame the way its bare program does.
    registry.AddCommand("draw_frame", "draw_frame",
                        [&drawOffscreen](const std::vector<std::string>& args, std::string& error) {
                            if (!args.empty()) {
                                error = "usage: draw_frame";
                                return false;
                            }
                            if (!drawOffscreen()) {
                                error = "cannot draw off screen";
                                return false;
                            }
                            return true;
                        });

    // The screen drawn as a screenshot would be (through the screenshot renderer, whose kept
    // picture groups carry over from earlier screenshots and comparisons) against the same
    // screen drawn afresh with every group drawn directly.
    std::uint64_t groupsCopied = 0;
    registry.AddState("frame_groups_copied",
                      [&groupsCopied] { return engine::ScriptRegistry::Json(groupsCopied); });
    registry.AddCommand(
        "compare_frame", "compare_frame",
        [&engine, &offscreen, ui, &groupsCopied](const std::vector<std::string>& args,
                                                 std::string& error) {
            if (!args.empty()) {
                error = "usage: compare_frame";
                return false;
            }
            const int w = engine.platform().ScreenWidth(), h = engine.platform().ScreenHeight();
            if (!offscreen) {
                offscreen = std::make_unique<engine::OffscreenTarget>(w, h);
            }
            offscreen->Resize(w, h);
            engine::OffscreenTarget fresh(w, h);
            if (!offscreen->valid() || !fresh.valid()) {
                error = "cannot draw off screen";
                return false;
            }
            fresh.renderer().SetGroupsKept(false);
            const std::uint64_t before = offscreen->renderer().groupCopies();
            std::vector<Uint32> kept, direct;
            for (auto [target, pixels] : {std::pair{offscreen.get(), &kept}, {&fresh, &direct}}) {
                ui->RenderTo(target->renderer());
                pixels->resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                SDL_RenderReadPixels(target->renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                     pixels->data(), w * 4);
            }
            groupsCopied = offscreen->renderer().groupCopies() - before;
            std::size_t differ = 0, first = 0;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (kept[i] != direct[i] && differ++ == 0) {
                    first = i;
                }
            }
            if (differ != 0) {
                const auto width = static_cast<std::size_t>(w);
                error =
                    "the frame drawn from kept picture groups differs from the frame drawn "
                    "afresh in " +
                    std::to_string(differ) + " pixels, the first at (" +
                    std::to_string(first % width) + ", " + std::to_string(first / width) + ")";
                return false;
            }
            return true;
        });

    if (const std::optional<std::string> problem = levelsProblem.get()) {
        std::fprintf(stderr, "tintora: %s (check --resources)\n", problem->c_str());
        return 2;
    }
    if (!StartGame(engine, registry, options, *settings)) {
        std::fprintf(stderr, "tintora: the game could not be started\n");
        return 1;
    }
    ScriptRunner runner(engine, registry, hooks);

    int status = 0;
    if (!options.script.empty()) {
        if (options.script == "-") {
            status = runner.Run(std::cin);
        } else {
            status = runner.Run(scriptFile);
        }
        // A windowed session stays open after its script until the window is closed.
        while (status == 0 && window != nullptr && !runner.quitRequested() &&
               !engine.quitRequested()) {
            engine.Tick();
        }
    } else if (options.headless && options.autoplay > 0) {
        // Automatic play ends the run itself when its levels are done (each level has a time
        // limit), however many frames that takes; a routine that dies ends it at once.
        const std::uint64_t failures = engine.routines().failureCount();
        while (!engine.quitRequested()) {
            engine.Tick();
            if (engine.routines().failureCount() != failures) {
                std::fprintf(stderr, "tintora: --autoplay: %s\n",
                             engine.routines().lastFailure().c_str());
                status = 1;
                break;
            }
        }
    } else if (options.headless) {
        for (int i = 0; i < options.frames && !engine.quitRequested(); ++i) {
            engine.Tick();
        }
    } else {
        while (!engine.quitRequested()) {
            engine.Tick();
        }
    }
    audio.CloseAtExit();  // waits for a sound-device probe, never on SDL's device watch
    return status;
}
