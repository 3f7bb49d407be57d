// The level controller: layout, taps, the undo budget, restart, the extra tube, the win, the
// tutorial hints and the replay of stored solutions.
//
// Index: layout (portrait rows, one wide row); the controller: taps and pours, the undo budget,
// restart, the extra tube, the win and the result page, the tutorial hints, replays of stored
// solutions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PuzzleFixture.h"
#include "core/EventEnum.h"
#include "core/EventManager.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "services/analytics/Analytics.h"
#include "services/remoteconfig/FirebaseUtil.h"
#include "storage/PlayerGlobalData.h"
#include "ui/framework/PageMgr.h"
#include "ui/pages/ResultView.h"

namespace puzzle_test {
namespace {

using Ids = std::vector<int>;

// ---- layout ------------------------------------------------------------------------------

// How much the board grows: until the tubes meet the free width (margins at the sides) or
// the free height between the top bar and the banner, never below the portrait size and never
// above 1.6 times it.
TEST(BoardScale, GrowsUntilTheFreeWidthOrHeightWithinItsLimits) {
    struct Case {
        const char* name;
        int count;
        float width, height;
        float scale;
    };
    const Case cases[] = {
        // Five tubes span a portrait row: the width stops them just past their size.
        {"five tubes, portrait", 5, 1080, 1920, 492.0f / (540 - (1080 - 650) / 6.0f)},
        {"five tubes, tall phone", 5, 1080, 2400, 492.0f / (540 - (1080 - 650) / 6.0f)},
        {"two tubes, portrait", 2, 1080, 1920, 1.6f},
        {"eight tubes in one landscape row", 8, 3413, 1920, 1.6f},
        {"ten tubes, also one landscape row", 10, 3413, 1920, 1.6f},
        {"a short window never shrinks them", 10, 1080, 1000, 1.0f},
    };
    for (const Case& c : cases) {
        const auto layout = GameManager::ComputeLayout(c.count, 5, 1.0f, c.width);
        const float k = GameManager::ComputeBoardScale(layout, c.width, c.height);
        EXPECT_NEAR(k, c.scale, 1e-3f) << c.name;
        if (k <= 1.0f)
            continue;
        // Grown about the board's own centre, every tube stays within the free space.
        float top = -1e9f, bottom = 1e9f, right = 0;
        for (const auto& p : layout) {
            top = std::max(top, p.y + GameManager::LiftHeight);
            bottom = std::min(bottom, p.y - GameManager::TubeHeight);
            right = std::max(right, std::abs(p.x + GameManager::TubeWidth));
        }
        const float centre = (top + bottom) / 2;
        EXPECT_LE(right * k, c.width / 2 - GameManager::BoardMargin + 1e-2f) << c.name;
        EXPECT_LE(centre + (top - centre) * k,
                  c.height / 2 - GameManager::TopBarHeight - GameManager::BoardMargin + 1e-2f)
            << c.name;
        EXPECT_GE(centre + (bottom - centre) * k,
                  -c.height / 2 + GameManager::BannerHeight + GameManager::BoardMargin - 1e-2f)
            << c.name;
    }
}

struct LayoutCase {
    int count;
    int firstRow;  // tubes at the first row's height
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Positions come back as each tube's left edge, 130 wide, on a board 1080 wide centred on 0. Six
// tubes split 3 and 3: the gap is (1080 - 390) / 4 = 172.5, so the first row starts at -367.5, -65
// and 237.5. An odd count puts the larger half in the first row, as with 7 giving 4 and 3.
TEST_P(Layout, RowsAreSpacedEvenlyAndCentred) {
    const auto [count, firstRow] = GetParam();
    const auto pos = GameManager::ComputeLayout(count, 5, 1.0f);
    ASSERT_EQ(static_cast<int>(pos.size()), count);
    // Up to five tubes share one row at 236. From six on, the first row moves up to 472 and the
    // second stands at -236.
    const float firstY = count <= 5 ? 236.0f : 472.0f;
    for (int i = 0; i < count; ++i) {
        EXPECT_FLOAT_EQ(pos[i].y, i < firstRow ? firstY : -236.0f) << i;
    }
    // Each row: equal gaps, first gap from the left edge, symmetric about the middle.
    auto checkRow = [&](int begin, int n) {
        // A row of n tubes has n + 1 equal gaps, because the two edges count as gaps too.
        const float gap = (1080.0f - 130.0f * n) / (n + 1);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(pos[begin + i].x, -540 + gap + i * (130 + gap), 1e-3f);
        }
        // Both x values are left edges, so the last one needs the tube's width added before it can
        // mirror the first about 0.
        EXPECT_NEAR(pos[begin].x + pos[begin + n - 1].x + 130, 0, 1e-3f);
    };
    checkRow(0, firstRow);
    // A single row leaves no second one to check, and checkRow would index past the end of pos for
    // it.
    if (count > firstRow)
        checkRow(firstRow, count - firstRow);
}

INSTANTIATE_TEST_SUITE_P(Counts, Layout,
                         ::testing::Values(LayoutCase{1, 1}, LayoutCase{5, 5}, LayoutCase{6, 3},
                                           LayoutCase{7, 4}, LayoutCase{14, 7}));

// A board wider than the portrait design: more than a full portrait row stands in one row at
// the portrait row's gap when it fits within the margins; otherwise the portrait layout holds.
struct WideCase {
    // The board width goes in as the optional fourth argument of ComputeLayout; oneRow says which
    // of the two layouts must come back.
    int count;
    float boardWidth;
    bool oneRow;
};

TEST(WideLayout, OneRowAtThePortraitGapWhenItFits) {
    // The gap of a full portrait row of five, about 71.67. Fourteen tubes then need 14 * 130 + 13
    // * 71.67, about 2752, plus 48 of margin on each side, about 2848: that fits 3413 but not
    // 2560. Six tubes need about 1234 with margins, which fits 1440 but not 1080.
    const float usualGap = (1080.0f - 5 * 130.0f) / 6;
    const WideCase cases[] = {
        {6, 3413, true},    // 16:9 landscape
        {14, 3413, true},   // fourteen tubes, landscape
        {14, 2560, false},  // 4:3 landscape: too wide for one row
        {6, 1440, true},    // a 3:4 tablet held upright
        {6, 1080, false},   // a phone
        {5, 3413, false},   // a portrait row already: unchanged
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " tubes on " + std::to_string(c.boardWidth));
        const auto wide = GameManager::ComputeLayout(c.count, 5, 1.0f, c.boardWidth);
        ASSERT_EQ(static_cast<int>(wide.size()), c.count);
        // When one row is not expected, the result must equal the call without a board width, tube
        // by tube, so a wide board leaves the portrait positions untouched.
        if (!c.oneRow) {
            const auto portrait = GameManager::ComputeLayout(c.count, 5, 1.0f);
            for (int i = 0; i < c.count; ++i) {
                EXPECT_FLOAT_EQ(wide[i].x, portrait[i].x);
                EXPECT_FLOAT_EQ(wide[i].y, portrait[i].y);
            }
            continue;
        }
        for (int i = 0; i < c.count; ++i) {
            EXPECT_FLOAT_EQ(wide[i].y, 236.0f) << i;
            if (i > 0) {
                EXPECT_NEAR(wide[i].x - wide[i - 1].x, 130 + usualGap, 1e-3f) << i;
            }
        }
        EXPECT_NEAR(wide.front().x + wide.back().x + 130, 0, 1e-3f) << "centred";
        // The row is centred, so checking the left margin covers the right one as well.
        EXPECT_GE(wide.front().x, -c.boardWidth / 2 + 48) << "within the margins";
    }
}

// The scale multiplies x and y alike, so positions at 0.5 are exactly half of those at 1. A count
// of zero gives an empty list.
TEST(LayoutScale, ScalesEveryDistanceAndLaysOutNothingForNoTubes) {
    EXPECT_TRUE(GameManager::ComputeLayout(0, 5, 1).empty());
    const auto one = GameManager::ComputeLayout(3, 5, 1.0f);
    const auto half = GameManager::ComputeLayout(3, 5, 0.5f);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_FLOAT_EQ(half[i].x, one[i].x * 0.5f);
        EXPECT_FLOAT_EQ(half[i].y, one[i].y * 0.5f);
    }
}

