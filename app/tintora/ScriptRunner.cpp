/*
 * Drives the engine from a text script: the engine advances only when a command, or the wait
 * before the first line, ticks it. Run reads lines and passes each to Execute, which wraps
 * Dispatch with a check for routines that failed meanwhile; Dispatch picks a registered command or
 * a built-in one. Input commands queue platform events through the hooks and tick so that the game
 * receives them. The long-running commands break off when the engine is asked to quit or a routine
 * fails, and leave it to Execute to turn that failure into an error.
 */
#include "ScriptRunner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Redact.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

namespace {

// Carriage returns are stripped too, so a script with Windows line ends works. For "  a b " the
// first kept character is at 2 and the last at 4, which gives the 3 characters "a b".
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool ParseLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Refusing infinity and NaN matters for the time limits: a wait for infinity could never reach its
// end, and a comparison with NaN is false at once.
bool ParseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The text after the first `n` words of a line.
std::string RestAfterWords(const std::string& line, int n) {
    // Works on the line itself and not on split words, so inner spaces survive: for "tap Menu/Big
    // Button" and n = 1, pos stops at 3 and the rest is "Menu/Big  Button" with both spaces. A
    // line with no text after the words gives an empty string.
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return {};
        }
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) {
            return {};
        }
    }
    return Trim(line.substr(pos));
}

// A value quoted back in an error, cut to a readable length.
std::string Shorten(const std::string& text) {
    constexpr std::size_t kMax = 80;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// Upper bound for the loops of frames, wait and settle, so that no single one of them can run
// forever.
constexpr long kMaxFramesPerCommand = 1000000;

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, engine::ScriptRegistry& registry, Hooks hooks)
    : engine_(engine), registry_(registry), hooks_(std::move(hooks)) {}

// Splits at whitespace only; quotes have no special meaning. Commands whose argument may contain
// spaces take it through RestAfterWords.
std::vector<std::string> ScriptRunner::SplitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// Ticks until no start check is left. Running out of frames is not a failure: the script starts
// anyway, after a note on standard error that names the checks still waiting. Only a failed
// routine gives false.
bool ScriptRunner::WaitForStart(std::string& error) {
    const std::uint64_t failures = engine_.routines().failureCount();
    for (long i = 0; i < kMaxStartFrames; ++i) {
        if (registry_.StartWaits().empty() || engine_.quitRequested()) {
            return true;
        }
        engine_.Tick();
        if (RoutineFailedSince(failures)) {
            error = engine_.routines().lastFailure();
            return false;
        }
    }
    // Asked again after the loop, because the last tick may have cleared the remaining checks.
    std::string waits;
    for (const std::string& name : registry_.StartWaits()) {
        waits += (waits.empty() ? "" : ", ") + name;
    }
    if (!waits.empty()) {
        std::fprintf(stderr, "tintora: the script starts while still waiting for: %s\n",
                     waits.c_str());
    }
    return true;
}

int ScriptRunner::Run(std::istream& in) {
    if (std::string error; !WaitForStart(error)) {
        std::fprintf(stderr, "%s\n",
                     engine::RedactTokens("tintora: before the script: " + error).c_str());
        return 1;
    }
    std::string line;
    int number = 0;
    // The quit tests come before getline, so that after a quit no further line is awaited from
    // standard input.
    while (!quit_ && !engine_.quitRequested() && std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script file.
        ++number;
        std::string error;
        if (!Execute(line, error)) {
            // The whole report is redacted, as both the quoted line and the error may contain
            // tokens.
            const std::string report =
                engine::RedactTokens("tintora: script line " + std::to_string(number) + " (" +
                                     Trim(line) + "): " + error);
            std::fprintf(stderr, "%s\n", report.c_str());
            return 1;
        }
    }
    return 0;
}

// The failure count is taken before the command and compared after it, so a command that itself
// succeeded still fails if a routine stopped meanwhile. When both failed, both reasons are kept,
// as "command error; routine error".
bool ScriptRunner::Execute(const std::string& rawLine, std::string& error) {
    const std::uint64_t failures = engine_.routines().failureCount();
    const bool done = Dispatch(rawLine, error);
    if (RoutineFailedSince(failures)) {
        error = (done || error.empty() ? "" : error + "; ") + engine_.routines().lastFailure();
        return false;
    }
    return done;
}

bool ScriptRunner::RoutineFailedSince(std::uint64_t before) const {
    return engine_.routines().failureCount() != before;
}

