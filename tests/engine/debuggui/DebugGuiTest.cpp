/*
 * Tests the ImGui debug overlay on a headless engine: when registered windows are drawn, how the
 * toggle key and the debug_gui command switch it, and which pixels result. The fixture installs
 * the overlay on an engine with a NullPlatform; tests then tick the engine and count window
 * callbacks or read an offscreen target. Visibility is the shared state that key, command and
 * SetVisible all change. Windows are registered under an owner pointer, which later serves to
 * remove them.
 */
#include "engine/debuggui/DebugGui.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/OffscreenTarget.h"
#include "engine/core/Engine.h"
#include "engine/core/NullPlatform.h"
#include "engine/script/ScriptRegistry.h"

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class DebugGuiTest : public ::testing::Test {
  protected:
    DebugGuiTest() {
        auto platform = std::make_unique<NullPlatform>(kWidth, kHeight);
        // Taken before the move below, because the engine owns the platform from then on and
        // PressKey still needs to reach it.
        platform_ = platform.get();
        engine_ = std::make_unique<Engine>(std::move(platform));
        engine_->SetFixedDeltaTime(1.0 / 60);
        // Made current before the overlay is installed, since the tests look up the overlay's
        // command and state in this registry.
        registry_.MakeCurrent();
        gui_ = DebugGui::Install(*engine_, nullptr, nullptr);
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->Tick();
        }
    }
    void PressKey(int key) {
        PlatformEvent e;
        e.type = PlatformEvent::Type::Key;
        e.key = key;
        platform_->QueueEvent(e);
    }
    // Returns false both for an unknown command and for one that fails, but an unknown command
    // leaves error untouched.
    bool Run(const std::string& command, std::vector<std::string> args, std::string& error) {
        const ScriptRegistry::Command* c = registry_.FindCommand(command);
        return c != nullptr && (*c)(args, error);
    }

    // Declared ahead of engine_ so that it is destroyed after it, as members go in reverse order.
    ScriptRegistry registry_;
    NullPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
    // Not owned here, and not to be used once engine_ is reset.
    DebugGui* gui_ = nullptr;
    int calls_ = 0;
};

TEST_F(DebugGuiTest, HiddenByDefaultAndMakesNoImGuiFrame) {
    gui_->AddWindow(this, [this] { ++calls_; });
    Ticks(5);
    EXPECT_FALSE(gui_->visible());
    EXPECT_EQ(calls_, 0);
    EXPECT_EQ(gui_->framesBuilt(), 0u);
    // GetFrameCount reads the current context, so the overlay's own has to be selected first. Zero
    // means that no ImGui frame was ever begun there.
    ImGui::SetCurrentContext(gui_->context());
    EXPECT_EQ(ImGui::GetFrameCount(), 0);
    EXPECT_EQ(DebugGui::Find(), gui_);
}

TEST_F(DebugGuiTest, WindowsRunOncePerFrameOnlyWhileVisible) {
    int frameOfLastCall = -1;
    gui_->AddWindow(this, [&] {
        ++calls_;
        // Every call sits inside an ImGui frame of the overlay's own context.
        EXPECT_EQ(ImGui::GetCurrentContext(), gui_->context());
        ImGui::Begin("probe");
        ImGui::Text("frame %ld", Time::frameCount());
        ImGui::End();
        // A second call within one frame would find its own frame number here; the initial -1
        // matches no frame.
        EXPECT_NE(frameOfLastCall, Time::frameCount());
        frameOfLastCall = static_cast<int>(Time::frameCount());
    });
    gui_->SetVisible(true);
    Ticks(4);
    EXPECT_EQ(calls_, 4);
    // Extra requests in the same frame (as a window's present hook makes) do not run it again.
    gui_->BuildFrame();
    gui_->OnRender();
    EXPECT_EQ(calls_, 4);

    gui_->SetVisible(false);
    Ticks(3);
    EXPECT_EQ(calls_, 4);
    gui_->SetVisible(true);
    Ticks(2);
    // Hidden frames are not made up for: 4 calls before, none in the three hidden ticks, 2 after.
    EXPECT_EQ(calls_, 6);
}

TEST_F(DebugGuiTest, ToggleKeyShowsAndHidesInTheFrameItArrives) {
    gui_->AddWindow(this, [this] { ++calls_; });
    PressKey(SDLK_a);  // another key changes nothing
    Ticks(1);
    EXPECT_FALSE(gui_->visible());
    PressKey(gui_->toggleKey());
    Ticks(1);
    EXPECT_TRUE(gui_->visible());
    // The key is handled before the overlay is drawn, so the tick that receives it already runs
    // the window.
    EXPECT_EQ(calls_, 1);
    Ticks(1);
    PressKey(gui_->toggleKey());
    Ticks(3);
    EXPECT_FALSE(gui_->visible());
    // One call came from the tick that showed the overlay and one from the tick after. The second
    // key press hides it before anything is drawn, so the last three ticks add none.
    EXPECT_EQ(calls_, 2);

    gui_->SetToggleKey(SDLK_BACKQUOTE);
    // F1 is not the toggle key at this point, so the overlay stays hidden.
    PressKey(SDLK_F1);
    Ticks(1);
    EXPECT_FALSE(gui_->visible());
    PressKey(SDLK_BACKQUOTE);
    Ticks(1);
    EXPECT_TRUE(gui_->visible());
}

