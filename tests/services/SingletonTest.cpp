/*
 * Exercises two separate singleton templates: one whose instance is a component in the running
 * Engine's scene, and ZorviFramework's plain one, which is built by its first reader. The scene
 * tests share a fixture that owns the Engine, so creating objects, unloading scenes and ticking
 * act on the same scene. Whether something was destroyed is read through engine::Handle after a
 * Tick. The last test sends eight threads at the first Instance call together and checks that
 * construction and Init each ran once.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "core/FrameworkSingleton.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace singleton_test {

class SharePanel : public Singleton<SharePanel> {};
class EffectsPanel : public Singleton<EffectsPanel> {};

class SceneSingletonTest : public testing::Test {
  protected:
    engine::Engine eng;
};

TEST_F(SceneSingletonTest, PlacedComponentIsTheInstanceAndNoObjectIsMade) {
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* placed = engine::GameObject::Create("Panel", holder)->AddComponent<SharePanel>();
    const std::size_t objects = eng.scene().objectCount();

    EXPECT_EQ(SharePanel::Instance(), placed);
    EXPECT_EQ(eng.scene().objectCount(), objects);
    // Kept across scene loads, so it moved to the scene root.
    EXPECT_EQ(placed->transform()->parent(), nullptr);
    EXPECT_TRUE(placed->gameObject()->persistent());
}

TEST_F(SceneSingletonTest, MissingComponentIsMadeOnAnObjectNamedAfterTheClass) {
    EffectsPanel* made = EffectsPanel::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "EffectsPanel");
    EXPECT_EQ(EffectsPanel::Instance(), made);

    // A handle can still be asked after its target may have been destroyed, where the raw pointer
    // could dangle.
    engine::Handle<EffectsPanel> handle(made);
    eng.scene().UnloadAll(true);
    eng.Tick();
    EXPECT_TRUE(handle);
}

TEST_F(SceneSingletonTest, SecondComponentDestroysItsOwnObject) {
    EffectsPanel* first = EffectsPanel::Instance();
    engine::Handle<engine::GameObject> second(engine::GameObject::Create("Second"));
    // The first instance stays, and this later component takes its whole GameObject with it. That
    // is why the handle above watches the object and not the component.
    second->AddComponent<EffectsPanel>();

    eng.Tick();

    EXPECT_FALSE(second);
    EXPECT_EQ(EffectsPanel::Instance(), first);
}

TEST_F(SceneSingletonTest, KeptOnlyWithItsSceneWhenDontDestroyIsOff) {
    struct Scoped : Singleton<Scoped> {
        // Cleared in the constructor, so the flag is already off when AddComponent returns and the
        // parent is checked.
        Scoped() { dontDestroy = false; }
    };
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* scoped = engine::GameObject::Create("Scoped", holder)->AddComponent<Scoped>();
    EXPECT_EQ(scoped->transform()->parent(), holder->transform());

    engine::Handle<Scoped> handle(scoped);
    eng.scene().UnloadAll(true);
    eng.Tick();
    EXPECT_FALSE(handle);
}

// A plain single instance that counts its constructions and initialisations.
class Controller : public ZorviFramework::Singleton<Controller> {
  public:
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> initialised{0};
    // Copy of the counter taken inside Init; it would stay 0 on an object whose Init had not run.
    int initialisedBeforeUse = 0;

  private:
    // The constructor is private, so the base template needs friendship to build the object.
    friend class ZorviFramework::Singleton<Controller>;
    Controller() {
        ++constructed;
        // Make a racing reader likely to arrive while this one is still being made.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    void Init() override {
        ++initialised;
        initialisedBeforeUse = initialised;
    }
};

TEST(FrameworkSingleton, ConcurrentFirstReadersGetOneObjectMadeOnce) {
    constexpr int kThreads = 8;
    std::vector<Controller*> seen(kThreads, nullptr);
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes its own element of a vector that is already full size, so no lock
            // is needed; the joins come before the first read.
            seen[static_cast<std::size_t>(i)] = &Controller::Instance();
        });
    }
    for (auto& t : threads) {
        t.join();
    }

    for (Controller* c : seen) {
        EXPECT_EQ(c, seen.front());
    }
    EXPECT_EQ(Controller::constructed, 1);
    EXPECT_EQ(Controller::initialised, 1);
    // Every reader saw the object after its Init had run.
    EXPECT_EQ(seen.front()->initialisedBeforeUse, 1);
}

}  // namespace singleton_test
