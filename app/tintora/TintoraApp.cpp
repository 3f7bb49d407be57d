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
#include <system_error>
#include <utility>
#include <vector>

#include <SDL.h>
#include "GameEntry.h"
#include "InjectingPlatform.h"
#include "ScriptRunner.h"
#include "StartChecks.h"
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
#include "engine/platform/Debug.h"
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

// `name` beside the executable (e.g. "Resources": a link to assets/Resources in a build tree).
std::string BesideExecutable(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return name;
    }
    return (exe.parent_path() / name).string();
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
    }
    const int width =
        options.screenWidth > 0 ? options.screenWidth : (options.headless ? 1080 : 540);
    const int height =
        options.screenHeight > 0 ? options.screenHeight : (options.headless ? 1920 : 960);

    engine::Resources::SetRoot(options.resources.empty() ? BesideExecutable("Resources")
                                                         : options.resources);
    // Without readable shipped levels the game would only ever play its built-in level: the
    // start stops before the launch touches the working levels. (A resource root without the
    // first scene fails when the scene loads.) The files are read while the platform starts.
    std::future<std::optional<std::string>> levelsProblem = CheckShippedLevelsAside(options);

    engine::SdlPlatform* window = nullptr;
    std::unique_ptr<engine::Platform> base;
    std::optional<engine::TextLibraryLoader> textLibrary;
    if (options.headless) {
        base = std::make_unique<engine::HeadlessPlatform>(width, height);
    } else {
        // The text library loads while the graphics driver starts (tens of milliseconds on
        // one thread); the first frame's title needs it.
        textLibrary.emplace();
        auto sdl = engine::SdlPlatform::Create(width, height, "Tintora", RendererOptions());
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
    engine::ImageLoader::Instance().SetShippedRasterFolder(BesideExecutable("SpriteRasters"));
    engine::SpriteLoader::InstallResourceLoaders();
    engine::RegisterUIComponents();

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
    registry.AddCommand("key", "key esc|f1|CODE",
                        [platform](const std::vector<std::string>& args, std::string& error) {
                            int code = 0;
                            if (args.size() == 1 && args[0] == "esc") {
                                code = SDLK_ESCAPE;
                            } else if (args.size() == 1 && args[0] == "f1") {
                                code = SDLK_F1;
                            } else if (args.size() != 1 || !ParseKeyCode(args[0], code)) {
                                error = "usage: key esc|f1|CODE (an SDL key code)";
                                return false;
                            }
                            engine::PlatformEvent e;
                            e.type = engine::PlatformEvent::Type::Key;
                            e.key = code;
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
            std::ifstream in(options.script);
            if (!in) {
                std::fprintf(stderr, "tintora: cannot read script %s\n", options.script.c_str());
                return 1;
            }
            status = runner.Run(in);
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
    audio.CloseAtExit();  // waits on no sound-device thread
    return status;
}
