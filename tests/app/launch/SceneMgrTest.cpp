// Scenes as data: loading one in place of another (kept objects survive), refusing scene
// files that are not scenes, the scene loader component's progress and completion, and the
// first scene that ships with the game.

#include "launch/SceneMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LaunchFixture.h"
#include "core/CoreComponents.h"
#include "core/TimerMgr.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "launch/SceneLoader.h"
#include "ui/pages/EscapeKey.h"
#include "ui/pages/PageComponents.h"

namespace {

namespace fs = std::filesystem;
using launch_test::LaunchFixture;
using launch_test::LogCapture;

// Makes a root object of its own when it starts, as pages and managers do.
class RootMaker : public engine::Behaviour {
  protected:
    // Runs while the scene that holds the component is still starting, so the new root appears in
    // the middle of a load. It has no parent, so it can't disappear as somebody's child.
    void Awake() override { engine::GameObject::Create("MadeWhileStarting"); }
};

// Gives each test a temporary resource folder with small scene files, some good and some bad, and
// points the static resource root at it. The tests then check the outcome by looking objects up by
// path after a frame has run.
class Scenes : public LaunchFixture {
  protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        std::random_device rd;
        root = fs::temp_directory_path() / ("tintora-scenes-" + std::to_string(rd()));
        fs::create_directories(root / "Scenes");
        Write("A", R"({"name": "A", "objects": [
                        {"name": "A1", "children": [{"name": "A1c"}]},
                        {"name": "A2"}]})");
        Write("B", R"({"name": "B", "objects": [{"name": "B1"}, {"name": "B2"}, {"name": "B3"}]})");
        // Each bad file fails in its own way: Broken has a string where the object list belongs,
        // NoName has an object entry without a name, and NotJson ends inside its array.
        Write("Broken", R"({"name": "Broken", "objects": "none"})");
        Write("NoName", R"({"objects": [{"active": true}]})");
        Write("NotJson", R"({"objects": [)");
        Write("Maker", R"({"name": "Maker", "objects": [
                            {"name": "M1", "components": [{"type": "TestRootMaker"}]}]})");
        // Must be the type name that the Maker file uses. The registry is reached through static
        // calls, so the entry would outlast the test if TearDown did not take it out again.
        engine::ComponentRegistry::Register<RootMaker>("TestRootMaker");
        engine::Resources::SetRoot(root.string());
    }
    void TearDown() override {
        // The base tears down first, while the component type is still registered and the folder
        // still exists. The root then goes back to the shipped resources before the folder is
        // deleted, so later tests are not left with a missing one.
        LaunchFixture::TearDown();
        engine::ComponentRegistry::Unregister("TestRootMaker");
        engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
        fs::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before a test loads the scene.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / "Scenes" / (name + ".json")) << text;
    }
    static bool Exists(const char* path) { return engine::GameObject::Find(path) != nullptr; }
    // Tests put SceneMgr on this object because a loader sitting on an ordinary scene object would
    // go away with the scene it replaces.
    static engine::GameObject* Keeper() {
        engine::GameObject* keeper = engine::GameObject::Create("Keeper");
        engine::Object::DontDestroyOnLoad(keeper);
        return keeper;
    }

    fs::path root;
};

TEST_F(Scenes, ALoadedSceneReplacesTheCurrentOneButNotKeptObjects) {
    Keeper();
    // Comes from no scene file and is not marked to be kept, so the first load has to remove it
    // too.
    engine::GameObject::Create("Loose");
    ASSERT_TRUE(SceneLoader::LoadScene("A"));
    Frames(1);
    EXPECT_TRUE(Exists("A1/A1c"));
    EXPECT_TRUE(Exists("A2"));
    EXPECT_FALSE(Exists("Loose"));
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "A");

    ASSERT_TRUE(SceneLoader::LoadScene("B"));
    Frames(1);
    EXPECT_FALSE(Exists("A1"));
    EXPECT_FALSE(Exists("A2"));
    EXPECT_TRUE(Exists("B1"));
    EXPECT_TRUE(Exists("Keeper"));
    // The list holds B alone, which shows that A was replaced and not merely joined by a second
    // scene.
    EXPECT_EQ(SceneLoader::LoadedSceneNames(), std::vector<std::string>{"B"});
}

TEST_F(Scenes, WhatTheNewScenesObjectsMakeWhileStartingStays) {
    ASSERT_TRUE(SceneLoader::LoadScene("A"));
    // No frame runs between the two loads, so A is replaced right after it was loaded. The root
    // made during this load must count as Maker's and not go away with A.
    ASSERT_TRUE(SceneLoader::LoadScene("Maker"));
    Frames(1);
    EXPECT_TRUE(Exists("M1"));
    EXPECT_TRUE(Exists("MadeWhileStarting"));
    EXPECT_FALSE(Exists("A1"));

    auto* mgr = Keeper()->AddComponent<SceneMgr>();
    bool done = false;
    mgr->LoadSceneAsync("B", [&] { done = true; });
    // The limit of 20 frames turns a load that never finishes into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 20 && !done; ++i) {
        Frames(1);
    }
    ASSERT_TRUE(done);
    Frames(1);
    EXPECT_FALSE(Exists("MadeWhileStarting")) << "it belonged to the scene that was replaced";
    EXPECT_TRUE(Exists("B1"));
}