bool ScriptRunner::Dispatch(const std::string& rawLine, std::string& error) {
    const std::string line = Trim(rawLine);
    if (line.empty() || line[0] == '#') {
        return true;
    }
    const std::vector<std::string> words = SplitWords(line);
    const std::string& name = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());

    // Registered commands are looked up before the built-in ones, so a registered command hides a
    // built-in one of the same name.
    if (const auto* command = registry_.FindCommand(name)) {
        if (!(*command)(args, error)) {
            if (error.empty()) {
                error = "failed (usage: " + registry_.Usage(name) + ")";
            }
            return false;
        }
        return true;
    }
    if (name == "frames") {
        long n = 0;
        // The size test must stay first: it keeps args[0] from being read when the argument is
        // missing. The other commands follow the same order.
        if (args.size() != 1 || !ParseLong(args[0], n) || n < 0 || n > kMaxFramesPerCommand) {
            error = "usage: frames N (N from 0 to 1000000)";
            return false;
        }
        return Frames(n, error);
    }
    if (name == "wait") {
        double s = 0;
        if (args.size() != 1 || !ParseDouble(args[0], s) || s < 0) {
            error = "usage: wait S (seconds, 0 or more)";
            return false;
        }
        return Wait(s, error);
    }
    if (name == "settle") {
        // This is the default limit, overwritten only when an argument is given and parses.
        double s = 10;
        if (args.size() > 1 || (args.size() == 1 && (!ParseDouble(args[0], s) || s < 0))) {
            error = "usage: settle [S]";
            return false;
        }
        return Settle(s, error);
    }
    if (name == "tap") {
        // Taken from the line and not from `args`, since object names in a path may contain
        // spaces.
        const std::string path = RestAfterWords(line, 1);
        if (path.empty()) {
            error = "usage: tap PATH";
            return false;
        }
        return Tap(path, error);
    }
    if (name == "tap_at") {
        double x = 0, y = 0;
        if (args.size() != 2 || !ParseDouble(args[0], x) || !ParseDouble(args[1], y)) {
            error = "usage: tap_at X Y";
            return false;
        }
        return TapAt(static_cast<float>(x), static_cast<float>(y), error);
    }
    if (name == "type") {
        return Type(RestAfterWords(line, 1), error);
    }
    if (name == "state") {
        PrintState();
        return true;
    }
    if (name == "screenshot") {
        if (args.size() != 1) {
            error = "usage: screenshot NAME";
            return false;
        }
        return Screenshot(args[0], error);
    }
    if (name == "expect") {
        // More than two arguments are allowed because a JSON value may contain spaces; everything
        // after the key is taken as VALUE.
        if (args.size() < 2) {
            error = "usage: expect KEY VALUE";
            return false;
        }
        return Expect(args[0], RestAfterWords(line, 2), error);
    }
    if (name == "quit") {
        // Only sets a flag; Run sees it before reading the next line and ends with 0.
        quit_ = true;
        return true;
    }
    error = "unknown command \"" + name + "\"";
    return false;
}

bool ScriptRunner::Frames(long n, std::string& /*error*/) {
    // Breaking off early still returns true; Execute makes its own comparison and reports a failed
    // routine.
    const std::uint64_t failures = engine_.routines().failureCount();
    for (long i = 0; i < n && !engine_.quitRequested() && !RoutineFailedSince(failures); ++i) {
        engine_.Tick();
    }
    return true;
}

bool ScriptRunner::Wait(double seconds, std::string& error) {
    // Measured in scaled game time. The margin of 1e-9 absorbs rounding in the summed frame times:
    // with steps of 1/60 at time scale 1, "wait 0.5" should take 30 frames, and a sum a hair below
    // the end must not cost a 31st. "wait 0" runs no frame.
    const double end = engine::Time::timeAsDouble() + seconds;
    const std::uint64_t failures = engine_.routines().failureCount();
    for (long i = 0; engine::Time::timeAsDouble() < end - 1e-9; ++i) {
        // At time scale 0 the end is never reached, so the frame count has to stop the loop.
        if (i >= kMaxFramesPerCommand) {
            error = "game time does not advance (is the time scale 0?)";
            return false;
        }
        if (engine_.quitRequested() || RoutineFailedSince(failures)) {
            break;
        }
        engine_.Tick();
    }
    return true;
}