TEST_F(DebugGuiTest, RemovingAnOwnerStopsOnlyItsWindows) {
    int a = 0, b = 0;
    // Only the addresses of these integers matter, as owner keys; their values are not read.
    int ownerA = 0, ownerB = 0;
    gui_->AddWindow(&ownerA, [&] { ++a; });
    gui_->AddWindow(&ownerA, [&] { ++a; });
    gui_->AddWindow(&ownerB, [&] { ++b; });
    gui_->SetVisible(true);
    Ticks(1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    gui_->Remove(&ownerA);
    EXPECT_EQ(gui_->windowCount(), 1u);
    Ticks(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    gui_->Remove(&ownerA);  // unknown owners are ignored
    // A null callback is dropped, so the count stays at 1.
    gui_->AddWindow(&ownerA, nullptr);
    EXPECT_EQ(gui_->windowCount(), 1u);
}

TEST_F(DebugGuiTest, WindowsMayRemoveThemselvesAndAddOthersWhileDrawing) {
    int self = 0, later = 0, after = 0;
    int owner = 0, other = 0;
    // Changes the window list while it is being walked. The callback goes on using its captures
    // after Remove, so the overlay has to keep a running callable alive until it returns.
    gui_->AddWindow(&owner, [&] {
        ++self;
        gui_->Remove(&owner);
        gui_->AddWindow(&other, [&] { ++later; });
    });
    gui_->AddWindow(&other, [&] { ++after; });  // drawn after the one that changed the list
    gui_->SetVisible(true);
    Ticks(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(later, 0);  // added while drawing: from the next frame on
    Ticks(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(later, 1);
}

TEST_F(DebugGuiTest, ScreenshotShowsTheOverlayOnTopOnlyWhileVisible) {
    gui_->AddWindow(this, [] {
        // Fixed placement covers x 10 to 210 and y 10 to 130, so the probe point (100, 80) lies
        // inside the window and (300, 220) outside.
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(200, 120), ImGuiCond_Always);
        ImGui::Begin("Overlay");
        ImGui::Text("空管数量: %d", 3);
        ImGui::End();
    });
    OffscreenTarget target(kWidth, kHeight);
    ASSERT_TRUE(target.valid());
    const Rgba background{0, 200, 0, 255};
    // Clearing first makes every pixel the overlay does not draw read as background, including the
    // whole target while it is hidden.
    auto shoot = [&] {
        target.renderer().Clear(background);
        gui_->RenderTo(target.renderer());
    };
    // Alpha is left out of the comparison.
    auto same = [](Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };

    Ticks(1);
    shoot();
    EXPECT_TRUE(same(target.PixelAt(100, 80), background));

    gui_->SetVisible(true);
    Ticks(1);
    shoot();
    const Rgba inside = target.PixelAt(100, 80);
    EXPECT_FALSE(same(inside, background));
    EXPECT_TRUE(same(target.PixelAt(300, 220), background));  // outside the window
    // The title bar carries its text: lit glyph pixels among the bar's own colour.
    int lit = 0;
    // The scan covers 138 x 14 = 1932 pixels. At least one near-white pixel shows that glyphs were
    // drawn, and fewer than 966 shows that the bar is not simply a solid light block.
    for (int x = 12; x < 150; ++x) {
        for (int y = 11; y < 25; ++y) {
            const Rgba p = target.PixelAt(x, y);
            lit += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 138 * 14 / 2);

    // A second, freshly made target draws the same overlay (its own copy of the font).
    OffscreenTarget second(kWidth, kHeight);
    second.renderer().Clear(background);
    gui_->RenderTo(second.renderer());
    EXPECT_TRUE(same(second.PixelAt(100, 80), inside));

    gui_->SetVisible(false);
    // No tick runs in between, so hiding has to take effect at the next RenderTo even though a
    // frame was built earlier.
    shoot();
    EXPECT_TRUE(same(target.PixelAt(100, 80), background));
}

TEST_F(DebugGuiTest, RunnerCommandAndStateFollowTheOverlay) {
    // Asks the registry on each call, so the value follows the overlay and is not a snapshot.
    auto state = [&] { return registry_.State().at("debug_gui").get<bool>(); };
    EXPECT_FALSE(state());
    std::string error;
    EXPECT_TRUE(Run("debug_gui", {"on"}, error));
    EXPECT_TRUE(gui_->visible());
    EXPECT_TRUE(state());
    EXPECT_TRUE(Run("debug_gui", {"toggle"}, error));
    EXPECT_FALSE(gui_->visible());
    // Shows the overlay again, so that the off command below has something to switch off.
    EXPECT_TRUE(Run("debug_gui", {"toggle"}, error));
    EXPECT_TRUE(Run("debug_gui", {"off"}, error));
    EXPECT_FALSE(state());

    // No argument, an unknown word and one argument too many are each refused with the usage text
    // and leave the overlay hidden.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"maybe"}, {"on", "off"}}) {
        // Otherwise the message of the previous round could satisfy the search below.
        error.clear();
        EXPECT_FALSE(Run("debug_gui", bad, error));
        EXPECT_NE(error.find("debug_gui on|off|toggle"), std::string::npos);
        EXPECT_FALSE(gui_->visible());
    }

    engine_.reset();  // the registry outlives the engine: no overlay, no crash
    EXPECT_FALSE(state());
    // The command is still registered after the engine is gone, and it reports the missing overlay
    // instead of reaching for the destroyed one.
    EXPECT_FALSE(Run("debug_gui", {"on"}, error));
    EXPECT_NE(error.find("no debug overlay"), std::string::npos);
}

}  // namespace
}  // namespace engine