TEST_F(Scenes, WhatIsNotASceneIsRefusedAndChangesNothing) {
    ASSERT_TRUE(SceneLoader::LoadScene("A"));
    // "../Scenes/A" leads back to a scene file that does exist, so its refusal comes from the form
    // of the name and not from a missing file.
    for (const char* name : {"Missing", "Broken", "NoName", "NotJson", "../Scenes/A", ""}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(SceneLoader::LoadScene(name));
        EXPECT_EQ(SceneLoader::LoadSceneAsync(name), nullptr);
        // The empty text matches any error line. The two refused calls must log at least one each,
        // hence two or more.
        EXPECT_GE(log.CountContaining(engine::LogType::Error, ""), 2);
        Frames(1);
        EXPECT_EQ(SceneLoader::ActiveSceneName(), "A");
        EXPECT_TRUE(Exists("A1"));
    }
}

TEST_F(Scenes, TheLoaderComponentReportsProgressThenCallsBackOnce) {
    ASSERT_TRUE(SceneLoader::LoadScene("A"));
    auto* mgr = Keeper()->AddComponent<SceneMgr>();
    std::vector<float> progress;
    int done = 0;
    bool oldSceneStayedWhileLoading = true;
    mgr->LoadSceneAsync(
        "B", [&] { ++done; },
        [&](float p) {
            progress.push_back(p);
            // Once a report arrives without A1 the flag stays false, so a single early removal is
            // enough to fail the test.
            oldSceneStayedWhileLoading = oldSceneStayedWhileLoading && Exists("A1");
        });
    for (int i = 0; i < 20 && done == 0; ++i) {
        Frames(1);
    }
    ASSERT_EQ(done, 1);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    // Reports start at 0, never go down and stay below 1. Completion is told by the other
    // callback, so a caller must not wait for a progress of 1.
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
        EXPECT_LT(progress[i], 1.0f);
    }
    EXPECT_TRUE(oldSceneStayedWhileLoading);
    Frames(1);
    EXPECT_FALSE(Exists("A1"));
    EXPECT_TRUE(Exists("B3"));
    EXPECT_EQ(mgr->CurAcitveSceneName(), "B");
    // Extra frames after completion would reveal a second call of the callback.
    Frames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(Scenes, AMissingSceneThroughTheComponentCallsNothing) {
    auto* mgr = Keeper()->AddComponent<SceneMgr>();
    int calls = 0;
    mgr->LoadSceneAsync(
        "Missing", [&] { ++calls; }, [&](float) { ++calls; });
    Frames(3);
    // Neither callback runs for a missing scene, so code that waits for completion would wait
    // forever.
    EXPECT_EQ(calls, 0);
}

TEST_F(Scenes, RemovingASceneDestroysItsObjects) {
    ASSERT_TRUE(SceneLoader::LoadScene("A"));
    const auto op = SceneLoader::UnloadSceneAsync("A");
    ASSERT_NE(op, nullptr);
    // The operation is handed back unfinished and completes with the next frame.
    EXPECT_FALSE(op->isDone());
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(Exists("A1"));
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "");

    LogCapture log;
    EXPECT_EQ(SceneLoader::UnloadSceneAsync("A"), nullptr);
    EXPECT_EQ(log.CountContaining(engine::LogType::Error, "no loaded scene A"), 1);
}

TEST_F(Scenes, TheInstanceLivesOnTheLaunchObject) {
    EXPECT_EQ(SceneMgr::Inst(), nullptr) << "no launch component yet";
    LoadingMgr* launch = CreateLaunch();
    SceneMgr* mgr = SceneMgr::Inst();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject(), launch->gameObject());
    EXPECT_EQ(SceneMgr::Inst(), mgr);
    // The frame after this lets the component go before Inst is asked again. Inst then puts a new
    // one on the same launch object, and the count of 1 shows that the old one is gone.
    engine::Object::Destroy(mgr);
    Frames(1);
    SceneMgr* again = SceneMgr::Inst();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject(), launch->gameObject());
    EXPECT_EQ(launch->gameObject()->GetComponents<SceneMgr>().size(), 1u);
}

using FirstScene = LaunchFixture;

TEST_F(FirstScene, TheShippedFirstSceneCarriesTheLaunchComponentTheTimersAndTheEscKey) {
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    // Both registrations come before the load, because the scene file names its components by type
    // and those names have to be known by then.
    RegisterCoreComponents();
    RegisterPageComponents();
    LogCapture log;
    ASSERT_TRUE(SceneLoader::LoadScene("Launch"));
    // The tips' hide delay runs on the scene's timers, which are found and never made.
    TimerMgr* timers = TimerMgr::Instance();
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(timers->gameObject()->name(), "TimerMgr");
    // The Esc key's handler lives there too.
    engine::GameObject* esc = engine::GameObject::Find("EscapeKey");
    ASSERT_NE(esc, nullptr);
    EXPECT_NE(esc->GetComponent<EscapeKey>(), nullptr);
    LoadingMgr* mgr = LoadingMgr::Inst();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(SceneLoader::ActiveSceneName(), "Launch");
    EXPECT_FALSE(mgr->BundleVersion.empty());
    EXPECT_GT(mgr->NetworkStateCheckTime, 0.0f);
    EXPECT_EQ(log.CountContaining(engine::LogType::Error, ""), 0);
    // Loading the scene ran the whole local start-up.
    EXPECT_EQ(calls.back(), "subscribeDynamicLink");
}

}  // namespace
