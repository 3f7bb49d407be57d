/*
 * Runs the real game board without a window, so tests can play it by tapping and then read the
 * result. The process is prepared once; each test then builds its own engine, canvas and
 * GameManager on a NullPlatform and drops them at the end. A tap travels as queued pointer events
 * through the UI input system to the tube, and time moves only when a helper ticks the engine.
 * Tests usually enter a level, tap, settle, then compare tube contents or captured log lines.
 */
#include "PuzzleFixture.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

#include "diagnostics/Debuger.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIInputSystem.h"
#include "puzzle/PuzzleComponents.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/PageComponents.h"
#include "widgets/VekGraphicRaycaster.h"

namespace puzzle_test {

// Called by each PuzzleWorld::SetUp and by tests without a world; call_once makes repeats free.
// What it sets up is shared by the whole process, so player data changed in one test is still
// there in the next unless Enter or the test sets it again.
void PrepareProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A data folder of this process's own, gone when it ends: records saved by an earlier
        // process that had the same id must never reach this one.
        static std::string dir = (std::filesystem::temp_directory_path() /
                                  ("tintora-puzzle-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(std::random_device{}())))
                                     .string();
        std::filesystem::create_directories(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        // Registered before the store's worker exists, so it runs after the worker has finished.
        std::atexit([] {
            // The error_code overload reports a failed removal instead of throwing; an exception
            // leaving an atexit handler would terminate the process.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        ConfigManager::ReloadColorData();
        engine::RegisterUIComponents();
        RegisterPuzzleComponents();
        ListenForGameEvents();
        Debuger::EnableLog = true;
        PlayerGlobalData::Instance().InitUserData();
    });
}

// Slots are listed from the top down with 0 for a free one, the reverse of Contents: {0, 0, Red,
// Blue} reads back as {Blue, Red, 0, 0}.
LevelData MakeLevel(std::vector<std::vector<int32_t>> tubes,
                    std::vector<std::array<int32_t, 2>> steps) {
    LevelData level;
    level.puzzle_id = "test";
    level.tubes = std::move(tubes);
    level.steps = std::move(steps);
    return level;
}

void PuzzleWorld::SetUp() {
    PrepareProcess();
    auto platform_owner = std::make_unique<engine::NullPlatform>(1080, 1920);
    // Taken before the move empties platform_owner; use it only while engine_ lives.
    platform = platform_owner.get();
    engine_ = std::make_unique<engine::Engine>(std::move(platform_owner));
    engine_->SetFixedDeltaTime(1.0 / 60);
    engine_->AddSystem(std::make_unique<engine::UIInputSystem>(*engine_));
    // The lambda holds this fixture's address, so TearDown must remove the listener before the
    // fixture goes.
    listener_ = engine::Debug::AddListener(
        [this](engine::LogType, std::string_view m) { logs.emplace_back(m); });

    canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    canvas->AddComponent<VekGraphicRaycaster>();
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();

    engine::GameObject* game = engine::GameObject::CreateUI("Game", canvas);
    game->rectTransform()->SetAnchors({0, 0}, {1, 1});
    game->rectTransform()->SetSizeDelta({0, 0});
    engine::GameObject* tubes = engine::GameObject::CreateUI("Tubes", game);
    engine::GameObject* left = engine::GameObject::CreateUI("Left", game);
    // Left and Right stand half the 1080 reference width from the middle, at -540 and 540.
    left->rectTransform()->SetAnchoredPosition({-540, 0});
    engine::GameObject* right = engine::GameObject::CreateUI("Right", game);
    right->rectTransform()->SetAnchoredPosition({540, 0});
    manager = game->AddComponent<GameManager>();
    manager->TubeParentTran = tubes->transform();
    manager->Left = left->transform();
    manager->Right = right->transform();
    manager->ScaleSource = canvas->transform();
    // Lay the canvas out on the screen before the first level goes in.
    engine::Canvas::PlaceRootCanvases(*engine_, engine::Canvas::CanvasesInDrawOrder(*engine_));
    engine_->Tick();
}

void PuzzleWorld::TearDown() {
    PageMgr::Clear();
    engine::Debug::RemoveListener(listener_);
    engine_.reset();
}

void PuzzleWorld::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine_->Tick();
}

// Ticks at least once before checking, so a tap's effects can start. Two seconds allow 120 frames
// at the fixed 1/60 step; running out returns silently, leaving the test's own expectations to
// notice.
void PuzzleWorld::Settle(float seconds) {
    const int maxFrames = static_cast<int>(seconds * 60);
    for (int i = 0; i < maxFrames; ++i) {
        engine_->Tick();
        if (!manager->IsAnimationing() && engine::Tweens::playingCount() == 0)
            return;
    }
}

// The stored level is set first so it agrees with the one on the board: a win on level 7 must
// leave the player at 8.
void PuzzleWorld::Enter(const LevelData& level, int levelNumber) {
    PlayerGlobalData::Instance().SetLevel(levelNumber);
    manager->EnterLevel(levelNumber, level);
    Frames(1);
}

// Advances two frames in total, so a lift it starts is usually still running on return; call
// Settle to let it finish. A failed ASSERT here leaves only this helper, not the calling test.
void PuzzleWorld::TapTube(int i) {
    engine::Graphic* target = Tube(i)._image.get();
    ASSERT_NE(target, nullptr);
    const auto corners = target->rectTransform()->GetWorldCorners();
    // Opposite corners average to the centre of the tube's image.
    const float x = (corners[0].x + corners[2].x) * 0.5f;
    const float y = (corners[0].y + corners[2].y) * 0.5f;
    engine::PlatformEvent down;
    down.type = engine::PlatformEvent::Type::PointerDown;
    down.x = x;
    // World y grows upwards, pointer y downwards: on a 1920 high screen, y 500 becomes 1420.
    down.y = static_cast<float>(platform->ScreenHeight()) - y;
    engine::PlatformEvent up = down;
    up.type = engine::PlatformEvent::Type::PointerUp;
    platform->QueueEvent(down);
    Frames(1);
    platform->QueueEvent(up);
    Frames(1);
}

// Turns each slot's colour back into its palette index, bottom slot first. The first match wins,
// and a colour missing from the palette reads as 0, just like a free slot.
std::vector<int> PuzzleWorld::Contents(int i) const {
    const TubeController& tube = Tube(i);
    const auto& palette = ConfigManager::ColorData().colorList;
    std::vector<int> out;
    for (const engine::Color& c : tube.colors) {
        int id = 0;
        for (size_t k = 0; k < palette.size(); ++k) {
            if (TubeController::ColorEquals(palette[k], c)) {
                id = static_cast<int>(k);
                break;
            }
        }
        out.push_back(id);
    }
    return out;
}

// Matches part of a line, among everything logged since the test began or last cleared logs; clear
// it before the action under test.
bool PuzzleWorld::Logged(const std::string& text) const {
    for (const auto& l : logs) {
        if (l.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace puzzle_test
