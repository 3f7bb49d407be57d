/*
 * Defines the flags once with CLI11 and uses that definition both to parse the arguments and to
 * print the help. Each value is checked as text while CLI11 parses; numbers and the screen size
 * are kept as text until the whole command line has passed, and are then converted over the
 * defaults of RunnerOptions. A parse therefore ends in a full set of options, a text to print, or
 * an error. The small parsers for screen size and key code are open to other code and follow the
 * same strict rule: the whole text must match.
 */
#include "RunnerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/platform/WrappedHelp.h"

#include "hooks/GameHooks.h"

namespace {

// Accepts the text only if from_chars consumed all of it: "12" passes, while "12x" stops at the x
// and fails. Empty text, a leading space or plus sign, and a number too large for int fail as
// well. After a failure `out` may still hold a parsed prefix (12 for "12x"), so callers with a
// promise about their outputs parse into a local first.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// The isfinite test is needed because from_chars also reads "inf" and "nan" as valid doubles.
bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// A check on a flag's value: `ok` says whether the text is good, `need` what it needs.
CLI::Validator Needs(std::function<bool(const std::string&)> ok, std::string need) {
    // CLI11 takes an empty string as success and any other as the error text. The closure owns
    // `ok` and `need`, since it runs during the parse, long after this call has returned.
    return CLI::Validator(
        [ok = std::move(ok), need = std::move(need)](std::string& value) {
            return ok(value) ? std::string() : need + ", not \"" + value + "\"";
        },
        "");
}

// The sign needs its own test, because "-1" is a valid int for ParseInt.
bool WholeNumber(const std::string& v) {
    int n = 0;
    return ParseInt(v, n) && n >= 0;
}

std::string ExitStatusHelp() {
    return R"(Exit status: 0 when the script ran to its end (or quit), 1 when a command failed (an unknown
command, a path that does not resolve, an expect that did not hold, a routine of the game that
stopped by an exception meanwhile), 2 for bad arguments, a data folder (--data-dir or the
default one) that cannot be used as a folder, a --script file that cannot be read, or shipped
levels that cannot be read.
)";
}

// The text values as given; turned into RunnerOptions once every check passed.
struct Values {
    // An empty string means that the flag was not given. That is unambiguous because the checks
    // below refuse an empty value.
    std::string frames, dt, autoplay, screen;
};

// Every flag of the executable, bound to `o` and `v`.
void DefineFlags(CLI::App& app, RunnerOptions& o, Values& v) {
    // CLI11 keeps references to the fields of `o` and `v` and writes to them during the parse, so
    // both must outlive the use of `app`. The option defaults apply only to options added after
    // they are set, so new flags belong below that line.
    app.description(
        "Plays Tintora in a window, or with --headless runs it without a window on a fixed time\n"
        "step, driven by a script of commands.");
    app.set_version_flag("--version", RunnerVersionText(), "print the version and exit");
    app.set_help_flag("-h,--help", "print this text and exit");
    // As before: a flag given twice keeps its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The width must be set after the formatter is replaced; set earlier, it would go to the
    // formatter that is thrown away.
    app.formatter(std::make_shared<engine::WrappedHelp>());
    app.get_formatter()->column_width(30);
    // In RunnerOptions an empty string stands for "use the default", so an explicit empty value is
    // refused instead of silently passing as a flag left out.
    const auto notEmpty = Needs([](const std::string& s) { return !s.empty(); }, "needs a value");

    app.add_flag("--headless", o.headless, "no window, no sound device (default: windowed)");
    app.add_option("--script", o.script,
                   "read commands from FILE, \"-\" = standard input (default: none, run "
                   "--frames frames)")
        ->type_name("FILE")
        ->check(notEmpty);
    app.add_option("--frames", v.frames,
                   "with no script: run N frames, then exit (default 60; headless)")
        ->type_name("N")
        ->check(Needs(WholeNumber, "needs a whole number of frames (0 or more)"));
    app.add_option("--dt", v.dt, "seconds of game time per frame (default 1/60; headless)")
        ->type_name("S")
        ->check(Needs(
            [](const std::string& s) {
                // The number is only tested here and then dropped; ParseRunnerOptions converts the
                // kept text again.
                double d = 0;
                return ParseDouble(s, d) && d > 0 && d <= 10;
            },
            "needs a number of seconds above 0 (at most 10)"));
    app.add_option("--data-dir", o.dataDir,
                   "persistent data directory (default $XDG_DATA_HOME/tintora or "
                   "~/.local/share/tintora)")
        ->type_name("DIR")
        ->check(notEmpty);
    app.add_option("--resources", o.resources,
                   "resource root (default: Resources beside the binary, else "
                   "../share/tintora/Resources from it)")
        ->type_name("DIR")
        ->check(notEmpty);
    app.add_option("--system-language", o.systemLanguage,
                   "device language, e.g. Portuguese, Dutch, Chinese (default: from LANG)")
        ->type_name("NAME")
        ->check(notEmpty);
    app.add_flag("--offline", o.offline, "internet unreachable (default: reachable)");
    app.add_option("--screen", v.screen,
                   "screen size in pixels (default 1080x1920 headless; windowed: the largest "
                   "9:16 window the display's usable area holds, at most 540x960)")
        ->type_name("WxH")
        ->check(Needs(
            [](const std::string& s) {
                int w = 0, h = 0;
                return ParseScreenSize(s, w, h);
            },
            "needs WIDTHxHEIGHT in pixels, e.g. 1080x1920"));
    app.add_option("--screenshots", o.screenshots,
                   "allow screenshot commands, write PNGs there (default: off)")
        ->type_name("DIR")
        ->check(notEmpty);
    app.add_option("--autoplay", v.autoplay,
                   "play N levels by their stored solutions, pressing Next after each win; "
                   "with no script, headless: then exit (--frames does not apply)")
        ->type_name("N")
        ->check(Needs(WholeNumber, "needs a whole number of levels (0 or more)"));
    app.add_option("--settings", o.settings,
                   "the online services' settings (JSON: backend_url, remote_config_url, "
                   "cloud_url, storage_prefix, cdn_main, cdn_fallback, cloud, ads); a missing "
                   "or broken file exits with 2")
        ->type_name("FILE")
        ->check(notEmpty);
    app.add_option("--deep-link", o.deepLink,
                   "a deep link arrives at start (as the link that opened the app)")
        ->type_name("URL")
        ->check(notEmpty);
    app.add_flag("--test-scene", o.testScene, "show the engine test scene instead of the game");
    app.add_option("--log-level", o.logLevel,
                   "what reaches the terminal: error, warning (windowed default), info "
                   "(headless default) or debug (also the SDL library's own lines); the log "
                   "files keep every line")
        ->type_name("LEVEL")
        ->check(CLI::IsMember({"error", "warning", "info", "debug"}));
    // Passed as a function, so that the command list is put together only when help is asked for.
    app.footer([] { return RunnerCommandsHelp() + "\n" + ExitStatusHelp(); });
}

}  // namespace

