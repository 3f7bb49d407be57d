/*
 * Drives the puzzle from outside the normal input path: it finds or brings up the game screen,
 * taps tubes, plays levels by their stored solutions, and publishes commands and readable state
 * through a script registry. The level controller is looked up afresh for each request instead of
 * being cached, since it can disappear while the engine runs. Automatic play is a coroutine on a
 * component that sits beside the controller, so it advances only while the engine ticks; the
 * autoplay command therefore ticks the engine itself until the coroutine clears its running flag.
 * The outcome is left in the component's counters, where the command reads it afterwards.
 */
#include "puzzle/host/PuzzleHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
#include "engine/backend/headless/ScriptRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleComponents.h"
#include "puzzle/TubeController.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/GameView.h"
#include "ui/pages/PageComponents.h"
#include "ui/pages/ResultView.h"

using Json = engine::ScriptRegistry::Json;

namespace {

// Turns a tube's contents, bottom first, into palette indices. The search starts at index 1, so 0
// is left to mean a colour that matches no entry. When two entries are equal within the tolerance
// of ColorEquals, the lower index wins.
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

}  // namespace

// Reuses the component already on the controller's object, so repeated calls share one set of
// autoplay flags and results; a second component would not know that a run is in progress.
PuzzleHost* PuzzleHost::For(GameManager& manager) {
    engine::GameObject* go = manager.gameObject();
    if (PuzzleHost* host = go->GetComponent<PuzzleHost>())
        return host;
    return go->AddComponent<PuzzleHost>();
}

// Looked up on each call, so code that resumes after a wait has to test the result for null again.
GameManager* PuzzleHost::manager() const {
    return gameObject()->GetComponent<GameManager>();
}

// Returns the first controller met in the order of the scene's roots, or null when there is no
// current engine or no controller.
GameManager* PuzzleHost::FindManager() {
    engine::Engine* eng = engine::Engine::Current();
    if (eng == nullptr)
        return nullptr;
    for (engine::Transform* root : eng->scene().roots()) {
        if (GameManager* m = root->gameObject()->GetComponentInChildren<GameManager>(true)) {
            return m;
        }
    }
    return nullptr;
}

// The commands are registered before the controller is searched for, so they exist even when this
// returns null. The component types are registered and the two pages shown only if no controller
// is found at first; calling this with the game screen already up leaves the pages alone. A null
// registry just skips the commands.
PuzzleHost* PuzzleHost::Create(engine::ScriptRegistry* registry) {
    if (registry != nullptr)
        RegisterRunner(*registry);
    GameManager* m = FindManager();
    if (m == nullptr) {
        RegisterUIFrameworkComponents();
        RegisterPuzzleComponents();
        RegisterPageComponents();
        PageMgr::ShowPage<BackgroundView>();
        PageMgr::ShowPage<GameView>();
        m = FindManager();
    }
    if (m == nullptr) {
        Debuger::LogError("PuzzleHost: the game screen has no level controller");
        return nullptr;
    }
    return For(*m);
}

// Sends a real press and release through the event system instead of calling the tube's handler,
// so whatever filters normal input applies here too. True means that both events were sent, not
// that the tube reacted. The call advances the engine by two frames. On failure it returns false
// with the reason in error, before any event is sent.
bool PuzzleHost::TapTube(int index, std::string& error) {
    GameManager* m = FindManager();
    engine::Engine* eng = engine::Engine::Current();
    if (m == nullptr || eng == nullptr) {
        error = "no level controller";
        return false;
    }
    if (index < 0 || static_cast<size_t>(index) >= m->Tubes.size()) {
        error = "no tube " + std::to_string(index) + " (the level has " +
                std::to_string(m->Tubes.size()) + ")";
        return false;
    }
    engine::Graphic* target = m->Tubes[static_cast<size_t>(index)]->_image.get();
    engine::EventSystem* events = engine::EventSystem::current();
    if (target == nullptr || events == nullptr) {
        error = "tube " + std::to_string(index) + " has no tap target";
        return false;
    }
    // The root canvases are placed first, so that the corners read next belong to the current
    // layout and not to one from before a change of screen size.
    engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
    const auto corners = target->rectTransform()->GetWorldCorners();
    engine::PlatformEvent down;
    down.type = engine::PlatformEvent::Type::PointerDown;
    down.pointerId = 0;
    // Corners 0 and 2 are diagonal opposites, so their average is the centre of the image.
    down.x = (corners[0].x + corners[2].x) * 0.5f;
    // World y grows upwards while the event's y is measured from the top of the screen: on a
    // screen 1000 high, a centre at y 300 is sent as 700.
    down.y =
        static_cast<float>(eng->platform().ScreenHeight()) - (corners[0].y + corners[2].y) * 0.5f;
    // The release copies the press, which keeps the same pointer id and position, so the pair
    // reads as a tap and not a drag.
    engine::PlatformEvent up = down;
    up.type = engine::PlatformEvent::Type::PointerUp;
    events->Process({down});
    // A frame runs between press and release, so the two arrive in separate frames as they would
    // from a finger.
    eng->Tick();
    events->Process({up});
    eng->Tick();
    return true;
}

