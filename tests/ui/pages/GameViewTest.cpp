// The game screen: its bar follows the level and the level controller's reports, its buttons
// publish the player's commands, and the undo and add-tube offers fall back to the tip
// "Ads not ready." when no advertisement is ready.
#include <algorithm>

#include "BusRecorder.h"
#include "PagesWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "puzzle/GameManager.h"
#include "storage/LanguageType.h"
#include "storage/PlayerGlobalData.h"
#include "ui/pages/GameView.h"
#include "ui/pages/MainView.h"
#include "ui/pages/TipView.h"

namespace {

using pagestest::BusRecorder;

// Opens the game screen at a chosen level and checks both directions of its traffic over the event
// manager. In one direction a test triggers an event, such as RefreshUndoNum, and reads the page's
// fields; in the other it taps a button by path and reads the counters of a BusRecorder. The page
// registers its listeners when shown and drops them when hidden, so events reach it only in
// between.
class GameViewPage : public pagestest::PagesWorld {
  protected:
    // Stores the level before showing the page, so the page can read it while opening, and runs
    // two frames before handing it out. Loops call it again to move on to another level.
    GameView* Open(int level) {
        PlayerGlobalData::Instance().SetLevel(level);
        PageMgr::ShowPage<GameView>();
        Frames(2);
        return PageMgr::GetPage<GameView>();
    }
    // True only if the button and all its parents are active. A missing object also gives false,
    // so the cases that expect true are the ones that prove the path.
    static bool Shown(const std::string& button) {
        engine::GameObject* go = Find("FixedRoot/GameView/Top/" + button);
        return go != nullptr && go->activeInHierarchy();
    }
    // Each condition guards the next one, so no null is followed. A closed tip yields an empty
    // string, which keeps an old message from passing for a new one.
    static std::string TipText() {
        TipView* tip = PageMgr::GetPage<TipView>();
        return tip != nullptr && tip->isActive() && tip->_contentTex ? tip->_contentTex->text()
                                                                     : std::string();
    }
};

TEST_F(GameViewPage, BarButtonsAreHiddenOnLevelOneOnlyAndTheLevelTextFollowsTheTranslation) {
    struct Case {
        int level;
        bool shown;
        const char* text;
    };
    // Level 1 comes back after level 2 to show that the buttons are hidden again, not just hidden
    // at the start.
    for (const Case& c : {Case{1, false, "Level 1"}, Case{2, true, "Level 2"},
                          Case{1, false, "Level 1"}, Case{12, true, "Level 12"}}) {
        SCOPED_TRACE(c.level);
        GameView* view = Open(c.level);
        ASSERT_NE(view, nullptr);
        EventManager::Trigger(EventEnum::RefreshInfo);
        for (const char* button : {"PauseBtn", "ResetBtn", "BackBtn", "AdBtn"}) {
            EXPECT_EQ(Shown(button), c.shown) << button;
        }
        EXPECT_EQ(view->LevelTex->text(), c.text);
    }
}

// The level title shrinks to stay on one line inside its box, in every language, up to the
// longest level numbers (the Russian "Уровень 1000" used to wrap onto two lines).
TEST_F(GameViewPage, TheLevelTitleStaysOnOneLineInsideItsBox) {
    // Walks the enum by number from 0 up to Spanish, so a language added behind Spanish would not
    // be visited.
    for (int language = 0; language <= static_cast<int>(LanguageType::Spanish); ++language) {
        PlayerGlobalData::Instance().SetLanguage(static_cast<LanguageType>(language));
        for (int level : {1000, 99999}) {
            SCOPED_TRACE(std::to_string(language) + " level " + std::to_string(level));
            GameView* view = Open(level);
            ASSERT_NE(view, nullptr);
            EventManager::Trigger(EventEnum::RefreshInfo);
            // The event changes the text; the frame after it lets the layout be generated before
            // line count and quads are read.
            Frames(1);
            engine::Text& title = *view->LevelTex;
            // Makes sure that the measured title really contains this level and is not left over
            // from the previous round.
            ASSERT_NE(title.text().find(std::to_string(level)), std::string::npos) << title.text();
            EXPECT_EQ(title.cachedTextGenerator().lineCount(), 1) << title.text();
            const auto& quads = title.cachedTextGenerator().quads();
            ASSERT_FALSE(quads.empty());
            // Starts from the first quad, hence the emptiness check above, and widens to the
            // outermost edges. Quads from 10 to 60 and from 55 to 90 give a width of 80, which
            // must fit the box with half a unit to spare for rounding.
            float left = quads.front().min.x, right = quads.front().max.x;
            for (const auto& q : quads) {
                left = std::min(left, q.min.x);
                right = std::max(right, q.max.x);
            }
            EXPECT_LE(right - left, title.rectTransform()->rect().width + 0.5f)
                << title.text() << " at " << title.cachedTextGenerator().fontSizeUsedForBestFit();
        }
    }
    // The language lives in player data shared beyond this page, so it is set back to English.
    PlayerGlobalData::Instance().SetLanguage(LanguageType::English);
}

// Under the mouse every button of the bar takes its hover tint, and loses it when the mouse
// moves away.
TEST_F(GameViewPage, BarButtonsShowAHoverTintUnderTheMouse) {
    Open(7);
    for (const char* name : {"PauseBtn", "ResetBtn", "BackBtn", "AdBtn"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = Find("FixedRoot/GameView/Top/" + std::string(name));
        ASSERT_NE(go, nullptr);
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->targetGraphic(), nullptr);
        // Taken before the mouse arrives, as the reference for both the tinted and the restored
        // colour.
        const engine::Color normal = button->targetGraphic()->tintColor();
        // Canvases have to be placed first, because the world corners read next are used as screen
        // positions.
        engine::Canvas::PlaceRootCanvases(*eng, engine::Canvas::CanvasesInDrawOrder(*eng));
        const auto corners = go->rectTransform()->GetWorldCorners();
        engine::PlatformEvent move;
        move.type = engine::PlatformEvent::Type::PointerMove;
        move.pointerId = -1;  // the mouse
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre. The event's y runs
        // from the top while the corners' runs from the bottom: on a 1920 high screen a centre at
        // 1750 becomes 170.
        move.x = (corners[0].x + corners[2].x) * 0.5f;
        move.y =
            static_cast<float>(platform->ScreenHeight()) - (corners[0].y + corners[2].y) * 0.5f;
        platform->QueueEvent(move);
        // Leaves a gradual tint several frames to change before the colour is read.
        Frames(12);
        EXPECT_EQ(button->currentSelectionState(), engine::Selectable::SelectionState::Highlighted);
        EXPECT_NE(button->targetGraphic()->tintColor(), normal) << "no visible hover";
        // One pixel from the left and bottom edges of the screen, away from the bar's buttons.
        move.x = 1;
        move.y = static_cast<float>(platform->ScreenHeight()) - 1;
        platform->QueueEvent(move);
        Frames(12);
        EXPECT_EQ(button->targetGraphic()->tintColor(), normal);
    }
}

TEST_F(GameViewPage, TheLevelControllerLivesOnThePageAndItsButtonsPublishCommands) {
    GameView* view = Open(7);
    ASSERT_NE(view->gameManager(), nullptr);
    EXPECT_EQ(view->gameManager()->TubeParentTran->gameObject()->name(), "Tubes");
    BusRecorder bus;
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/ResetBtn"));
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/BackBtn"));
    EXPECT_EQ(bus.resetGame, 1);
    EXPECT_EQ(bus.backUpStep, 1);
    // Each tap has two results, the command counted above and the click event with the button's
    // name, so the names also confirm the tap order.
    EXPECT_EQ(bus.clicks, (std::vector<std::string>{"ResetBtn", "BackBtn"}));
}

TEST_F(GameViewPage, WithNoUndoLeftTheUndoButtonOffersAnAdAndAPositiveCountClearsTheBadge) {
    GameView* view = Open(7);
    BusRecorder bus;
    // A count of 0 sets isUndoZero and shows the badge. The same BackBtn then takes the
    // advertisement path, and no BackUpStep is published.
    EventManager::Trigger(EventEnum::RefreshUndoNum, 0);
    EXPECT_TRUE(view->isUndoZero);
    EXPECT_TRUE(Shown("BackAdBtn"));
    EXPECT_EQ(view->UndoTex->text(), "0");

    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/BackBtn"));
    EXPECT_EQ(bus.backUpStep, 0) << "no undo without budget";
    EXPECT_EQ(TipText(), "Ads not ready.");
    EXPECT_EQ(bus.resetUndoNum, 0) << "nothing granted without an ad";

    // A positive count switches the button back to a plain undo, so the total of 1 below comes
    // from this second tap alone.
    EventManager::Trigger(EventEnum::RefreshUndoNum, 5);
    EXPECT_FALSE(view->isUndoZero);
    EXPECT_FALSE(Shown("BackAdBtn"));
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/BackBtn"));
    EXPECT_EQ(bus.backUpStep, 1);
}

TEST_F(GameViewPage, AddTubeShowsTheNoAdTipAndCanAddTubeFalseDisablesTheButton) {
    GameView* view = Open(7);
    BusRecorder bus;
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/AdBtn"));
    EXPECT_EQ(TipText(), "Ads not ready.");
    EXPECT_EQ(bus.addEmptyTube, 0);

    EventManager::Trigger(EventEnum::CanAddTube, false);
    // The button stays visible and merely stops being interactable, so both properties are
    // checked.
    EXPECT_TRUE(Shown("AdBtn"));
    EXPECT_FALSE(view->AdBtn->interactable());
    EventManager::Trigger(EventEnum::CanAddTube, true);
    EXPECT_TRUE(view->AdBtn->interactable());
}

TEST_F(GameViewPage, DuringAutomaticPlayNoButtonReacts) {
    GameView* view = Open(7);
    BusRecorder bus;
    EventManager::Trigger(EventEnum::OpenAutoStep, true);
    EXPECT_FALSE(view->GameCG->interactable);
    for (const char* button : {"PauseBtn", "ResetBtn", "BackBtn", "AdBtn"}) {
        // The result of Tap is deliberately not asserted: what counts is that nothing was
        // published and that the page is still open.
        Tap(std::string("FixedRoot/GameView/Top/") + button);
    }
    EXPECT_TRUE(bus.clicks.empty());
    EXPECT_TRUE(view->isActive()) << "pause did not react";
    EventManager::Trigger(EventEnum::OpenAutoStep, false);
    // The same tap works again once automatic play ends, which shows that the silence above came
    // from the canvas group.
    Tap("FixedRoot/GameView/Top/ResetBtn");
    EXPECT_EQ(bus.resetGame, 1);
}

TEST_F(GameViewPage, PauseHidesThePageStopsItsListenersAndShowsTheMainScreen) {
    GameView* view = Open(7);
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/PauseBtn"));
    EXPECT_FALSE(view->isActive());
    MainView* main = PageMgr::GetPage<MainView>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isActive());
    // While hidden the page hears nothing from the level controller.
    EventManager::Trigger(EventEnum::RefreshUndoNum, 0);
    // If the hidden page still listened, the count of 0 would have set this flag.
    EXPECT_FALSE(view->isUndoZero);

    // Returning from the main screen shows the same page object again, and the repeated event
    // proves that its listeners are back.
    ASSERT_TRUE(Tap("FixedRoot/MainView/Bottom/PlayBtn"));
    EXPECT_FALSE(main->isActive());
    EXPECT_TRUE(view->isActive());
    EventManager::Trigger(EventEnum::RefreshUndoNum, 0);
    EXPECT_TRUE(view->isUndoZero);
}

TEST_F(GameViewPage, TheLevelTextOpensTestModeForACheatUserWithoutClickSoundOrClickEvent) {
    PlayerGlobalData::Instance().SetCheat(true);
    Open(7);
    BusRecorder bus;
    ASSERT_TRUE(Tap("FixedRoot/GameView/Top/LevelTex"));
    EXPECT_EQ(bus.openTestMode, 1);
    // The bar buttons report their names here; the level text publishes its command without doing
    // so.
    EXPECT_TRUE(bus.clicks.empty());
}

}  // namespace
