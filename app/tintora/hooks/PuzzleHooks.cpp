/*
 * Plays and inspects the puzzle board for scripts. Commands check their text arguments first, then
 * act through PuzzleHost, the GameManager or the event bus; Autoplay also runs the engine's frames
 * until the play ends. State functions read the GameManager found at that moment, so they keep no
 * pointer between calls, and give null, an empty list or a neutral value when there is no manager.
 * Tubes are named by their index in the manager's Tubes list throughout.
 */
#include "hooks/PuzzleHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "core/EventManager.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineScheduler.h"
#include "hooks/PuzzleHost.h"
#include "launch/LoadingMgr.h"
#include "puzzle/EffectManager.h"
#include "puzzle/GameManager.h"
#include "puzzle/TubeController.h"
#include "puzzle/TubeHover.h"
#include "services/remoteconfig/ConfigManager.h"

namespace hooks {

namespace {

// Turns a tube's colours into palette indices, in the order the tube stores them. Zero means that
// no entry from index 1 on matched; entry 0 itself is not compared. If two entries match, the
// lower index wins.
Json ColourIds(const TubeController& tube) {
    const auto& palette = ConfigManager::ColorData().colorList;
    Json out = Json::array();
    for (const engine::Color& c : tube.colors) {
        int id = 0;
        for (size_t k = 1; k < palette.size(); ++k) {
            if (TubeController::ColorEquals(palette[k], c)) {
                id = static_cast<int>(k);
                break;
            }
        }
        out.push_back(id);
    }
    return out;
}

GameManager* Manager() {
    return PuzzleHost::FindManager();
}

}  // namespace

bool TapTube(const Args& args, std::string& error) {
    if (args.size() != 1) {
        error = "usage: tap_tube I";
        return false;
    }
    int index = -1;
    try {
        size_t used = 0;
        index = std::stoi(args[0], &used);
        // stoi stops at the first character it can't use, so "3x" gives 3 with one character used
        // out of two. Comparing the lengths rejects such input.
        if (used != args[0].size())
            throw std::invalid_argument("I");
    } catch (const std::exception&) {
        error = "tap_tube needs a tube index, not \"" + args[0] + "\"";
        return false;
    }
    return PuzzleHost::TapTube(index, error);
}

bool PointTube(const Args& args, std::string& error) {
    // Two negative values have different meanings: -1 takes the pointer off the tubes, -2 marks
    // bad input. A typed "-1" parses but is turned into -2, so "off" is the only way to reach -1.
    int index = -2;
    if (args.size() == 1 && args[0] == "off") {
        index = -1;
    } else if (args.size() == 1) {
        try {
            size_t used = 0;
            index = std::stoi(args[0], &used);
            if (used != args[0].size() || index < 0)
                index = -2;
        } catch (const std::exception&) {
            index = -2;
        }
    }
    if (index == -2) {
        error = "usage: point_tube I|off";
        return false;
    }
    return PuzzleHost::PointTube(index, error);
}

bool Autoplay(const Args& args, std::string& error) {
    engine::Engine* eng = engine::Engine::Current();
    int levels = 0;
    float timeout = 600;
    try {
        // Thrown only to reach the catch below, so that a wrong count and an unreadable number
        // share one message.
        if (args.empty() || args.size() > 2)
            throw std::invalid_argument("N");
        levels = std::stoi(args[0]);
        if (args.size() == 2)
            timeout = std::stof(args[1]);
    } catch (const std::exception&) {
        error = "usage: autoplay N [SECONDS_PER_LEVEL]";
        return false;
    }
    // stof accepts "nan" and "inf". NaN would slip past the test for zero or less, because
    // comparisons with it are false, so the finite check is needed.
    if (levels <= 0 || !std::isfinite(timeout) || timeout <= 0) {
        error = "usage: autoplay N [SECONDS_PER_LEVEL] (both above 0)";
        return false;
    }
    GameManager* m = Manager();
    if (m == nullptr || eng == nullptr) {
        error = "no level controller";
        return false;
    }
    // Held as a handle because the frames below may destroy the game screen; it then tests false
    // instead of dangling.
    const engine::Handle<PuzzleHost> host(PuzzleHost::For(*m));
    // Taken before play starts, so that routines that failed earlier aren't blamed on this run.
    const std::uint64_t failures = eng->routines().failureCount();
    host->StartAutoplay(levels, false, timeout);
    // Blocks the script and runs frames until play ends, the host goes away, a quit is requested
    // or a routine fails. A quit is not an error in itself: the summary below then gives the
    // counts so far.
    while (host && host->autoplayRunning() && !eng->quitRequested() &&
           eng->routines().failureCount() == failures)
        eng->Tick();
    // Checked before the host, so a failed routine is the reason given even if the screen has gone
    // too.
    if (eng->routines().failureCount() != failures) {
        // The runner reports the routine's reason.
        error = "automatic play stopped";
        return false;
    }
    if (!host) {
        error = "the game screen went away during automatic play";
        return false;
    }
    // One JSON line on standard output, printed even when some levels failed. The flush lets a
    // program reading through a pipe see it at once.
    std::printf("{\"autoplay\": {\"levels\": %d, \"won\": %d, \"failed\": %zu}}\n", levels,
                host->autoplayWon(), host->autoplayFailed().size());
    std::fflush(stdout);
    if (!host->autoplayFailed().empty()) {
        error = "levels not won by their stored solutions:";
        for (int l : host->autoplayFailed())
            error += " " + std::to_string(l);
        return false;
    }
    return true;
}

bool EnterLevel(const Args& args, std::string& error) {
    GameManager* m = Manager();
    if (m == nullptr || args.size() != 1) {
        error = "usage: enter_level N";
        return false;
    }
    // What the debug overlay's level jump does.
    m->Level = args[0];
    // The level before the jump is the only way to tell here whether the jump took effect. On
    // level 5, "abc" leaves the level at 5 and differs from "5", so it is an error, while "5"
    // itself is accepted.
    const int before = m->CurrentLevel();
    m->JumpToLevel();
    if (m->CurrentLevel() == before && args[0] != std::to_string(before)) {
        error = "enter_level needs a level number, not \"" + args[0] + "\"";
        return false;
    }
    return true;
}

bool SendEvent(const Args& args, std::string& error) {
    if (args.size() != 1) {
        error = "usage: send_event NAME";
        return false;
    }
    // A misspelt name would reach nobody and change nothing.
    const auto& known = EventManager::FuncDict();
    // A name can be known and still have an empty entry, which is refused like an unknown one.
    const auto it = known.find(args[0]);
    if (it == known.end() || it->second.empty()) {
        error = "no listener for the event \"" + args[0] + "\"";
        return false;
    }
    EventManager::Trigger(args[0]);
    return true;
}

bool LevelNotLoadedYet() {
    if (LoadingMgr::Inst() == nullptr) {
        return false;  // not the game (the engine's test scene)
    }
    const GameManager* m = Manager();
    // Both conditions matter: the manager can exist before its level has been filled in.
    return m == nullptr || !m->hasLevel;
}

bool TubesAnimating() {
    GameManager* m = Manager();
    return m != nullptr && m->IsAnimationing();
}

Json LevelState() {
    GameManager* m = Manager();
    return m != nullptr ? Json(m->CurrentLevel()) : Json();
}

Json PuzzleIdState() {
    GameManager* m = Manager();
    // Without a level the id is null, and CurLevelData is not read.
    return m != nullptr && m->hasLevel ? Json(m->CurLevelData.puzzle_id) : Json();
}

Json TubesState() {
    Json out = Json::array();
    if (GameManager* m = Manager()) {
        for (const TubeController* t : m->Tubes)
            out.push_back(ColourIds(*t));
    }
    return out;
}

Json SelectedState() {
    GameManager* m = Manager();
    if (m == nullptr || m->selectedTube == nullptr)
        return -1;
    // Turns the pointer into an index: the third tube gives 2. A selected tube that isn't in the
    // list gives -1, the same as no selection.
    const auto it = std::find(m->Tubes.begin(), m->Tubes.end(), m->selectedTube);
    return it == m->Tubes.end() ? -1 : static_cast<int>(it - m->Tubes.begin());
}

Json AnimatingState() {
    return TubesAnimating();
}

// Where each tube stands against the layout of the current screen, worked out afresh:
// "home", "lifted" (home raised by the lift) or "away" (moving, pouring, shaking, or left
// behind by an old layout).
Json TubesPlacedState() {
    Json out = Json::array();
    GameManager* m = Manager();
    if (m == nullptr)
        return out;
    const std::vector<engine::Vector3> homes = m->HomePositions();
    const float scale = m->Scale();
    // Stops at the shorter of the two lists, so a tube without a computed home gets no entry.
    for (size_t i = 0; i < m->Tubes.size() && i < homes.size(); ++i) {
        const TubeController* t = m->Tubes[i];
        const engine::Vector3 at = t->transform()->position();
        // The lift grows with the board: an offset of 40 at scale 1.5 would put the lifted place
        // 60 above home.
        const engine::Vector3 lifted =
            homes[i] + engine::Vector3{0, t->SelectTubeOffset * scale, 0};
        // Within one unit on both axes counts as being there, which absorbs rounding; depth is
        // ignored.
        auto near = [&](const engine::Vector3& p) {
            return std::fabs(at.x - p.x) < 1 && std::fabs(at.y - p.y) < 1;
        };
        const bool upright = std::fabs(t->CurrentAngle()) < 0.01f;
        // The angle comes first, so a tilted tube is "away" even when it stands exactly at home.
        out.push_back(!upright         ? "away"
                      : near(homes[i]) ? "home"
                      : near(lifted)   ? "lifted"
                                       : "away");
    }
    return out;
}

// The effects playing with their centre on the screen (a full tube's, the win's).
std::vector<EffectManager::LiveEffect> EffectsOnScreen() {
    std::vector<EffectManager::LiveEffect> out;
    const engine::Engine* eng = engine::Engine::Current();
    const EffectManager* effects = EffectManager::Instance();
    if (eng == nullptr || effects == nullptr)
        return out;
    const float w = static_cast<float>(eng->platform().ScreenWidth());
    const float h = static_cast<float>(eng->platform().ScreenHeight());
    for (const EffectManager::LiveEffect& e : effects->LiveEffects()) {
        // Edges count as on screen. Only the centre is tested, so an effect centred outside is
        // left out even if its particles reach into view.
        if (e.position.x >= 0 && e.position.x <= w && e.position.y >= 0 && e.position.y <= h)
            out.push_back(e);
    }
    return out;
}

// The live particles of the effects on the screen.
Json EffectsOnScreenState() {
    int n = 0;
    for (const EffectManager::LiveEffect& e : EffectsOnScreen())
        n += e.particles;
    return n;
}

// How many effects are playing with their centre on the screen.
Json EffectsPlayingState() {
    return static_cast<int>(EffectsOnScreen().size());
}

// How much the board has grown on this screen (1: the portrait size), to two decimals.
Json BoardScaleState() {
    const GameManager* m = Manager();
    // A scale of 1.3333 becomes 133.33, then 133, then 1.33. The rounding is done in double so
    // that the printed number doesn't show the digits a float would add.
    return m != nullptr ? std::round(static_cast<double>(m->BoardScale()) * 100) / 100 : 1.0;
}

// The tubes showing their hover highlight (a mouse pointer over them), by index.
Json HoveredState() {
    Json out = Json::array();
    GameManager* m = Manager();
    if (m == nullptr)
        return out;
    for (size_t i = 0; i < m->Tubes.size(); ++i) {
        const TubeHover* hover = m->Tubes[i]->gameObject()->GetComponent<TubeHover>();
        // A tube without a TubeHover component counts as not hovered.
        if (hover != nullptr && hover->IsHovered())
            out.push_back(static_cast<int>(i));
    }
    return out;
}

Json ShakingState() {
    Json out = Json::array();
    if (GameManager* m = Manager()) {
        for (size_t i = 0; i < m->Tubes.size(); ++i) {
            if (m->Tubes[i]->IsShaking())
                out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

Json CountersState() {
    GameManager* m = Manager();
    if (m == nullptr)
        return Json();
    Json c = Json::object();
    c["EmptyTubes"] = m->EmptyTubes;
    c["FullTubes"] = m->FullTubes;
    c["excuteStep"] = m->excuteStep;
    c["sumStep"] = m->sumStep;
    c["backUpStepNum"] = m->backUpStepNum;
    c["curUndoNum"] = m->curUndoNum;
    c["addEmptyTubeNum"] = m->addEmptyTubeNum;
    return c;
}

Json UndoLeftState() {
    GameManager* m = Manager();
    // curUndoNum counts the undos used: with a limit of 5 and 2 used, 3 are left. Null means no
    // game screen, which a script can tell apart from 0.
    return m != nullptr ? Json(ConfigManager::MaxUndoCount - m->curUndoNum) : Json();
}

Json CanAddTubeState() {
    GameManager* m = Manager();
    return m != nullptr && m->addEmptyTubeNum < ConfigManager::MaxAddTubeCount;
}

Json RecordsState() {
    Json out = Json::array();
    GameManager* m = Manager();
    if (m == nullptr)
        return out;
    // The records are a stack that shows only its top, so a copy is emptied and the game's own
    // undo history stays intact.
    auto copy = m->RecordList;
    std::vector<Json> newestFirst;
    while (!copy.empty()) {
        const RecordData& r = copy.top();
        // The values are copied into JSON before the pop, which ends the life of the record that r
        // refers to.
        newestFirst.push_back(Json::array({r.InitTube, r.TargetTube, r.MatchCount}));
        copy.pop();
    }
    // Reverses the popping order: pours A, B, C come off as C, B, A and are listed as A, B, C,
    // oldest first.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        out.push_back(*it);
    return out;
}

Json WonState() {
    GameManager* m = Manager();
    return m != nullptr && m->IsWon();
}

}  // namespace hooks