// Does nothing for a count of zero or less, or while a run is in progress. The results of the last
// run are cleared here and not at its end, so they stay readable until the next start.
void PuzzleHost::StartAutoplay(int levels, bool quitWhenDone, float levelTimeout) {
    if (levels <= 0 || autoplayRunning_)
        return;
    // Set before the coroutine starts, so a caller that polls the flag right after this call
    // already sees the run.
    autoplayRunning_ = true;
    autoplayWon_ = 0;
    autoplayFailed_.clear();
    StartCoroutine(AutoplayRoutine(levels, quitWhenDone, levelTimeout));
}

// Plays up to the given number of levels, one per pass of the loop. A level counts as won when
// WinCount rises above the value noted at the start of the pass. A level that cannot be replayed
// or is not won goes into the failed list and is skipped, so one bad level does not end the run.
// The run ends early if the controller disappears between levels.
engine::Routine PuzzleHost::AutoplayRoutine(int levels, bool quitWhenDone, float levelTimeout) {
    // Waits are named locals: a temporary holding a callback inside a co_await expression is
    // destroyed twice by the compiler this game is built with.
    engine::Until levelReady{[this] {
        // The waits also end when the controller is gone; otherwise the coroutine would hang on a
        // condition that can no longer come true.
        GameManager* m = manager();
        return m == nullptr || m->hasLevel;
    }};
    co_await levelReady;
    auto idle = [this] {
        GameManager* m = manager();
        return m == nullptr || !m->IsAnimationing();
    };
    for (int i = 0; i < levels && manager() != nullptr; ++i) {
        GameManager* m = manager();
        const int level = m->CurrentLevel();
        const int winsBefore = m->WinCount();
        // Automatic play restarts the level, which needs a move: make the first one by hand.
        if (m->excuteStep == 0 && !m->CurLevelData.steps.empty()) {
            // A step holds two indices into Tubes, source then target: for {2, 5} tube 2 is
            // clicked to lift it, and once it is at rest tube 5 is clicked to receive the pour. An
            // index outside the level throws from at().
            const auto first = m->CurLevelData.steps.front();
            m->TubeClicked(m->Tubes.at(static_cast<size_t>(first[0])));
            engine::Until lifted{idle};
            co_await lifted;
            m->TubeClicked(m->Tubes.at(static_cast<size_t>(first[1])));
            engine::Until poured{idle};
            co_await poured;
        }
        // A one-move solution is won by the move made by hand; replaying it would win the
        // level a second time and skip the next one.
        if (m->WinCount() == winsBefore) {
            if (m->excuteStep == 0) {
                // No stored solution to replay: this level cannot be played automatically.
                Debuger::LogError("autoplay: level " + std::to_string(level) +
                                  " has no stored solution");
                autoplayFailed_.push_back(level);
                // The player's level is advanced first, because EnterLevel is given the value read
                // back from it. The skipped level still uses up one of the requested count.
                PlayerGlobalData::Instance().EnterNextLevel();
                m->EnterLevel(PlayerGlobalData::Instance().Level());
                continue;
            }
            m->AutoStep();
            const double start = engine::Time::timeAsDouble();
            // The wait has four ways out: the controller is gone, the level is won, the replay has
            // stopped and nothing moves any more, or the time is up. The third needs both
            // conditions, since the last pour may still be animating when the replay flag drops.
            // The limit is in engine time and covers only this replay, not the move made by hand
            // before it.
            engine::Until played{[this, winsBefore, start, levelTimeout] {
                GameManager* g = manager();
                return g == nullptr || g->WinCount() > winsBefore ||
                       (!g->IsAutoSteping && !g->IsAnimationing()) ||
                       engine::Time::timeAsDouble() - start > levelTimeout;
            }};
            co_await played;
        }
        // Fetched again because the screen may have closed during the wait; the earlier pointer
        // must not be used past this point.
        m = manager();
        if (m == nullptr)
            break;
        if (m->WinCount() > winsBefore) {
            ++autoplayWon_;
            // The win can be counted while the replay flag is still set, so the next level is held
            // back until the flag clears.
            engine::Until replayDone{[this] {
                GameManager* g = manager();
                return g == nullptr || !g->IsAutoSteping;
            }};
            co_await replayDone;
            // With a result page present the run goes on through its Next handler, as a player
            // would; without one the event is triggered directly.
            if (ResultView* view = PageMgr::GetPage<ResultView>()) {
                view->OnNextBtnClick();
            } else {
                EventManager::Trigger(EventEnum::EnterNextLevel);
            }
        } else {
            Debuger::LogError("autoplay: level " + std::to_string(level) +
                              " was not won by its stored solution");
            autoplayFailed_.push_back(level);
            PlayerGlobalData::Instance().EnterNextLevel();
            // After a timeout the replay may still be marked as running, so the mark is removed
            // before the next level is entered.
            m->IsAutoSteping = false;
            m->EnterLevel(PlayerGlobalData::Instance().Level());
        }
        // Gives the engine a frame between levels before the next pass reads the level number and
        // the win count.
        co_await engine::NextFrame{};
    }
    // Reached also when the loop ended early; the autoplay command keeps ticking until this is
    // cleared.
    autoplayRunning_ = false;
    if (quitWhenDone) {
        if (engine::Engine* eng = engine::Engine::Current())
            eng->RequestQuit();
    }
}

