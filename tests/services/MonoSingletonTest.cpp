/*
 * Checks how a MonoSingleton class makes, finds, keeps and gives up its instance, and which errors
 * it logs when it cannot. Small probe classes differ in their SingletonAttribute, which decides
 * all of this. Tests read the instance through Instance(), run eng.Tick() so that destruction
 * takes effect, and then look at handles and at the error lines the fixture collected. A second
 * fixture adds a temporary resource folder with a template, and one test runs with no engine at
 * all.
 */
#include "core/MonoSingleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/RoutineRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Debug.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"

namespace singleton_test {

using ZorviFramework::EMonoSingletonType;
using ZorviFramework::MonoSingleton;
using ZorviFramework::MonoSingletonAttribute;

// Declared like the game's services: made on a new scene object, kept across scene loads.
class ServiceProbe : public MonoSingleton<ServiceProbe> {
  public:
    // The arguments are, in order: how the instance is made, whether it goes with its scene, the
    // Resources path of a template, and whether SetInstance may replace it.
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::CreateOnNewSceneObject, false, "", false};
};

// Declares no SingletonAttribute, so reading and setting the instance must both log an error and
// change nothing.
class NoAttributeProbe : public MonoSingleton<NoAttributeProbe> {};

// Differs from ServiceProbe only in the last argument, which permits SetInstance.
class SettableProbe : public MonoSingleton<SettableProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::CreateOnNewSceneObject, false, "", true};
};

// Nothing is created for this class: its mode only looks for a component already in the scene. The
// instance goes when that scene is unloaded.
class ScenePlacedProbe : public MonoSingleton<ScenePlacedProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{EMonoSingletonType::ExitsInScene,
                                                                  true, "", false};
};

// The modes are tried in the order listed. In the test the scene holds no such component and no
// template can be loaded, so the third mode makes the object.
class FallbackProbe : public MonoSingleton<FallbackProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        std::vector<EMonoSingletonType>{EMonoSingletonType::ExitsInScene,
                                        EMonoSingletonType::LoadedFromResources,
                                        EMonoSingletonType::CreateOnNewSceneObject},
        false, "", false};
};

// Has only the resource mode and no usable template path, so creation fails with an error.
class ResourceProbe : public MonoSingleton<ResourceProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::LoadedFromResources, false, "", false};
};

// Made on demand like ServiceProbe, but the second argument ties it to the scene.
class SceneBoundProbe : public MonoSingleton<SceneBoundProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::CreateOnNewSceneObject, true, "", false};
};

// Records the text of each error logged while it lives. The listener captures this, so the object
// must stay in place until the destructor removes it; the mutex member already rules out copying.
class Errors {
  public:
    Errors() {
        id_ = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) {
                std::lock_guard lock(mutex_);
                // The text is copied into a string, because the view is only good during the call.
                lines_.emplace_back(text);
            }
        });
    }
    ~Errors() { engine::Debug::RemoveListener(id_); }
    std::vector<std::string> lines() const {
        // Returns a copy made under the lock, so callers can walk the lines while another thread
        // logs.
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    int id_ = 0;
    // Mutable, because the const lines() has to lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class MonoSingletonTest : public testing::Test {
  protected:
    void SetUp() override { eng.SetFixedDeltaTime(1.0 / 60); }
    engine::Engine eng;
    // Declared after eng, so it is destroyed first. Errors logged while the engine is built or
    // torn down are not recorded.
    Errors errors;
};

TEST_F(MonoSingletonTest, InstanceIsMadeOnceOnItsOwnObjectThatSurvivesASceneChange) {
    ServiceProbe* first = ServiceProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ServiceProbe::Instance(), first);
    EXPECT_EQ(first->gameObject()->name(), "(Singleton)ServiceProbe");
    EXPECT_TRUE(ServiceProbe::InstanceExists());

    // A handle turns false when its object is destroyed. The raw pointer alone could not show that
    // the component survived.
    engine::Handle<ServiceProbe> handle(first);
    eng.scene().UnloadAll(true);
    eng.Tick();

    EXPECT_TRUE(handle);
    EXPECT_EQ(ServiceProbe::Instance(), first);
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(MonoSingletonTest, SecondComponentDestroysItsOwnObject) {
    ServiceProbe* first = ServiceProbe::Instance();
    engine::GameObject* other = engine::GameObject::Create("Other");
    engine::Handle<engine::GameObject> otherHandle(other);
    // Instance() already has its component, so this extra one removes itself together with the
    // object it sits on.
    ServiceProbe* second = other->AddComponent<ServiceProbe>();

    // Compared before the tick, because afterwards second points to a destroyed component and only
    // the handle may be asked.
    EXPECT_NE(second, first);
    eng.Tick();

    EXPECT_FALSE(otherHandle);
    EXPECT_EQ(ServiceProbe::Instance(), first);
}