// ---- the controller -----------------------------------------------------------------------

std::vector<int>* g_undoLeft = nullptr;
// The event handlers below are plain functions and cannot capture a fixture, so they reach the
// running test's vectors through these pointers. Null means no test is listening.
std::vector<bool>* g_canAdd = nullptr;
void OnUndoLeft(int n) {
    if (g_undoLeft)
        g_undoLeft->push_back(n);
}
void OnCanAdd(bool b) {
    if (g_canAdd)
        g_canAdd->push_back(b);
}

// Records what the controller announces through RefreshUndoNum and CanAddTube, so that tests can
// check the values and how often they were sent.
class Controller : public PuzzleWorld {
  protected:
    // The pointers are set before the handlers are registered, so an event sent from then on is
    // recorded.
    void SetUp() override {
        PuzzleWorld::SetUp();
        g_undoLeft = &undoLeft;
        g_canAdd = &canAdd;
        EventManager::Add(EventEnum::RefreshUndoNum, &OnUndoLeft);
        EventManager::Add(EventEnum::CanAddTube, &OnCanAdd);
    }
    // Unregisters with the same function addresses that were added. The vectors die with the
    // fixture, so the pointers go back to null here and do not outlive them.
    void TearDown() override {
        EventManager::Remove(EventEnum::RefreshUndoNum, &OnUndoLeft);
        EventManager::Remove(EventEnum::CanAddTube, &OnCanAdd);
        g_undoLeft = nullptr;
        g_canAdd = nullptr;
        PuzzleWorld::TearDown();
    }
    // Plays one move as two real taps and waits after each. It expects no tube to be lifted
    // beforehand; otherwise the first tap would count as the target of a pour.
    void Move(int from, int to) {
        TapTube(from);
        Settle();
        TapTube(to);
        Settle();
    }
    // Many moves without a win: two blues and two reds, two empty tubes.
    LevelData Roomy() {
        // Levels list a tube from the top down, while Contents() reads it from the bottom up: {0,
        // 0, Red, Blue} is reported as {Blue, Red, 0, 0}, and red is what pours first.
        return MakeLevel({{0, 0, Red, Blue}, {0, 0, Blue, Red}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    }
    std::vector<int> undoLeft;
    std::vector<bool> canAdd;
};

// Each round pours and takes the pour back, so the board is the same at the start of each round
// and only the budget shrinks.
TEST_F(Controller, UndoBudgetRunsOutAfterFiveAndIsRefilledByTheEvent) {
    Enter(Roomy());
    // Entering the level may already have announced a budget, so the list is emptied to hold just
    // the values sent by the undos.
    undoLeft.clear();
    for (int i = 0; i < 5; ++i) {
        Move(0, 2);
        EventManager::Trigger(EventEnum::BackUpStep);
    }
    EXPECT_EQ(undoLeft, (std::vector<int>{4, 3, 2, 1, 0}));
    // A sixth move stays on the board, so the next undo has something to take back and can be
    // refused for the budget alone.
    Move(0, 2);
    logs.clear();
    EventManager::Trigger(EventEnum::BackUpStep);
    EXPECT_TRUE(Logged("撤回次数用光了!!!"));
    EXPECT_EQ(Contents(2), (Ids{Red, 0, 0, 0})) << "the refused undo changed nothing";

    EventManager::Trigger(EventEnum::ResetUndoNum);
    EXPECT_EQ(undoLeft.back(), 5);
    // The refused undo left the sixth move on record, so after the refill this one takes back that
    // same move.
    EventManager::Trigger(EventEnum::BackUpStep);
    EXPECT_EQ(Contents(0), (Ids{Blue, Red, 0, 0}));
    EXPECT_EQ(Contents(2), (Ids{0, 0, 0, 0}));
    EXPECT_EQ(undoLeft.back(), 4);
    // Six pours and six successful undos. An undo does not lower the pour count, the refused undo
    // is not counted, and sumStep is the total of both: 6 + 6 = 12.
    EXPECT_EQ(manager->excuteStep, 6);
    EXPECT_EQ(manager->backUpStepNum, 6);
    EXPECT_EQ(manager->sumStep, 12);
}

// Three undos stay below the budget of five, so the fourth is refused because the record is empty
// and not because the budget has run out.
TEST_F(Controller, UndoStopsWhenEveryMoveHasBeenUndone) {
    Enter(Roomy());
    Move(0, 2);  // red into the empty tube 2
    Move(1, 3);  // blue into the empty tube 3
    Move(1, 2);  // red onto red
    EXPECT_EQ(Contents(2), (Ids{Red, Red, 0, 0}));
    // Tube 1 has given away both of its segments and is the one empty tube; tubes 2 and 3 have
    // been filled. Undoing must restore this count along with the colours.
    EXPECT_EQ(manager->EmptyTubes, 1);
    for (int i = 0; i < 3; ++i)
        EventManager::Trigger(EventEnum::BackUpStep);
    logs.clear();
    EventManager::Trigger(EventEnum::BackUpStep);
    EXPECT_TRUE(Logged("没有可返回的步骤"));
    EXPECT_EQ(Contents(0), (Ids{Blue, Red, 0, 0}));
    EXPECT_EQ(Contents(1), (Ids{Red, Blue, 0, 0}));
    EXPECT_EQ(manager->EmptyTubes, 2);
}

TEST_F(Controller, RestartIsRefusedBeforeTheFirstPourAndResetsTheLevelAfterIt) {
    // A restart enters the player's level again from the level store.
    PlayerGlobalData::Instance().SetLevel(12);
    manager->EnterLevel(12);
    Frames(1);
    std::vector<Ids> start;
    for (size_t i = 0; i < manager->Tubes.size(); ++i)
        start.push_back(Contents(static_cast<int>(i)));
    logs.clear();
    EventManager::Trigger(EventEnum::ResetGame);
    EXPECT_TRUE(Logged("没有步骤，不执行重置操作"));

    // The first pair of the stored solution is a source and a target, so it is a legal pour
    // whatever the level holds.
    const auto first = manager->CurLevelData.steps.at(0);
    Move(first[0], first[1]);
    ASSERT_EQ(manager->excuteStep, 1);
    // Makes sure the pour really changed the board; otherwise the comparison after the restart
    // would prove nothing.
    ASSERT_NE(Contents(first[1]), start[static_cast<size_t>(first[1])]);
    EventManager::Trigger(EventEnum::ResetGame);
    Frames(1);
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(Contents(static_cast<int>(i)), start[i]) << i;
    EXPECT_EQ(manager->excuteStep, 0);
    EXPECT_EQ(manager->sumStep, 0);
    EXPECT_TRUE(manager->RecordList.empty());
    // A restart also refills the undo budget and announces it.
    EXPECT_EQ(undoLeft.back(), 5);
}

// Undo, restart and the extra tube share the same guard. All three are triggered between two
// frames, so the pour is still running for each of them.
TEST_F(Controller, ActionsAreRefusedWhileATubeAnimates) {
    Enter(Roomy());
    Move(0, 2);
    TapTube(1);
    Settle();
    // There is no Settle() after this tap, which keeps the pour from tube 1 into tube 3 in
    // progress for the checks below.
    TapTube(3);
    ASSERT_TRUE(manager->IsAnimationing());
    const size_t tubes = manager->Tubes.size();
    for (const char* ev : {EventEnum::BackUpStep, EventEnum::ResetGame, EventEnum::AddEmptyTube}) {
        logs.clear();
        EventManager::Trigger(ev);
        EXPECT_TRUE(Logged("处于动画过程中")) << ev;
    }
    EXPECT_EQ(manager->Tubes.size(), tubes);
    EXPECT_EQ(manager->backUpStepNum, 0);
    // The refused actions must not have disturbed the pour: it still finishes and counts as the
    // second one.
    Settle();
    EXPECT_EQ(manager->excuteStep, 2);
}

// The second AddEmptyTube in a row must add no tube and send no second CanAddTube, hence exactly
// one false in the list.
TEST_F(Controller, ExtraTubeOncePerEntryAndAgainAfterARestart) {
    PlayerGlobalData::Instance().SetLevel(12);
    manager->EnterLevel(12);
    Frames(1);
    const size_t count = manager->Tubes.size();
    const int capacity = Tube(0).ChunkNum;
    const int empties = manager->EmptyTubes;
    canAdd.clear();
    EventManager::Trigger(EventEnum::AddEmptyTube);
    EventManager::Trigger(EventEnum::AddEmptyTube);
    Frames(1);
    ASSERT_EQ(manager->Tubes.size(), count + 1);
    EXPECT_EQ(canAdd, (std::vector<bool>{false}));
    // The added tube has as many slots as the level's own tubes, all of them empty.
    EXPECT_EQ(Contents(static_cast<int>(count)), Ids(static_cast<size_t>(capacity), 0));
    EXPECT_EQ(manager->EmptyTubes, empties + 1);
    // Every tube stands where the layout for one more tube puts it.
    manager->AutoLayoutPos(static_cast<int>(count) + 1);
    // The existing tubes have to move as well, because one more tube changes the gaps and possibly
    // the rows.
    for (size_t i = 0; i <= count; ++i) {
        EXPECT_NEAR(Tube(static_cast<int>(i)).pos.x, manager->positionList[i].x, 1e-3f) << i;
        EXPECT_NEAR(Tube(static_cast<int>(i)).pos.y, manager->positionList[i].y, 1e-3f) << i;
    }

    const auto first = manager->CurLevelData.steps.at(0);
    Move(first[0], first[1]);
    EventManager::Trigger(EventEnum::ResetGame);
    Frames(1);
    // The restart drops the extra tube and offers it again. The counter starts over too, so it
    // reads 1 and not 2 after the next use.
    EXPECT_EQ(manager->Tubes.size(), count);
    EXPECT_EQ(canAdd.back(), true);
    EventManager::Trigger(EventEnum::AddEmptyTube);
    EXPECT_EQ(manager->Tubes.size(), count + 1);
    EXPECT_EQ(manager->addEmptyTubeNum, 1);
}

// An empty tube can be lifted but has nothing to pour, so the second tap swaps the selection
// instead. Tapping the lifted tube again puts it down, and none of this is recorded as a move.
TEST_F(Controller, LiftingAnEmptyTubeThenTappingAnotherLiftsTheOther) {
    Enter(Roomy());
    TapTube(2);
    Settle();
    EXPECT_EQ(manager->selectedTube, &Tube(2));
    EXPECT_FLOAT_EQ(Tube(2).transform()->position().y, Tube(2).selectPos.y);
    TapTube(0);
    Settle();
    EXPECT_EQ(manager->selectedTube, &Tube(0));
    EXPECT_FLOAT_EQ(Tube(2).transform()->position().y, Tube(2).pos.y);
    EXPECT_FLOAT_EQ(Tube(0).transform()->position().y, Tube(0).selectPos.y);
    TapTube(0);
    Settle();
    EXPECT_EQ(manager->selectedTube, nullptr);
    EXPECT_TRUE(manager->RecordList.empty());
}

// A second tap while the first tube still rises: the refused pour lowers the first tube once
// its lift ends, and only the second one stays up.
TEST_F(Controller, QuickSecondTapOnARefusedPourLeavesOnlyTheSecondTubeUp) {
    Enter(Roomy());
    TapTube(2);  // empty: it cannot pour, so the next tap is a refused pour
    ASSERT_TRUE(Tube(2).isMoving) << "the second tap must come while the lift runs";
    TapTube(0);
    Settle();
    EXPECT_EQ(manager->selectedTube, &Tube(0));
    EXPECT_FLOAT_EQ(Tube(2).transform()->position().y, Tube(2).pos.y);
    EXPECT_FLOAT_EQ(Tube(0).transform()->position().y, Tube(0).selectPos.y);
    // The lowered tube lifts again at the next tap as usual.
    TapTube(0);
    // Tube 0 was put down by the tap just before, with no wait in between, so this tap finds
    // nothing selected and lifts tube 2.
    TapTube(2);
    Settle();
    EXPECT_EQ(manager->selectedTube, &Tube(2));
    EXPECT_FLOAT_EQ(Tube(0).transform()->position().y, Tube(0).pos.y);
    EXPECT_FLOAT_EQ(Tube(2).transform()->position().y, Tube(2).selectPos.y);
}

TEST_F(Controller, PlayingToTheWinByTapsAdvancesTheLevelAndOpensTheResult) {
    using ZorviFramework::Analytics;
    Analytics::InitAnalytics();
    ZorviFramework::FirebaseUtil::SetInitialized(true);
    ZorviFramework::Analytics::OverrideDebugBuild(false);  // events leave a debug build too
    Analytics::ClearSentEvents();
    // Tubes of two: red under blue, blue under red, and an empty one.
    Enter(MakeLevel({{Blue, Red}, {Red, Blue}, {0, 0}}), 7);
    // Counts the sent events with one name, so the checks can show that an event went out exactly
    // once.
    auto sent = [](const char* name) {
        int n = 0;
        for (const auto& e : Analytics::SentEvents())
            n += e.name == name;
        return n;
    };
    EXPECT_EQ(sent("level_start"), 0) << "the level clock starts at the first pour";
    Move(0, 2);  // blue into the empty tube
    EXPECT_EQ(sent("level_start"), 1);
    Move(1, 0);  // red onto red: tube 0 is full
    // A full tube of one colour is not enough to win while blue is still split between tubes 1 and
    // 2.
    EXPECT_FALSE(manager->IsWon());
    Move(1, 2);  // blue onto blue: tube 2 is full, tube 1 empty
    EXPECT_EQ(Contents(0), (Ids{Red, Red}));
    EXPECT_EQ(Contents(2), (Ids{Blue, Blue}));
    EXPECT_TRUE(manager->IsWon());
    // The saved level moves from 7 to 8 at the win itself, before the result page is used.
    EXPECT_EQ(PlayerGlobalData::Instance().Level(), 8);
    EXPECT_EQ(sent("level_end"), 1);
    ResultView* result = PageMgr::GetPage<ResultView>();
    ASSERT_NE(result, nullptr);
    const auto pages = PageMgr::ActivePageNames();
    EXPECT_NE(std::find(pages.begin(), pages.end(), "ResultView"), pages.end());
    // These switches are static and outlive the fixture, so they are put back for the tests that
    // follow.
    ZorviFramework::FirebaseUtil::SetInitialized(false);
    ZorviFramework::Analytics::OverrideDebugBuild(std::nullopt);

    // Next enters level 8 from the store and closes the page.
    result->OnNextBtnClick();
    Frames(1);
    const auto after = PageMgr::ActivePageNames();
    EXPECT_EQ(std::find(after.begin(), after.end(), "ResultView"), after.end());
    // The controller takes up the level that the win had already saved.
    EXPECT_EQ(manager->CurrentLevel(), 8);
    EXPECT_FALSE(manager->IsWon());
}

// Level number 1 turns the guide on. It lets one tube be tapped at a time: first the source, then
// the target, then the limits are lifted.
TEST_F(Controller, LevelOneTutorialGuidesTheFirstPour) {
    Enter(MakeLevel({{0, 0, 0, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}), 1);
    ASSERT_TRUE(manager->handObj);
    EXPECT_FALSE(Tube(1).CanClick());
    EXPECT_TRUE(Tube(0).CanClick());
    EXPECT_EQ(manager->HintTextId(), "");
    TapTube(1);  // not tappable yet: nothing lifts
    Settle();
    EXPECT_EQ(manager->selectedTube, nullptr);

    TapTube(0);
    Settle();
    // Once the source is up, the text appears, the two tubes swap which may be tapped, and the
    // hand moves to the target's guide point.
    EXPECT_EQ(manager->HintTextId(), "70006");
    EXPECT_TRUE(Tube(1).CanClick());
    EXPECT_FALSE(Tube(0).CanClick());
    EXPECT_NEAR(manager->handObj->transform()->position().x, Tube(1).GuidePoint().x, 1e-3f);

    TapTube(1);
    Settle();
    EXPECT_EQ(manager->HintTextId(), "");
    EXPECT_TRUE(Tube(0).CanClick());
    // The guide cleans up after itself: the hand is gone and no selection listener is left to fire
    // on later taps.
    EXPECT_FALSE(manager->handObj);
    EXPECT_TRUE(manager->OnSelectTube.empty());
}

TEST_F(Controller, LevelTwoHintClosesAtTheFirstTap) {
    Enter(MakeLevel({{0, 0, 0, Red}, {0, 0, 0, 0}, {0, 0, Blue, Green}}), 2);
    EXPECT_EQ(manager->HintTextId(), "70007");
    // No Settle() follows, so the hint has to close with the tap itself and not when the lift
    // ends.
    TapTube(2);
    EXPECT_EQ(manager->HintTextId(), "");
    EXPECT_TRUE(manager->OnSelectTube.empty());
}

// Numbers below 1 are raised to 1, so "0" and "-4" both lead to level 1. Text without a number
// leaves the level alone, yet the attempt is still logged.
TEST_F(Controller, DebugJumpParsesTheLevelNumber) {
    struct Case {
        const char* text;
        int expect;  // 0: no jump
    };
    for (const Case c :
         {Case{"12", 12}, Case{"0", 1}, Case{"-4", 1}, Case{"abc", 0}, Case{"", 0}}) {
        // Each case starts from level 5, which none of them asks for, so a jump that did not
        // happen shows as an unchanged 5.
        PlayerGlobalData::Instance().SetLevel(5);
        manager->Level = c.text;
        logs.clear();
        manager->JumpToLevel();
        EXPECT_TRUE(Logged("跳转关卡")) << c.text;
        EXPECT_EQ(PlayerGlobalData::Instance().Level(), c.expect == 0 ? 5 : c.expect) << c.text;
        if (c.expect != 0) {
            EXPECT_EQ(manager->CurrentLevel(), c.expect) << c.text;
        }
    }
}

TEST_F(Controller, AutomaticPlayReplaysTheStoredSolutionToTheWin) {
    PlayerGlobalData::Instance().SetLevel(9);
    manager->EnterLevel(9);
    Frames(1);
    const auto first = manager->CurLevelData.steps.at(0);
    Move(first[0], first[1]);  // automatic play restarts the level first
    std::vector<bool> autoStep;
    manager->AutoStep();
    EXPECT_TRUE(manager->IsAutoSteping);
    EXPECT_EQ(manager->excuteStep, 0) << "restarted";
    // At 60 frames a second this allows two minutes of play, so a solution that stalls ends in a
    // failed check and not in an endless loop.
    for (int i = 0; i < 60 * 120 && !manager->IsWon(); ++i)
        Frames(1);
    EXPECT_TRUE(manager->IsWon());
    // The pour made by hand was wiped by the restart, so the count equals the length of the stored
    // solution exactly.
    EXPECT_EQ(manager->excuteStep, static_cast<int>(manager->CurLevelData.steps.size()));
    // The flag may drop some time after the win, so it gets up to three more seconds.
    for (int i = 0; i < 60 * 3 && manager->IsAutoSteping; ++i)
        Frames(1);
    EXPECT_FALSE(manager->IsAutoSteping);
}

}  // namespace
}  // namespace puzzle_test