bool ScriptRunner::Settle(double seconds, std::string& /*error*/) {
    // Uses unscaled time, so the limit also runs out while the game is paused by a time scale of
    // 0. Reaching the limit logs what is still busy but does not fail the command; a script that
    // depends on the result has to follow with an expect.
    const double end = engine::Time::unscaledTimeAsDouble() + seconds;
    const std::uint64_t failures = engine_.routines().failureCount();
    for (long i = 0;
         i < kMaxFramesPerCommand && !engine_.quitRequested() && !RoutineFailedSince(failures);
         ++i) {
        // Kept apart from the tweens because only the busy checks call for the real-time pause
        // below; with tweens alone the frames run at full speed. The test comes before the tick,
        // so an idle game settles without running a frame.
        const bool waiting = !registry_.BusyReasons().empty();
        const bool busy = engine_.tweens().activeCount() > 0 || waiting;
        if (!busy) {
            return true;
        }
        if (engine::Time::unscaledTimeAsDouble() >= end - 1e-9) {
            std::string who = engine_.tweens().activeCount() > 0 ? "tweens" : "";
            for (const std::string& r : registry_.BusyReasons()) {
                who += (who.empty() ? "" : ", ") + r;
            }
            engine::Debug::LogWarning("settle: still busy after " + std::to_string(seconds) +
                                      " s (" + who + ")");
            return true;
        }
        if (waiting) {
            // What a busy check waits for may be a network answer (a level-set download):
            // frames at least a millisecond of real time apart let it arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine_.Tick();
    }
    return true;
}

bool ScriptRunner::TapAt(float x, float y, std::string& /*error*/) {
    engine::PlatformEvent down;
    down.type = engine::PlatformEvent::Type::PointerDown;
    down.pointerId = 0;
    down.x = x;
    down.y = y;
    // Copied from the press so that pointer id and position match. Each event gets its own tick,
    // so the press is handled one frame before the release.
    engine::PlatformEvent up = down;
    up.type = engine::PlatformEvent::Type::PointerUp;
    hooks_.inject(down);
    engine_.Tick();
    hooks_.inject(up);
    engine_.Tick();
    return true;
}

bool ScriptRunner::Tap(const std::string& path, std::string& error) {
    engine::GameObject* go = engine_.scene().FindByPath(path);
    if (go == nullptr) {
        error = "no object at path \"" + path + "\"";
        return false;
    }
    engine::RectTransform* rt = go->rectTransform();
    if (rt == nullptr) {
        error = "\"" + path + "\" is not an interface object";
        return false;
    }
    if (!go->activeInHierarchy()) {
        error = "\"" + path + "\" is not active";
        return false;
    }
    // The root canvases are placed before the corners are read, so the tap point is computed from
    // this placement.
    engine::Canvas::PlaceRootCanvases(engine_, engine::Canvas::CanvasesInDrawOrder(engine_));
    // Corners 0 and 2 are used as opposite ones, so their midpoint is the centre. With corners at
    // (100, 200) and (300, 400) it is (200, 300), and on a screen 1920 high the tap goes to y =
    // 1620, counted from the top. The event goes to that screen position and not to the object
    // itself, so something drawn over it may receive the tap.
    const auto corners = rt->GetWorldCorners();
    const float cx = (corners[0].x + corners[2].x) / 2;
    const float cy = (corners[0].y + corners[2].y) / 2;
    // Interface world units are screen pixels with the origin at the bottom.
    const auto screenH = static_cast<float>(engine_.platform().ScreenHeight());
    return TapAt(cx, screenH - cy, error);
}

bool ScriptRunner::Type(const std::string& text, std::string& /*error*/) {
    // The whole text travels in one event. Whether a field has the focus is not checked here, so
    // typing without one does not fail the command.
    engine::PlatformEvent e;
    e.type = engine::PlatformEvent::Type::Text;
    e.text = text;
    hooks_.inject(e);
    engine_.Tick();
    return true;
}

bool ScriptRunner::Screenshot(const std::string& name, std::string& error) {
    if (!hooks_.screenshot) {
        error = "screenshots are off (start with --screenshots DIR)";
        return false;
    }
    // Separators are refused because joining an absolute name with the folder would replace the
    // folder, and ".." parts would lead out of it.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        error = "a screenshot name is a file name, not a path: \"" + name + "\"";
        return false;
    }
    const std::string path =
        (std::filesystem::path(hooks_.screenshotDir) / (name + ".png")).string();
    if (!hooks_.screenshot(path)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

bool ScriptRunner::Expect(const std::string& key, const std::string& value, std::string& error) {
    using Json = engine::ScriptRegistry::Json;
    // VALUE has to be valid JSON, so a string needs its quotes: expect screen "menu", not expect
    // screen menu.
    const Json expected = engine::ParseJson<Json>(value);
    if (expected.is_discarded()) {
        error = "VALUE is not JSON (or nests deeper than " + std::to_string(engine::kJsonMaxDepth) +
                "): " + Shorten(value);
        return false;
    }
    const Json state = registry_.State();
    // Walks the state one key part at a time, with `node` pointing into `state`, which must
    // therefore stay alive until the comparison. For "levels.2.name" it enters the object
    // "levels", takes index 2 if that is an array, then looks up "name". Every dot separates, so a
    // key that itself contains a dot cannot be reached.
    const Json* node = &state;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        const std::string part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const Json* next = nullptr;
        if (node->is_object() && node->contains(part)) {
            next = &(*node)[part];
        } else if (node->is_array()) {
            long index = -1;
            if (ParseLong(part, index) && index >= 0 &&
                static_cast<std::size_t>(index) < node->size()) {
                next = &(*node)[static_cast<std::size_t>(index)];
            }
        }
        if (next == nullptr) {
            error = "state has no \"" + key + "\"";
            return false;
        }
        node = next;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    // Compares parsed values and not text, so spacing in VALUE does not matter.
    if (*node != expected) {
        error = "expected " + key + " = " + expected.dump() + ", state has " + node->dump();
        return false;
    }
    return true;
}

// Printed as one line and flushed at once, so that a program reading the output through a pipe
// sees it before the next command runs. Tokens are redacted only in this output; Expect compares
// against the state as it is.
void ScriptRunner::PrintState() {
    const std::string line = engine::RedactTokens(registry_.State().dump());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
