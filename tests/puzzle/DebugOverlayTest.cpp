// The tester's overlay draws only while it is open, and its buttons act on the level.

#include <gtest/gtest.h>
#include <imgui.h>

#include "PuzzleFixture.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "storage/PlayerGlobalData.h"

namespace puzzle_test {
namespace {

class Overlay : public PuzzleWorld {
  protected:
    void SetUp() override {
        PuzzleWorld::SetUp();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no window-layout file in the working folder
        io.DisplaySize = ImVec2(1080, 1920);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        PuzzleWorld::TearDown();
    }
    // Vertices the overlay drew in one frame.
    int DrawOneFrame() {
        ImGui::NewFrame();
        manager->OnGUI();
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }
};

TEST_F(Overlay, DrawsOnlyWhileOpenAndTheEventTogglesIt) {
    Enter(MakeLevel({{0, 0, 0, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}));
    EXPECT_EQ(DrawOneFrame(), 0);
    EventManager::Trigger(EventEnum::OpenTestMode);
    EXPECT_TRUE(manager->isOpenGUITest);
    DrawOneFrame();  // a window that sizes itself is measured on its first frame
    EXPECT_GT(DrawOneFrame(), 0);
    EventManager::Trigger(EventEnum::OpenTestMode);
    EXPECT_EQ(DrawOneFrame(), 0);
}

TEST_F(Overlay, NextLevelAndPourSoundButtons) {
    PlayerGlobalData::Instance().SetLevel(4);
    manager->EnterLevel(4);
    manager->NextLevelFromOverlay();
    EXPECT_EQ(PlayerGlobalData::Instance().Level(), 5);
    EXPECT_EQ(manager->CurrentLevel(), 5);
    manager->SetPourSound(AudioType::PourWater3);
    EXPECT_EQ(PlayerGlobalData::Instance().pourWater, AudioType::PourWater3);
    manager->SetPourSound(AudioType::PourWater1);
}

}  // namespace
}  // namespace puzzle_test
