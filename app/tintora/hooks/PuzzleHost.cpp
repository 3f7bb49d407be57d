/*
 * Drives the level loop for scripts and benches: it finds the level controller in the scene, feeds
 * pointer events to its tubes, and plays levels from their stored solutions. Taps and pointer
 * moves are synchronous and run whole frames before they return. Automatic play is a coroutine
 * that calls the controller directly and watches its win count and animation state while frames
 * pass. Its waits look the controller up afresh and also end when it is gone, so a vanished game
 * screen cannot hang a run. The running flag and the tallies stay in the component for callers to
 * read.
 */
#include "hooks/PuzzleHost.h"

#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "diagnostics/Debuger.h"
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
#include "storage/PlayerGlobalData.h"
#include "ui/components/UIFrameworkComponents.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/BackgroundView.h"
#include "ui/pages/GameView.h"
#include "ui/pages/PageComponents.h"
#include "ui/pages/ResultView.h"

// Looking before adding gives repeated calls the same host. The running flag lives in that host,
// which is how StartAutoplay can refuse a second run on the same controller.
PuzzleHost* PuzzleHost::For(GameManager& manager) {
    engine::GameObject* go = manager.gameObject();
    if (PuzzleHost* host = go->GetComponent<PuzzleHost>())
        return host;
    return go->AddComponent<PuzzleHost>();
}

// Looked up on each call and not cached, so the answer turns null once the controller is gone;
// AutoplayRoutine relies on that to stop.
GameManager* PuzzleHost::manager() const {
    return gameObject()->GetComponent<GameManager>();
}

// Walks the scene's roots in order and stops at the first match. Null means either that no engine
// is current or that no root holds a controller.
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

PuzzleHost* PuzzleHost::Create() {
    GameManager* m = FindManager();
    if (m == nullptr) {
        RegisterUIFrameworkComponents();
        RegisterPuzzleComponents();
        RegisterPageComponents();
        PageMgr::ShowPage<BackgroundView>();
        PageMgr::ShowPage<GameView>();
        // The controller arrives with the page just shown, so the lookup is repeated before the
        // check below.
        m = FindManager();
    }
    if (m == nullptr) {
        Debuger::LogError("PuzzleHost: the game screen has no level controller");
        return nullptr;
    }
    return For(*m);
}

bool PuzzleHost::TapTube(int index, std::string& error) {
    GameManager* m = FindManager();
    engine::Engine* eng = engine::Engine::Current();
    if (m == nullptr || eng == nullptr) {
        error = "no level controller";
        return false;
    }
    // With 14 tubes the valid indices are 0 to 13.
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
    // The canvases are placed before the corners are read, because the tap point is computed from
    // them.
    engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
    const auto corners = target->rectTransform()->GetWorldCorners();
    engine::PlatformEvent down;
    down.type = engine::PlatformEvent::Type::PointerDown;
    down.pointerId = 0;
    // The centre is the mean of two opposite corners. World y grows upwards while pointer y counts
    // down from the top, hence the subtraction: on a screen 1920 high, corners at y 400 and 800
    // average 600, and the event's y is 1320.
    down.x = (corners[0].x + corners[2].x) * 0.5f;
    down.y =
        static_cast<float>(eng->platform().ScreenHeight()) - (corners[0].y + corners[2].y) * 0.5f;
    engine::PlatformEvent up = down;
    up.type = engine::PlatformEvent::Type::PointerUp;
    events->Process({down});
    // The frame between press and release keeps them separate input. The result true says that
    // both were delivered, not that the tube accepted the tap.
    eng->Tick();
    events->Process({up});
    eng->Tick();
    return true;
}