// Commands report failure by returning false with a message in error. State readers answer even
// without a controller, with null, false, -1 or an empty array depending on the value, so a script
// can query them before the game screen exists.
void PuzzleHost::RegisterRunner(engine::ScriptRegistry& registry) {
    registry.AddCommand("tap_tube", "tap_tube I",
                        [](const std::vector<std::string>& args, std::string& error) {
                            if (args.size() != 1) {
                                error = "usage: tap_tube I";
                                return false;
                            }
                            int index = -1;
                            try {
                                size_t used = 0;
                                index = std::stoi(args[0], &used);
                                // stoi stops at the first character that is not part of a number,
                                // so "3x" would pass as 3; comparing the consumed length with the
                                // whole argument rejects it.
                                if (used != args[0].size())
                                    throw std::invalid_argument("I");
                            } catch (const std::exception&) {
                                error = "tap_tube needs a tube index, not \"" + args[0] + "\"";
                                return false;
                            }
                            return PuzzleHost::TapTube(index, error);
                        });
    // Blocks until the run is over, ticking the engine from inside the command. The time limit per
    // level is 600 seconds unless a second argument replaces it.
    registry.AddCommand("autoplay", "autoplay N [SECONDS_PER_LEVEL]",
                        [](const std::vector<std::string>& args, std::string& error) {
                            engine::Engine* eng = engine::Engine::Current();
                            int levels = 0;
                            float timeout = 600;
                            try {
                                if (args.empty() || args.size() > 2)
                                    throw std::invalid_argument("N");
                                levels = std::stoi(args[0]);
                                if (args.size() == 2)
                                    timeout = std::stof(args[1]);
                            } catch (const std::exception&) {
                                error = "usage: autoplay N [SECONDS_PER_LEVEL]";
                                return false;
                            }
                            // stof accepts "inf" and "nan", and with either the elapsed time would
                            // never exceed the limit, so a stuck replay would never be given up.
                            if (levels <= 0 || !std::isfinite(timeout) || timeout <= 0) {
                                error = "usage: autoplay N [SECONDS_PER_LEVEL] (both above 0)";
                                return false;
                            }
                            GameManager* m = PuzzleHost::FindManager();
                            if (m == nullptr || eng == nullptr) {
                                error = "no level controller";
                                return false;
                            }
                            // Held by a handle because the ticks below can destroy the component;
                            // the handle then tests false, where a raw pointer would dangle.
                            const engine::Handle<PuzzleHost> host(PuzzleHost::For(*m));
                            // Quitting at the end is turned off, as the command still has to print
                            // its result and return.
                            host->StartAutoplay(levels, false, timeout);
                            while (host && host->autoplayRunning() && !eng->quitRequested())
                                eng->Tick();
                            if (!host) {
                                error = "the game screen went away during automatic play";
                                return false;
                            }
                            // The summary is printed even when some levels failed, for example
                            // {"autoplay": {"levels": 3, "won": 2, "failed": 1}}. After a quit
                            // request the two counts cover only the levels finished by then, so
                            // they can add up to less than the number asked for.
                            std::printf(
                                "{\"autoplay\": {\"levels\": %d, \"won\": %d, \"failed\": %zu}}\n",
                                levels, host->autoplayWon(), host->autoplayFailed().size());
                            std::fflush(stdout);
                            if (!host->autoplayFailed().empty()) {
                                error = "levels not won by their stored solutions:";
                                for (int l : host->autoplayFailed())
                                    error += " " + std::to_string(l);
                                return false;
                            }
                            return true;
                        });
    registry.AddCommand("enter_level", "enter_level N",
                        [](const std::vector<std::string>& args, std::string& error) {
                            GameManager* m = PuzzleHost::FindManager();
                            if (m == nullptr || args.size() != 1) {
                                error = "usage: enter_level N";
                                return false;
                            }
                            // What the debug overlay's level jump does.
                            m->Level = args[0];
                            // The jump gives no result, so a refusal is recognised by the level
                            // staying the same. On level 7, "abc" leaves 7 in place and is an
                            // error, while "7" also leaves it in place but is what was asked for.
                            const int before = m->CurrentLevel();
                            m->JumpToLevel();
                            if (m->CurrentLevel() == before && args[0] != std::to_string(before)) {
                                error = "enter_level needs a level number, not \"" + args[0] + "\"";
                                return false;
                            }
                            return true;
                        });
    registry.AddCommand("send_event", "send_event NAME",
                        [](const std::vector<std::string>& args, std::string& error) {
                            if (args.size() != 1) {
                                error = "usage: send_event NAME";
                                return false;
                            }
                            // A misspelt name would reach nobody and change nothing.
                            const auto& known = EventManager::FuncDict();
                            const auto it = known.find(args[0]);
                            // A name that has an entry but no listeners left is refused just like
                            // an unknown one.
                            if (it == known.end() || it->second.empty()) {
                                error = "no listener for the event \"" + args[0] + "\"";
                                return false;
                            }
                            EventManager::Trigger(args[0]);
                            return true;
                        });
    // Without a controller nothing can be animating, so that case counts as idle.
    registry.AddBusyCheck("tubes", [] {
        GameManager* m = PuzzleHost::FindManager();
        return m != nullptr && m->IsAnimationing();
    });

    // Captures nothing and is copied into the readers below, so each query finds the controller of
    // that moment and no pointer outlives its screen.
    auto manager = [] { return PuzzleHost::FindManager(); };
    registry.AddState("level", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr ? Json(m->CurrentLevel()) : Json();
    });
    // Null until a level has been loaded, so that an unset id is not taken for a real one.
    registry.AddState("puzzle_id", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr && m->hasLevel ? Json(m->CurLevelData.puzzle_id) : Json();
    });
    // One inner array per tube in level order, bottom segment first; an empty tube gives an empty
    // array.
    registry.AddState("tubes", [manager]() -> Json {
        Json out = Json::array();
        if (GameManager* m = manager()) {
            for (const TubeController* t : m->Tubes)
                out.push_back(ColourIds(*t));
        }
        return out;
    });
    // Gives the index of the selected tube, or -1 when none is selected or the selected one is not
    // in the list.
    registry.AddState("selected", [manager]() -> Json {
        GameManager* m = manager();
        if (m == nullptr || m->selectedTube == nullptr)
            return -1;
        const auto it = std::find(m->Tubes.begin(), m->Tubes.end(), m->selectedTube);
        return it == m->Tubes.end() ? -1 : static_cast<int>(it - m->Tubes.begin());
    });
    // Where each tube stands against the layout of the current screen, worked out afresh:
    // "home", "lifted" (home raised by the lift) or "away" (moving, pouring, or left behind
    // by an old layout).
    registry.AddState("tubes_placed", [manager]() -> Json {
        Json out = Json::array();
        GameManager* m = manager();
        if (m == nullptr)
            return out;
        const std::vector<engine::Vector3> homes = m->HomePositions();
        const float scale = m->Scale();
        // Bounded by both lists, so a tube without a computed home is left out instead of reading
        // past the end.
        for (size_t i = 0; i < m->Tubes.size() && i < homes.size(); ++i) {
            const TubeController* t = m->Tubes[i];
            const engine::Vector3 at = t->transform()->position();
            const engine::Vector3 lifted =
                homes[i] + engine::Vector3{0, t->SelectTubeOffset * scale, 0};
            // Positions match when both axes differ by less than 1. With a home at y 200, an
            // offset of 50 and a scale of 2, the lifted point is y 300: a tube at 300.5 is
            // "lifted", one at 250 is "away".
            auto near = [&](const engine::Vector3& p) {
                return std::fabs(at.x - p.x) < 1 && std::fabs(at.y - p.y) < 1;
            };
            // Checked before the position, so a tilted tube is "away" even while it stands exactly
            // on its home point.
            const bool upright = std::fabs(t->CurrentAngle()) < 0.01f;
            out.push_back(!upright         ? "away"
                          : near(homes[i]) ? "home"
                          : near(lifted)   ? "lifted"
                                           : "away");
        }
        return out;
    });
    // Lists the indices of the shaking tubes only, so an empty array means that none shakes.
    registry.AddState("shaking", [manager]() -> Json {
        Json out = Json::array();
        if (GameManager* m = manager()) {
            for (size_t i = 0; i < m->Tubes.size(); ++i) {
                if (m->Tubes[i]->IsShaking())
                    out.push_back(static_cast<int>(i));
            }
        }
        return out;
    });
    registry.AddState("animating", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr && m->IsAnimationing();
    });
    registry.AddState("counters", [manager]() -> Json {
        GameManager* m = manager();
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
    });
    registry.AddState("undo_left", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr ? Json(ConfigManager::MaxUndoCount - m->curUndoNum) : Json();
    });
    registry.AddState("can_add_tube", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr && m->addEmptyTubeNum < ConfigManager::MaxAddTubeCount;
    });
    // Lists the moves kept in RecordList, oldest first, each as source tube, target tube and
    // number of segments.
    registry.AddState("records", [manager]() -> Json {
        Json out = Json::array();
        GameManager* m = manager();
        if (m == nullptr)
            return out;
        // Only the top of the list can be read, so a copy is emptied and the controller's own
        // records stay intact.
        auto copy = m->RecordList;
        std::vector<Json> newestFirst;
        while (!copy.empty()) {
            const RecordData& r = copy.top();
            newestFirst.push_back(Json::array({r.InitTube, r.TargetTube, r.MatchCount}));
            copy.pop();
        }
        // Popping gives the newest first: moves A, B, C come out as C, B, A, and the reverse walk
        // restores A, B, C.
        for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
            out.push_back(*it);
        return out;
    });
    registry.AddState("won", [manager]() -> Json {
        GameManager* m = manager();
        return m != nullptr && m->IsWon();
    });
    registry.AddState("pages", []() -> Json {
        Json pages = Json::array();
        for (const std::string& name : PageMgr::ActivePageNames())
            pages.push_back(name);
        return pages;
    });
    // Read from the player's data and not from the controller, so it is available without a game
    // screen.
    registry.AddState("player", []() -> Json {
        PlayerGlobalData& p = PlayerGlobalData::Instance();
        Json j = Json::object();
        j["Level"] = p.Level();
        j["GapDays"] = p.GapDays();
        j["HasShowRate"] = p.HasShowRate();
        j["HasFinishRate"] = p.HasFinishRate();
        return j;
    });
    registry.AddState("settings", []() -> Json {
        PlayerGlobalData& p = PlayerGlobalData::Instance();
        Json j = Json::object();
        j["Sound"] = p.Sound();
        j["Music"] = p.Music();
        j["Vibration"] = p.Vibration();
        // Reported as the number behind the enum value, so a script compares numbers and not
        // language names.
        j["Language"] = static_cast<int>(p.Language());
        j["CheatMode"] = p.IsCheatUser();
        return j;
    });
}