TEST_F(MonoSingletonTest, DestroyInstanceForgetsItAndTheNextReadMakesAFreshOne) {
    ServiceProbe* first = ServiceProbe::Instance();
    // The id is saved now because first cannot be read after the destruction. Ids are compared
    // rather than pointers, as a new object may get the old address.
    const auto firstId = first->GetInstanceID();
    engine::Handle<engine::GameObject> firstObject(first->gameObject());

    ServiceProbe::DestroyInstance(true);
    // The class forgets its instance at once, before the tick that completes the object's
    // destruction.
    EXPECT_FALSE(ServiceProbe::InstanceExists());
    eng.Tick();
    EXPECT_FALSE(firstObject);

    ServiceProbe* fresh = ServiceProbe::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetInstanceID(), firstId);
    EXPECT_TRUE(ServiceProbe::InstanceExists());
}

// With false only the component is destroyed, and its GameObject stays in the scene. A further
// call with no instance left must be harmless.
TEST_F(MonoSingletonTest, DestroyInstanceWithoutTheObjectFlagKeepsTheObject) {
    ServiceProbe* first = ServiceProbe::Instance();
    engine::Handle<engine::GameObject> object(first->gameObject());
    engine::Handle<ServiceProbe> component(first);

    ServiceProbe::DestroyInstance(false);
    eng.Tick();

    EXPECT_TRUE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(ServiceProbe::InstanceExists());
    ServiceProbe::DestroyInstance(false);  // nothing left to destroy
}

TEST_F(MonoSingletonTest, ClassWithoutAttributeLogsAndYieldsNone) {
    // Counted before the calls, to show that the failed creation leaves no object behind.
    const std::size_t objects = eng.scene().objectCount();
    EXPECT_EQ(NoAttributeProbe::Instance(), nullptr);
    NoAttributeProbe::SetInstance(nullptr);

    // The same line twice, once from the read and once from the setter.
    EXPECT_THAT(errors.lines(),
                testing::ElementsAre("Cannot find MonoSingleton attribute on NoAttributeProbe",
                                     "Cannot find MonoSingleton attribute on NoAttributeProbe"));
    EXPECT_EQ(eng.scene().objectCount(), objects);
}

TEST_F(MonoSingletonTest, SettingTheInstanceNeedsThePermission) {
    ServiceProbe* kept = ServiceProbe::Instance();
    auto* other = engine::GameObject::Create("Elsewhere")->AddComponent<ServiceProbe>();
    ServiceProbe::SetInstance(other);
    EXPECT_EQ(ServiceProbe::Instance(), kept);
    EXPECT_THAT(errors.lines(),
                testing::ElementsAre("ServiceProbe is not allowed to set instances.  Please set "
                                     "the allowSetInstace flag to true to enable this feature."));

    // Creating a component does not make it the instance; only the setter (or Instance) does.
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<SettableProbe>();
    EXPECT_FALSE(SettableProbe::InstanceExists());
    SettableProbe::SetInstance(placed);
    EXPECT_EQ(SettableProbe::Instance(), placed);
    // Still the single line from the refused setter above; the permitted one logs nothing.
    EXPECT_EQ(errors.lines().size(), 1u);
}

TEST_F(MonoSingletonTest, ExitsInSceneFindsThePlacedComponentOrReports) {
    EXPECT_EQ(ScenePlacedProbe::Instance(), nullptr);
    EXPECT_THAT(
        errors.lines(),
        testing::ElementsAre(
            "Cannot find an object with a ScenePlacedProbe .  Please add one to the scene."));

    auto* placed = engine::GameObject::Create("Placed")->AddComponent<ScenePlacedProbe>();
    // The earlier failure is not remembered: the next read searches again and finds the component
    // placed since.
    EXPECT_EQ(ScenePlacedProbe::Instance(), placed);
    // Destroyed with its scene: the attribute asks for it.
    engine::Handle<ScenePlacedProbe> handle(placed);
    eng.scene().UnloadAll(true);
    eng.Tick();
    EXPECT_FALSE(handle);
}

TEST_F(MonoSingletonTest, OnlyTheLastCreationModeReportsItsFailure) {
    FallbackProbe* made = FallbackProbe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "(Singleton)FallbackProbe");
    // The two modes that failed first must stay silent, since a later one succeeded.
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(MonoSingletonTest, ResourceModeWithoutAPathReports) {
    EXPECT_EQ(ResourceProbe::Instance(), nullptr);
    EXPECT_THAT(errors.lines(),
                testing::ElementsAre("MonoSingletonAttribute.resourcesLoadPath is not a valid "
                                     "Resources location in ResourceProbe"));
}