bool PuzzleHost::PointTube(int index, std::string& error) {
    GameManager* m = FindManager();
    engine::Engine* eng = engine::Engine::Current();
    engine::EventSystem* events = engine::EventSystem::current();
    if (m == nullptr || eng == nullptr || events == nullptr) {
        error = "no level controller";
        return false;
    }
    engine::PlatformEvent move;
    move.type = engine::PlatformEvent::Type::PointerMove;
    move.pointerId = -1;  // the mouse
    // Tested ahead of the range check, which would refuse it as negative; -2 and below do fail
    // there.
    if (index == -1) {
        move.x = 1;
        move.y = 1;  // the top-left corner, off the board
    } else if (index < 0 || static_cast<size_t>(index) >= m->Tubes.size()) {
        error = "no tube " + std::to_string(index) + " (the level has " +
                std::to_string(m->Tubes.size()) + ")";
        return false;
    } else {
        engine::Graphic* target = m->Tubes[static_cast<size_t>(index)]->_image.get();
        if (target == nullptr) {
            error = "tube " + std::to_string(index) + " has no tap target";
            return false;
        }
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        const auto corners = target->rectTransform()->GetWorldCorners();
        move.x = (corners[0].x + corners[2].x) * 0.5f;
        move.y = static_cast<float>(eng->platform().ScreenHeight()) -
                 (corners[0].y + corners[2].y) * 0.5f;
    }
    events->Process({move});
    eng->Tick();
    return true;
}

void PuzzleHost::StartAutoplay(int levels, bool quitWhenDone, float levelTimeout) {
    // Returning before the resets keeps the tallies of a run in progress intact.
    if (levels <= 0 || autoplayRunning_)
        return;
    autoplayRunning_ = true;
    autoplayWon_ = 0;
    autoplayFailed_.clear();
    StartCoroutine(AutoplayRoutine(levels, quitWhenDone, levelTimeout));
}

engine::Routine PuzzleHost::AutoplayRoutine(int levels, bool quitWhenDone, float levelTimeout) {
    // Waits are named locals: a temporary holding a callback inside a co_await expression is
    // destroyed twice by the compiler this game is built with.
    engine::Until levelReady{[this] {
        // A missing controller ends the wait as well, and the loop below then makes no pass.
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
        // A win is recognised further down by the count rising above this value.
        const int winsBefore = m->WinCount();
        // Automatic play restarts the level, which needs a move: make the first one by hand.
        if (m->excuteStep == 0 && !m->CurLevelData.steps.empty()) {
            // A step starts with two tube indices: for {2, 5} tube 2 is clicked and, once nothing
            // animates, tube 5.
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
                // The record advances first, because EnterLevel is given the level number read
                // back from it. The skipped level still uses up one of the requested count.
                PlayerGlobalData::Instance().EnterNextLevel();
                m->EnterLevel(PlayerGlobalData::Instance().Level());
                continue;
            }
            m->AutoStep();
            const double start = engine::Time::timeAsDouble();
            // Four things end the wait: the controller is gone, the win count rose, the replay
            // stopped with nothing left animating, or the time ran out. The check after it counts
            // a win only if the count rose.
            engine::Until played{[this, winsBefore, start, levelTimeout] {
                GameManager* g = manager();
                return g == nullptr || g->WinCount() > winsBefore ||
                       (!g->IsAutoSteping && !g->IsAnimationing()) ||
                       engine::Time::timeAsDouble() - start > levelTimeout;
            }};
            co_await played;
        }
        m = manager();
        if (m == nullptr)
            break;
        if (m->WinCount() > winsBefore) {
            ++autoplayWon_;
            // The win can be counted while the replay flag is still set, so Next is held back
            // until the flag clears.
            engine::Until replayDone{[this] {
                GameManager* g = manager();
                return g == nullptr || !g->IsAutoSteping;
            }};
            co_await replayDone;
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
            // After a timeout the replay flag may still be set; it is cleared before the next
            // level is entered.
            m->IsAutoSteping = false;
            m->EnterLevel(PlayerGlobalData::Instance().Level());
        }
        co_await engine::NextFrame{};
    }
    // The break above leads here too, so a later run can start. The tallies stay readable until
    // then.
    autoplayRunning_ = false;
    if (quitWhenDone) {
        if (engine::Engine* eng = engine::Engine::Current())
            eng->RequestQuit();
    }
}
