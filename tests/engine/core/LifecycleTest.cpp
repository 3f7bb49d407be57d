// Behaviour lifecycle, frame order and deferred destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Checks the order in which the engine calls behaviour hooks: probe components write one line per
// hook to a journal, and tests compare it with an expected list. The global pointer leads to the
// running fixture's vector, so hooks fired deep inside the engine can record without knowing the
// fixture. Tests build objects, advance frames with Frames or eng->Tick, then call Take for the
// lines since the previous Take. The journal has to outlive the engine, because teardown writes to
// it as well.
std::vector<std::string>* g_journal = nullptr;

// Does nothing while no fixture is alive, because the pointer is null then.
void Note(const std::string& s) {
    if (g_journal)
        g_journal->push_back(s);
}

// Writes a line for each hook and, in Start, Update and OnDestroy, then runs an optional callback.
// This lets a test inject an action such as Destroy at that exact point of the frame. The line is
// written first, so whatever the callback triggers shows up after it.
class Probe : public Behaviour {
  public:
    // Prefix of every line. It has to be set before AddComponent, because Awake can run inside
    // that call.
    std::string tag = "P";
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onStart;
    std::function<void(Probe&)> onDestroy;

  protected:
    void Awake() override { Note(tag + ".Awake"); }
    void OnEnable() override { Note(tag + ".OnEnable"); }
    void Start() override {
        Note(tag + ".Start");
        if (onStart)
            onStart(*this);
    }
    void Update() override {
        Note(tag + ".Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Note(tag + ".LateUpdate"); }
    void OnDisable() override { Note(tag + ".OnDisable"); }
    void OnDestroy() override {
        Note(tag + ".OnDestroy");
        if (onDestroy)
            onDestroy(*this);
    }
};

class LifecycleTest : public EngineTest {
  protected:
    LifecycleTest() { g_journal = &journal; }
    ~LifecycleTest() override {
        // Teardown still fires OnDisable and OnDestroy, which call Note. Resetting here keeps
        // journal alive for those writes; left to the base class, the engine would go after this
        // class's members are already destroyed.
        eng.reset();
        g_journal = nullptr;
    }
    Probe* AddProbe(GameObject* go, const std::string& tag) {
        // Set the tag before Awake runs: add to an inactive holder first when needed.
        auto p = std::make_unique<Probe>();
        p->tag = tag;
        // The game object takes ownership. The returned raw pointer is good only until the
        // component is destroyed, so tests that look at it later hold a Handle.
        return static_cast<Probe*>(go->AddComponent(std::move(p)));
    }
    // Leaves an empty vector behind, so each expectation covers just the events since the last
    // call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdateOfNextFrame) {
    GameObject* go = GameObject::Create("A");
    AddProbe(go, "A");
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
    // Start is held back from creation to the next frame and runs there once, ahead of Update; the
    // second frame has no Start line.
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent);
    AddProbe(child, "C");
    EXPECT_FALSE(child->activeInHierarchy());
    // Frames that pass on an inactive branch produce nothing, not even Awake. Activating the
    // parent then runs Awake and OnEnable inside the SetActive call, with no tick between.
    Frames(2);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"C.Start", "C.Update", "C.LateUpdate"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNeitherEnabledNorUpdated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Probe* p = AddProbe(go, "A");
    // The object is still inactive, so Awake has not run and the behaviour can be switched off
    // before its first OnEnable.
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"A.Awake"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
    // Start was left pending while the behaviour was disabled, so it appears in the first frame
    // after enabling and not in the first frame after Awake.
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    p->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
    EXPECT_FALSE(p->isActiveAndEnabled());
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    GameObject* go = GameObject::Create("A");
    Probe* a = AddProbe(go, "A");
    bool added = false;
    a->onUpdate = [&](Probe& self) {
        // Add B once only, since this callback runs again in the second frame.
        if (!added) {
            added = true;
            auto p = std::make_unique<Probe>();
            p->tag = "B";
            self.gameObject()->AddComponent(std::move(p));
        }
    };
    Frames(1);
    // B wakes in the middle of A's Update but gets neither Update nor LateUpdate in this frame.
    // Its Start opens the next frame, ahead of A.Update.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake",
                             "B.OnEnable", "A.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    Probe* rp = AddProbe(root, "R");
    AddProbe(child, "C");
    Handle<GameObject> hRoot(root), hChild(child);
    Handle<Probe> hProbe(rp);
    Frames(1);
    // Drops the lines of the first frame, so the comparison below begins with the frame that
    // destroys.
    Take();

    // The root asks for its own destruction in the first Update of the frame, and the child,
    // updated after it, still gets both its updates.
    rp->onUpdate = [](Probe& self) { Object::Destroy(self.gameObject()); };
    eng->Tick();
    // Still there for the rest of the frame: LateUpdate ran, then both were destroyed.
    Lines got = Take();
    // Teardown makes two passes over the subtree, OnDisable for both objects and then OnDestroy
    // for both, with the parent first in each.
    EXPECT_EQ(got, (Lines{"R.Update", "C.Update", "R.LateUpdate", "C.LateUpdate", "R.OnDisable",
                          "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(hRoot);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(hProbe.get(), nullptr);
    EXPECT_TRUE(eng->scene().roots().empty());
    EXPECT_EQ(eng->scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, HandlesStayValidUntilTheFrameEndsAndDestroyIsIdempotent) {
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "A");
    Handle<Behaviour> asBase = Handle<Probe>(p);
    Object::Destroy(go);
    // Repeated and null requests are accepted; the count at the end shows that a single teardown
    // results.
    Object::Destroy(go);
    Object::Destroy(nullptr);
    // Destroy has only marked the object so far, so the handle still resolves until the frame
    // ends.
    EXPECT_TRUE(asBase);
    EXPECT_TRUE(go->destroyRequested());
    Frames(1);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("A");
    Probe* a = AddProbe(go, "A");
    Probe* b = AddProbe(go, "B");
    Handle<Probe> ha(a), hb(b);
    Object::Destroy(a);
    Object::Destroy(go->transform());  // refused
    Frames(1);
    EXPECT_FALSE(ha);
    ASSERT_TRUE(hb);
    EXPECT_EQ(go->GetComponent<Probe>(), b);
    EXPECT_NE(go->transform(), nullptr);
    // The two that remain are the transform and B.
    EXPECT_EQ(go->components().size(), 2u);
}

TEST_F(LifecycleTest, ObjectsCreatedInOnDestroyOfADyingParentAreNotLeftDangling) {
    GameObject* root = GameObject::Create("Root");
    Probe* p = AddProbe(root, "R");
    // Runs while the root is being torn down. Late is created under the dying object and goes with
    // it, while Elsewhere is a new root and survives.
    p->onDestroy = [](Probe& self) {
        GameObject::Create("Late", self.gameObject());
        GameObject::Create("Elsewhere");
    };
    Object::Destroy(root);
    Frames(1);
    ASSERT_EQ(eng->scene().roots().size(), 1u);
    EXPECT_EQ(eng->scene().roots()[0]->name(), "Elsewhere");
    // A count of 1 shows that Late is gone from the scene itself, not merely out of reach from the
    // roots.
    EXPECT_EQ(eng->scene().objectCount(), 1u);
}

TEST_F(LifecycleTest, UnloadAllKeepsPersistentRoots) {
    GameObject* keep = GameObject::Create("Keep");
    GameObject* keepChild = GameObject::Create("KeepChild", keep);
    GameObject* drop = GameObject::Create("Drop");
    Object::DontDestroyOnLoad(keepChild);  // marks its root
    Handle<GameObject> hk(keep), hd(drop);
    eng->scene().UnloadAll();
    Frames(1);
    // The mark was set through KeepChild, yet this handle tracks Keep, so its survival shows that
    // the mark climbed to the root.
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hd);
}

// Records the frame steps in the order they run.
class OrderSystem : public FrameSystem {
  public:
    // The event count separates a frame that received the queued pointer event from an empty one.
    void OnInput(const std::vector<PlatformEvent>& events) override {
        Note("input:" + std::to_string(events.size()));
    }
    void OnRender() override { Note("render"); }
};

// Resumes twice per frame, after Update and again after rendering. The loop never returns by
// itself, so the routine stops only with its owner.
Routine FrameRoutine() {
    for (;;) {
        co_await NextFrame{};
        Note("routine");
        co_await EndOfFrame{};
        Note("endOfFrame");
    }
}

TEST_F(LifecycleTest, OneTickRunsTheStepsInFrameOrder) {
    eng->AddSystem(std::make_unique<OrderSystem>());
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "A");
    p->StartCoroutine(FrameRoutine());
    // Gets Start and the routine's first steps out of the journal and leaves the routine waiting
    // on NextFrame for the measured tick.
    Frames(1);
    Take();
    platform->QueueEvent({PlatformEvent::Type::PointerDown, 0, 5, 5, {}, 0});
    eng->AddAfterFrameCallback([] { Note("after"); });
    // Destroys the component and not its object. The teardown lines come last, after even the
    // after-frame callback.
    p->onUpdate = [](Probe& self) { Object::Destroy(&self); };
    eng->Tick();
    EXPECT_EQ(Take(), (Lines{"input:1", "A.Update", "routine", "A.LateUpdate", "render",
                             "endOfFrame", "after", "A.OnDisable", "A.OnDestroy"}));
    // The tick's events can still be read after it returns.
    EXPECT_EQ(eng->events().size(), 1u);
    eng->Tick();
    // The after-frame callback ran once; the routine stopped with its owner.
    EXPECT_EQ(Take(), (Lines{"input:0", "render"}));
}

TEST_F(LifecycleTest, QuitEventIsSeenByTheEngine) {
    EXPECT_FALSE(eng->quitRequested());
    platform->QueueEvent({PlatformEvent::Type::Quit, 0, 0, 0, {}, 0});
    Frames(1);
    EXPECT_TRUE(eng->quitRequested());
}

TEST_F(LifecycleTest, DestroyingTheEngineDestroysEveryObject) {
    GameObject* go = GameObject::Create("A");
    AddProbe(go, "A");
    Handle<GameObject> h(go);
    Take();
    // Objects are torn down without another tick, so no Start or update lines appear. The handle
    // can still be asked afterwards and reads as empty although the engine is gone.
    eng.reset();
    EXPECT_FALSE(h);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST_F(LifecycleTest, SuspendedLifecycleRunsAwakeWhenTheBuildEnds) {
    // While suspended, adding a component runs no hooks, so a whole hierarchy can be built first.
    eng->scene().SuspendLifecycle();
    GameObject* go = GameObject::Create("A");
    AddProbe(go, "A");
    GameObject* inactive = GameObject::Create("B", go);
    inactive->SetActive(false);
    AddProbe(inactive, "B");
    EXPECT_TRUE(Take().empty());
    eng->scene().ResumeLifecycle();
    // B stays silent after resuming, because its object is inactive and its Awake still waits for
    // activation.
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
}

}  // namespace

namespace {

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("Effect");
    AddProbe(go, "E");
    Handle<GameObject> h(go);
    Object::Destroy(go, 0.5f);
    // At 1/60 s per frame, 0.5 s takes 30 frames: after 29 the clock reads about 0.483 s, and the
    // thirtieth reaches the limit.
    Frames(29);
    EXPECT_TRUE(h);
    Frames(1);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyImmediateRemovesAtOnceEvenDuringUpdate) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Probe* pa = AddProbe(a, "A");
    AddProbe(b, "B");
    Handle<GameObject> hb(b);
    Frames(1);
    Take();
    // The handle is captured by value. In the frame after B is gone, get() returns null and
    // DestroyImmediate has to accept that, where a raw pointer would dangle.
    pa->onUpdate = [hb](Probe&) { Object::DestroyImmediate(hb.get()); };
    eng->Tick();
    EXPECT_FALSE(hb);
    // B's teardown runs inside A's Update, and B loses the Update it was due later in the same
    // frame.
    EXPECT_EQ(Take(), (Lines{"A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

}  // namespace