TEST_F(MonoSingletonTest, SceneBoundInstanceGoesWithTheScene) {
    engine::Handle<SceneBoundProbe> handle(SceneBoundProbe::Instance());
    ASSERT_TRUE(handle);
    eng.scene().UnloadAll(true);
    eng.Tick();
    EXPECT_FALSE(handle);
    // False although DestroyInstance was never called: losing the component with its scene is
    // enough.
    EXPECT_FALSE(SceneBoundProbe::InstanceExists());
}

// A plain TEST without the fixture, so no engine exists. The check asks only that some error names
// the class and leaves the wording open.
TEST(MonoSingletonNoEngine, CreationFailsWithAnError) {
    Errors errors;
    EXPECT_EQ(ServiceProbe::Instance(), nullptr);
    EXPECT_THAT(errors.lines(), testing::Contains(testing::HasSubstr("ServiceProbe")));
}

// Counts frames until the limit is reached. frames is a reference held by the suspended coroutine,
// so the caller's variable must outlive the routine. The limit is tested before waiting, so a
// limit already reached ends the routine without using a frame.
engine::Routine CountFrames(int& frames, int until) {
    while (frames < until) {
        co_await engine::NextFrame{};
        ++frames;
    }
}

TEST_F(MonoSingletonTest, RoutineRunnerRunsRoutinesForPlainObjects) {
    int frames = 0;
    RoutineRunner* runner = RoutineRunner::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->name(), "(Singleton)RoutineRunner");

    const engine::RoutineHandle handle = runner->Begin(CountFrames(frames, 3));
    EXPECT_TRUE(handle);
    // Two ticks more than the routine needs, to show that it stops at 3.
    for (int i = 0; i < 5; ++i) {
        eng.Tick();
    }
    EXPECT_EQ(frames, 3);
}

}  // namespace singleton_test

namespace singleton_test {

// Made from a resource template that carries the component.
class TemplatedProbe : public MonoSingleton<TemplatedProbe> {
  public:
    // The path is relative and has no extension; the fixture writes the matching file as
    // Prefabs/TemplatedProbe.prefab.json.
    static inline const MonoSingletonAttribute SingletonAttribute{
        EMonoSingletonType::LoadedFromResources, false, "Prefabs/TemplatedProbe", false};
    // Starts at 0, so the 42 seen in the test can only come from the template's fields.
    int answer = 0;
    void Deserialize(engine::FieldReader& reader) { reader.Read("answer", answer); }
};

// Names a template that the fixture does not write.
class MissingTemplateProbe : public MonoSingleton<MissingTemplateProbe> {
  public:
    static inline const MonoSingletonAttribute SingletonAttribute{
        std::vector<EMonoSingletonType>{EMonoSingletonType::LoadedFromResources}, false,
        "Prefabs/NoSuchTemplate", false};
};

// Adds a temporary resource root with one template to the engine fixture. The root and the
// component registration lie outside the fixture, so TearDown has to undo both.
class ResourceSingletonTest : public MonoSingletonTest {
  protected:
    void SetUp() override {
        MonoSingletonTest::SetUp();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep runs in parallel from sharing a folder.
        root =
            std::filesystem::temp_directory_path() /
            ("tintora-singleton-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefabs");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything loads it.
        std::ofstream(root / "Prefabs" / "TemplatedProbe.prefab.json")
            << R"({"name": "ProbeTemplate", "components": [
                   {"type": "TemplatedProbe", "fields": {"answer": 42}}]})";
        // Must be read before SetRoot replaces it, as TearDown restores this value.
        previousRoot = engine::Resources::root();
        engine::Resources::SetRoot(root.string());
        // The name must match the "type" in the template, or the loader could not tell which
        // component to make.
        engine::ComponentRegistry::Register<TemplatedProbe>("TemplatedProbe");
    }
    void TearDown() override {
        engine::ComponentRegistry::Unregister("TemplatedProbe");
        engine::Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::string previousRoot;
};

TEST_F(ResourceSingletonTest, InstanceIsTheComponentOfTheTemplateCopy) {
    TemplatedProbe* made = TemplatedProbe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->answer, 42);
    // The copy is renamed; the template itself is called ProbeTemplate.
    EXPECT_EQ(made->gameObject()->name(), "(Singleton)TemplatedProbe");
    // Follows from the false second argument, which keeps the instance across scene changes.
    EXPECT_TRUE(made->gameObject()->persistent());
    EXPECT_EQ(TemplatedProbe::Instance(), made);
}

TEST_F(ResourceSingletonTest, MissingTemplateReportsThePath) {
    EXPECT_EQ(MissingTemplateProbe::Instance(), nullptr);
    EXPECT_THAT(errors.lines(), testing::Contains(testing::AllOf(
                                    testing::HasSubstr("MissingTemplateProbe"),
                                    testing::HasSubstr("Resources/Prefabs/NoSuchTemplate"))));
}

}  // namespace singleton_test
