/*
 * Runs the debug console without a device: tasks are registered with the process-wide controller,
 * a window view turns them into rows of controls, and the tests press, slide or type on those
 * controls and watch the callbacks. The fixture resets the controller and the resource cache
 * around each test, since both outlive it. Other tests cover the slider's number format, the log
 * viewer, the one-time set-up and the shipped templates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "app/resources/ResourceMgr.h"
#include "cheat/CheatComponents.h"
#include "cheat/CheatController.h"
#include "cheat/LogReporter.h"
#include "cheat/MainWindowUI.h"
#include "cheat/SliderValueGetter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIComponents.h"
#include "services/native/PlatformUtil.h"
#include "storage/PlayerGlobalData.h"

namespace {

// A fresh console and an engine to host its window view.
class CheatConsoleTest : public ::testing::Test {
  protected:
    CheatConsoleTest() : engine_(std::make_unique<engine::NullPlatform>(1080, 1920)) {
        engine_.SetFixedDeltaTime(1.0 / 60);
        cheat().ResetForTests();
        // The resource manager keeps every look-up for the process, a failed one too: a test
        // that builds the console root without the shipped templates would leave "CheatRoot"
        // missing for every later test.
        ResourceMgr::ClearCache();
    }
    // The body runs before the members are destroyed, so the engine and the saved root are still
    // there while the console is reset.
    ~CheatConsoleTest() override {
        cheat().ResetForTests();
        ResourceMgr::ClearCache();
        engine::Resources::SetRoot(previousRoot_);
    }

    static CheatController& cheat() { return CheatController::Instance(); }

    // A view of the "Main" window, as opening the window builds it.
    MainWindowUI& OpenView() {
        engine::GameObject* go = engine::GameObject::Create("MainWindowPortrait");
        auto* view = go->AddComponent<MainWindowUI>();
        // The rows come from the tasks registered by now; a task added later needs
        // RefreshCurrentCategory to appear.
        view->InitWindow(CheatController::MainWindowName);
        return *view;
    }
    // Controls count from 0 in the order they were appended; an input or slider takes two places,
    // its field and its apply button. Fetch the control again after a refresh, which can rebuild
    // the rows.
    static CheatControl& Control(CheatWindowUIBase& view, const std::string& task, std::size_t i) {
        CheatWindowUIBase::Row* row = view.FindRow(task);
        EXPECT_NE(row, nullptr) << task;
        return *row->controls.at(i);
    }

    engine::Engine engine_;
    logtest::ConsoleCapture log_;
    const std::string previousRoot_ = engine::Resources::root();
};

TEST_F(CheatConsoleTest, AddingAnExistingTaskAppendsToIt) {
    CheatTask& first = cheat().AddMainTask("Level", "Jump").AppendLabel("a");
    CheatTask& again = cheat().AddMainTask("Level", "Jump").AppendLabel("b");
    cheat().AddMainTask("Level", "Win");
    cheat().AddMainTask("Audio", "Mute");
    // The same category and title lead to the same task object, whose address must hold while
    // further tasks are added.
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.CheatObjList.size(), 2u);
    EXPECT_EQ(first.ParentWindowData, &cheat().GetWindow("Main"));
    // Categories and the tasks inside them keep the order they were first added in.
    EXPECT_EQ(cheat().GetWindow("Main").GetCategory(),
              (std::vector<std::string>{"Level", "Audio"}));
    const auto tasks = cheat().GetWindow("Main").GetCategoryContent("Level");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->title(), "Jump");
    EXPECT_EQ(tasks[1]->title(), "Win");
}

TEST_F(CheatConsoleTest, BuilderRefusesMissingCallbacksWithALogLine) {
    CheatTask& task = cheat().AddMainTask("Level", "Jump");
    // An empty label getter, an empty input getter and an empty apply callback are refused in
    // turn. Each call still returns the task, so the chain goes on, and each logs the same text,
    // hence three lines.
    task.AppendLabel(std::function<std::string()>{})
        .AppendInput(
            {}, [](const std::string&) {}, false)
        .AppendInput([] { return std::string("1"); }, {}, true);
    EXPECT_TRUE(task.CheatObjList.empty());
    EXPECT_EQ(log_.With("AppendLabel Failed").size(), 3u);
}

TEST_F(CheatConsoleTest, WindowShowsRowsStripedAndLabelsReadWhenShown) {
    int version = 1;
    // The getter captures version by reference and runs when the row is shown, so the view opens
    // with 7, not the 1 of registration.
    cheat().AddMainTask("Info", "Version").AppendLabel([&] { return version; });
    cheat().AddMainTask("Info", "Second").AppendLabel("x");
    cheat().AddMainTask("Info", "Third").AppendLabel("y");
    version = 7;
    MainWindowUI& view = OpenView();
    ASSERT_EQ(view.rows().size(), 3u);
    EXPECT_TRUE(view.rows()[0].striped);
    EXPECT_FALSE(view.rows()[1].striped);
    EXPECT_TRUE(view.rows()[2].striped);
    EXPECT_EQ(Control(view, "Version", 0).text, "7");
    version = 8;
    EXPECT_EQ(Control(view, "Version", 0).text, "7");  // read once per showing...
    cheat().GetWindow("Main").RefreshControl("Info");
    EXPECT_EQ(Control(view, "Version", 0).text, "8");  // ...and on a refresh
}

TEST_F(CheatConsoleTest, ReopeningSelectsTheCategoryChosenLast) {
    cheat().AddMainTask("Info", "A").AppendLabel("a");
    cheat().AddMainTask("AD", "B").AppendLabel("b");
    MainWindowUI& first = OpenView();
    EXPECT_EQ(first.CurrentCategory, "Info");
    first.SetCategory("AD");
    ASSERT_EQ(first.rows().size(), 1u);
    EXPECT_EQ(first.rows()[0].title, "B");
    // The chosen category must be kept outside the view, as this one goes away. The tick lets the
    // destruction finish before the next view opens; do not use first after it.
    engine::Object::Destroy(first.gameObject());
    engine_.Tick();
    EXPECT_EQ(OpenView().CurrentCategory, "AD");
}

TEST_F(CheatConsoleTest, InputApplyPassesTheTypedTextAndApplyAndCloseClosesTheWindow) {
    std::vector<std::string> applied;
    cheat()
        .AddMainTask("Level", "Jump")
        .AppendInput([] { return std::string("12"); },
                     [&](const std::string& v) { applied.push_back(v); }, false);
    MainWindowUI& view = OpenView();
    EXPECT_EQ(Control(view, "Jump", 0).input, "12");
    EXPECT_EQ(Control(view, "Jump", 1).title, "Apply");
    // Changes the field only; pressing button 1 must then pass on 40, not the 12 the getter gave.
    Control(view, "Jump", 0).input = "40";  // the tester types
    Control(view, "Jump", 1).onClick();
    EXPECT_EQ(applied, (std::vector<std::string>{"40"}));

    bool closedWith = false;
    // True as the last argument turns the button's title into "Apply&Close". The view is already
    // open, so the refresh below is needed to show the new row.
    cheat()
        .AddMainTask("Level", "Skip")
        .AppendInput([] { return std::string("3"); },
                     [&](const std::string&) { closedWith = true; }, true);
    view.RefreshCurrentCategory();
    EXPECT_EQ(Control(view, "Skip", 1).title, "Apply&Close");
    Control(view, "Skip", 1).onClick();
    EXPECT_TRUE(closedWith);
}

TEST_F(CheatConsoleTest, SlidersPassWholeOrFractionalValues) {
    // Both start outside the sliders' range of 0 to 10, so a callback that did not run would show.
    int whole = -1;
    float fraction = -1;
    cheat()
        .AddMainTask("S", "Int")
        .AppendSlider(
            0, 10, [] { return 2; }, [&](int v) { whole = v; }, false);
    cheat()
        .AddMainTask("S", "Float")
        .AppendSlider(
            0.0f, 10.0f, [] { return 1.5f; }, [&](float v) { fraction = v; }, false);
    MainWindowUI& view = OpenView();
    EXPECT_FLOAT_EQ(Control(view, "Int", 0).value, 2.0f);
    EXPECT_TRUE(Control(view, "Int", 0).isFloor);
    EXPECT_FALSE(Control(view, "Float", 0).isFloor);
    // The slide sets the value and the button at place 1 applies it: 3.7 arrives as 3 with int
    // bounds and as 3.7 with float bounds.
    Control(view, "Int", 0).onSlide(3.7f);
    Control(view, "Int", 1).onClick();
    EXPECT_EQ(whole, 3);
    Control(view, "Float", 0).onSlide(3.7f);
    Control(view, "Float", 1).onClick();
    EXPECT_FLOAT_EQ(fraction, 3.7f);
}

TEST(SliderValueGetterTest, WholeOrTwoDecimalsInTheLocalesWay) {
    struct Case {
        float value;
        bool isFloor;
        char separator;
        const char* text;
    };
    // Flooring drops the decimals and with them the separator, so 12 with a comma stays "12".
    // Otherwise two decimals follow the given separator: 3.7 becomes "3,70".
    for (const Case& c : {Case{3.7f, true, '.', "3"}, Case{3.7f, false, '.', "3.70"},
                          Case{3.7f, false, ',', "3,70"}, Case{-0.5f, false, '.', "-0.50"},
                          Case{12.0f, true, ',', "12"}}) {
        EXPECT_EQ(SliderValueGetter::Format(c.value, c.isFloor, c.separator), c.text)
            << c.value << " floor " << c.isFloor;
    }
}

TEST_F(CheatConsoleTest, DropDownStartsAtTheLastMatchingOptionOrZero) {
    std::string current = "b";
    std::vector<int> changes;
    cheat()
        .AddMainTask("D", "Pick")
        .AppendDropDown(
            [] {
                // "b" stands at 1 and 3, and the last match wins, so the drop-down starts at 3.
                return std::vector<std::string>{"a", "b", "c", "b"};
            },
            [&] { return current; }, [&](int i) { changes.push_back(i); });
    MainWindowUI& view = OpenView();
    EXPECT_EQ(Control(view, "Pick", 0).selected, 3);
    Control(view, "Pick", 0).onSelect(3);  // the same index: no change
    Control(view, "Pick", 0).onSelect(1);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    current = "zzz";
    view.RefreshCurrentCategory();
    EXPECT_EQ(Control(view, "Pick", 0).selected, 0);
}

TEST_F(CheatConsoleTest, ToggleShowsItsStateAndReportsChanges) {
    bool on = true;
    cheat()
        .AddMainTask("T", "Sound")
        .AppendToggle(
            "on", [&] { return on; }, [&](bool v) { on = v; });
    MainWindowUI& view = OpenView();
    EXPECT_EQ(Control(view, "Sound", 0).title, "on");
    EXPECT_TRUE(Control(view, "Sound", 0).on);
    // The callback writes the variable the getter reads, and the control's own state must follow
    // without a refresh.
    Control(view, "Sound", 0).onToggle(false);
    EXPECT_FALSE(on);
    EXPECT_FALSE(Control(view, "Sound", 0).on);
}

TEST_F(CheatConsoleTest, ThrowingTasksCostALogLineAndTheConsoleGoesOn) {
    int presses = 0;
    cheat()
        .AddMainTask("X", "Boom")
        .AppendLabel([]() -> std::string { throw std::runtime_error("label broke"); })
        .AppendButton("go", [](CheatTask&) { throw std::runtime_error("button broke"); })
        .AppendButton("ok", [&](CheatTask&) { ++presses; });
    // The label throws while the view is being built, yet its control keeps place 0, so the
    // buttons are still found at 1 and 2.
    MainWindowUI& view = OpenView();
    Control(view, "Boom", 1).onClick();
    Control(view, "Boom", 2).onClick();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log_.With("label broke").size(), 1u);
    EXPECT_EQ(log_.With("button broke").size(), 1u);
}

TEST_F(CheatConsoleTest, ClearingTasksOfAnOpenWindowRebuildsItsRows) {
    cheat().AddMainTask("C", "One").AppendLabel("1");
    cheat().AddMainTask("C", "Two").AppendLabel("2");
    MainWindowUI& view = OpenView();
    ASSERT_EQ(view.rows().size(), 2u);
    // The open view must drop its rows within this call, with no refresh asked for, since their
    // tasks are gone.
    cheat().GetWindow("Main").ClearCategoryTask("C");
    EXPECT_TRUE(view.rows().empty());
    cheat().AddMainTask("C", "Three").AppendLabel("3");
    view.RefreshCurrentCategory();
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_EQ(Control(view, "Three", 0).text, "3");
}

TEST_F(CheatConsoleTest, LogViewerKeepsTheNewestLinesFiltersAndCopiesWithoutTokens) {
    engine::GameObject* go = engine::GameObject::Create("Reporter");
    auto* reporter = go->AddComponent<LogReporter>();
    engine::Debug::LogWarning("first warning");
    engine::Debug::LogError("GET https://cdn.example/o/stage?alt=media&token=abc123secret failed");
    // Two earlier lines plus kMaxLines + 250 floods are 252 more than the viewer keeps, so the
    // warning, the error and floods 0 to 249 are dropped.
    for (std::size_t i = 0; i < LogReporter::kMaxLines + 250; ++i) {
        engine::Debug::Log("flood " + std::to_string(i));
    }
    EXPECT_EQ(reporter->FilteredLines().size(), LogReporter::kMaxLines);
    EXPECT_EQ(reporter->dropped(), 252u);  // the two first lines went with the oldest floods
    engine::Debug::LogError("late error token=zz9 end");
    // Hiding info lines leaves just the late error, as the earlier warning and error were pushed
    // out. The token's value is replaced up to the next space, so "end" stays.
    reporter->showInfo = false;
    const auto errors = reporter->FilteredLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "late error token=<redacted> end");
    reporter->showInfo = true;
    // The last flood has index kMaxLines + 249, which is 5249 for a limit of 5000. With a smaller
    // limit nothing would match, so change this text along with it.
    reporter->textFilter = "flood 5249";
    EXPECT_EQ(reporter->CopyToClipboard(), 1u);
    EXPECT_EQ(engine::Clipboard::GetText(), "[I] flood 5249\n");
    engine::Object::DestroyImmediate(go);
    engine::Debug::Log("after the viewer");  // a destroyed viewer hears nothing more
}

// The console is set up once, and only in a debug build or for a cheat user; the player's
// cheat switch brings it up in any build.
TEST_F(CheatConsoleTest, InitializeFollowsTheBuildAndTheCheatSwitchAndRunsOnce) {
    logtest::DataDir();  // the player's record lives in this test's own folder
    PlayerGlobalData& player = PlayerGlobalData::Instance();
    player.SetCheat(false);
    cheat().Initialize();
    EXPECT_EQ(cheat().isInit(), ZorviFramework::PlatformUtil::IsDebug());
    player.SetCheat(true);
    // In a debug build the call above did the set-up and these two add nothing; in any other build
    // the first of these does it and the second adds nothing.
    cheat().Initialize();
    cheat().Initialize();
    EXPECT_TRUE(cheat().isInit());
    // The built-in tasks were registered once: "Info" holds its four tasks, not eight.
    EXPECT_EQ(cheat().GetWindow("Main").GetCategoryContent("Info").size(), 4u);
    EXPECT_EQ(cheat().GetWindow("Main").GetCategory(), (std::vector<std::string>{"Info", "AD"}));
    // The player object is process-wide, so the switch goes off again for the tests that follow.
    player.SetCheat(false);
}

// The shipped templates the console is built from: the open button opens the window, the
// window is a view, and the viewer template hears the log.
TEST_F(CheatConsoleTest, ShippedTemplatesMakeAWorkingConsoleAndViewer) {
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);  // the fixture puts the old root back
    // Component types are registered before the first template is loaded, as the loaded objects
    // must carry a Button and a LogReporter.
    engine::RegisterUIComponents();
    RegisterCheatComponents();
    cheat().AddMainTask("Info", "A").AppendLabel("a");
    engine::GameObject* root = ResourceMgr::LoadUIPrefab(CheatController::CheatRootPath);
    ASSERT_NE(root, nullptr);
    // Find is checked for null before gameObject is called, so a missing button fails the assert
    // below instead of crashing.
    engine::GameObject* open = root->transform()->Find("CheatOpenButton") != nullptr
                                   ? root->transform()->Find("CheatOpenButton")->gameObject()
                                   : nullptr;
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->GetComponent<engine::Button>(), nullptr);
    // Goes through the button's own wiring instead of calling the controller, so a template that
    // lost the link fails here.
    open->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(cheat().IsWindowOpen(CheatController::MainWindowName));
    ASSERT_NE(cheat().OpenView(CheatController::MainWindowName), nullptr);
    EXPECT_EQ(cheat().OpenView(CheatController::MainWindowName)->CurrentCategory, "Info");

    engine::GameObject* viewer = ResourceMgr::LoadUIPrefab(CheatController::ReporterPath);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->GetComponent<LogReporter>(), nullptr);
    // The viewer must hear the log as soon as it is loaded, with no tick in between; this must be
    // its newest line.
    engine::Debug::LogWarning("heard by the shipped viewer");
    EXPECT_EQ(viewer->GetComponent<LogReporter>()->FilteredLines().back().text,
              "heard by the shipped viewer");
}

}  // namespace