// Splits at the first lowercase x: "1080x1920" gives 1080 and 1920, while "1080x1920x2" fails
// because "1920x2" is not a whole number. The npos test must come first, as the substr calls rely
// on a found position. Results go through locals so that a bad height does not leave a new width
// behind.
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

// "27" gives 27; "0", "-5" and "esc" are refused, so key names have to be handled by the caller.
bool ParseKeyCode(const std::string& text, int& code) {
    int value = 0;
    if (!ParseInt(text, value) || value < 1) {
        return false;
    }
    code = value;
    return true;
}

// The two literals are joined at compile time, so TINTORA_VERSION must be defined as a quoted
// string.
std::string RunnerVersionText() {
    return "tintora " TINTORA_VERSION;
}

// This list is written by hand: a change to a command or its limits in ScriptRunner::Dispatch has
// to be repeated here. The literal is wrapped in std::string so that the game's part can be
// appended.
std::string RunnerCommandsHelp() {
    return std::string(R"(Script commands (one per line, "#" starts a comment line):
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
  draw_frame               draw the screen off screen as a screenshot would, writing nothing
  screen WxH               change the screen (or window) size, as a window resize or a turn
  key esc|f1|f11|alt+enter|CODE
                           press a key (Esc closes the page on top or opens the pause page;
                           F11 and Alt+Enter switch fullscreen, state key "fullscreen")
  expect KEY VALUE         fail unless state's KEY (dotted path, e.g. counters.sumStep) equals
                           VALUE (JSON)
  debug_gui on|off|toggle  show or hide the Dear ImGui overlay (F1 in a window)
  quit                     stop

A script starts once the game screen has its level, so that its first line can tap a tube.
The game adds these commands (app/tintora/README.md says what each does):
)") + GameCommandsHelp();
}

// Nothing is parsed here; the options and values exist only because DefineFlags needs something to
// bind to.
std::string RunnerHelpText() {
    RunnerOptions o;
    Values v;
    CLI::App app("", "tintora");
    DefineFlags(app, o, v);
    return app.help();
}

// Expects the arguments without the program name, which this form of CLI11's parse would take for
// a stray argument. Help and version requests arrive as exceptions derived from ParseError, so
// they must be caught before it or they would be reported as errors.
ParsedOptions ParseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    Values v;
    CLI::App app("", "tintora");
    DefineFlags(app, o, v);
    ParsedOptions result;
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.text = app.help();
        return result;
    } catch (const CLI::CallForVersion& e) {
        // The exception carries the version text given to set_version_flag.
        result.text = std::string(e.what()) + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.error = e.what();
        return result;
    }
    // Every value passed its check above.
    if (!v.frames.empty()) {
        ParseInt(v.frames, o.frames);
    }
    if (!v.autoplay.empty()) {
        ParseInt(v.autoplay, o.autoplay);
    }
    if (!v.dt.empty()) {
        ParseDouble(v.dt, o.dt);
    }
    if (!v.screen.empty()) {
        ParseScreenSize(v.screen, o.screenWidth, o.screenHeight);
    }
    // Set only on this path, so a caller can tell a session from help or an error by whether
    // `options` holds a value.
    result.options = o;
    return result;
}
