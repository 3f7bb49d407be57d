#include "RunnerOptions.h"

#include <charconv>
#include <cmath>

#include "hooks/GameHooks.h"

namespace {

bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

bool ParseScreenSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), w) ||
        !ParseInt(text.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool ParseKeyCode(const std::string& text, int& code) {
    int value = 0;
    if (!ParseInt(text, value) || value < 1) {
        return false;
    }
    code = value;
    return true;
}

std::string RunnerHelpText() {
    return std::string(R"(Usage: tintora [flags]

Plays Tintora in a window, or with --headless runs it without a window on a fixed time step,
driven by a script of commands.

Flags:
  --headless               no window, no sound device (default: windowed)
  --script FILE            read commands from FILE, "-" = standard input
                           (default: none, run --frames frames)
  --frames N               with no script: run N frames, then exit (default 60; headless)
  --dt S                   seconds of game time per frame (default 1/60; headless)
  --data-dir DIR           persistent data directory
                           (default $XDG_DATA_HOME/tintora or ~/.local/share/tintora)
  --resources DIR          resource root (default: Resources beside the binary)
  --system-language NAME   device language, e.g. Portuguese, Dutch, Chinese (default: from LANG)
  --offline                internet unreachable (default: reachable)
  --screen WxH             screen size in pixels (default 1080x1920 headless, 540x960 windowed)
  --screenshots DIR        allow screenshot commands, write PNGs there (default: off)
  --autoplay N             play N levels by their stored solutions, pressing Next after each win;
                           with no script, headless: then exit (--frames does not apply)
  --settings FILE          the online services' settings (JSON: backend_url, remote_config_url,
                           cloud_url, storage_prefix, cdn_main, cdn_fallback, cloud, ads);
                           a missing or broken file exits with 2
  --deep-link URL          a deep link arrives at start (as the link that opened the app)
  --test-scene             show the engine test scene instead of the game
  --help                   print this text and exit

Script commands (one per line, "#" starts a comment line):
  frames N                 run N frames
  wait S                   run frames until S seconds of game time have passed
  settle [S]               run frames until no tween runs and nothing reports itself busy,
                           at most S seconds (default 10)
  tap PATH                 pointer down and up on the centre of the interface object at scene
                           path PATH, through the event system (two frames)
  tap_at X Y               pointer down and up at screen pixel X, Y (origin top-left)
  type TEXT                type TEXT into the focused input field (one frame)
  state                    print one line of JSON with the game's state
  screenshot NAME          write NAME.png into the screenshot directory
  compare_frame            draw the screen as a screenshot would, from the picture groups kept
                           by earlier screenshots and comparisons, and afresh; fail when a pixel
                           differs (state's frame_groups_copied: groups copied from what was kept)
  screen WxH               change the screen (or window) size, as a window resize or a turn
  key esc|f1|CODE          press a key (Esc closes the page on top or opens the pause page)
  expect KEY VALUE         fail unless state's KEY (dotted path, e.g. counters.sumStep) equals
                           VALUE (JSON)
  debug_gui on|off|toggle  show or hide the Dear ImGui overlay (F1 in a window)
  quit                     stop
A script starts once the game screen has its level, so that its first line can tap a tube.
The game adds these commands (app/tintora/README.md says what each does):
)") + GameCommandsHelp() +
           R"(
Exit status: 0 when the script ran to its end (or quit), 1 when a command failed (an unknown
command, a path that does not resolve, an expect that did not hold, a routine of the game that
stopped by an exception meanwhile), 2 for bad arguments, a --data-dir that cannot be used as a
folder, or shipped levels that cannot be read.
)";
}

ParsedOptions ParseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    ParsedOptions result;
    auto fail = [&](std::string message) {
        result.options.reset();
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--offline") {
            o.offline = true;
        } else if (flag == "--test-scene") {
            o.testScene = true;
        } else if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--script" || flag == "--data-dir" || flag == "--resources" ||
                   flag == "--system-language" || flag == "--screenshots" || flag == "--settings" ||
                   flag == "--deep-link") {
            if (!value(v) || v.empty()) {
                return fail(flag + " needs a value");
            }
            if (flag == "--script")
                o.script = v;
            if (flag == "--data-dir")
                o.dataDir = v;
            if (flag == "--resources")
                o.resources = v;
            if (flag == "--system-language")
                o.systemLanguage = v;
            if (flag == "--screenshots")
                o.screenshots = v;
            if (flag == "--settings")
                o.settings = v;
            if (flag == "--deep-link")
                o.deepLink = v;
        } else if (flag == "--frames") {
            if (!value(v) || !ParseInt(v, o.frames) || o.frames < 0) {
                return fail("--frames needs a whole number of frames (0 or more)");
            }
        } else if (flag == "--autoplay") {
            if (!value(v) || !ParseInt(v, o.autoplay) || o.autoplay < 0) {
                return fail("--autoplay needs a whole number of levels (0 or more)");
            }
        } else if (flag == "--dt") {
            if (!value(v) || !ParseDouble(v, o.dt) || o.dt <= 0 || o.dt > 10) {
                return fail("--dt needs a number of seconds above 0 (at most 10)");
            }
        } else if (flag == "--screen") {
            if (!value(v) || !ParseScreenSize(v, o.screenWidth, o.screenHeight)) {
                return fail("--screen needs WIDTHxHEIGHT in pixels, e.g. 1080x1920");
            }
        } else {
            return fail("unknown flag: " + flag);
        }
    }
    result.options = o;
    return result;
}
