// Hierarchy, paths, activation and world transforms.
#include <gtest/gtest.h>

#include "tests/support/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Checks the transform tree: sibling order, lookup by path, activation, world and local values,
// reparenting, and the notices and version number that follow structural changes. Tests build
// small hierarchies with GameObject::Create, whose second argument is the parent, alter them and
// compare names, pointers or coordinates. Vectors are compared per component within a tolerance,
// because values that pass through rotations and inverses pick up rounding error. Child orders are
// compared as lists of names, which makes a wrong order readable in the failure output.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Lists direct children only, in sibling order; t must not be null.
std::vector<std::string> Names(const Transform* t) {
    std::vector<std::string> out;
    for (Transform* c : t->children())
        out.push_back(c->name());
    return out;
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, SiblingOrderFollowsCreationAndCanBeChanged) {
    GameObject* root = GameObject::Create("Root");
    for (const char* n : {"A", "B", "C", "D"})
        GameObject::Create(n, root);
    Transform* r = root->transform();
    EXPECT_EQ(Names(r), (std::vector<std::string>{"A", "B", "C", "D"}));
    r->GetChild(3)->SetAsFirstSibling();
    EXPECT_EQ(Names(r), (std::vector<std::string>{"D", "A", "B", "C"}));
    r->GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(Names(r), (std::vector<std::string>{"A", "B", "C", "D"}));
    // The index counts positions after the move: without A the list is B, C, D, and A goes in at
    // 2, giving B, C, A, D.
    r->GetChild(0)->SetSiblingIndex(2);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"B", "C", "A", "D"}));
    r->GetChild(0)->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(Names(r), (std::vector<std::string>{"C", "A", "D", "B"}));
    EXPECT_EQ(r->Find("D")->GetSiblingIndex(), 2);
    // Four children have indices 0 to 3, so 4 is one past the end. Out-of-range lookups return
    // null where SetSiblingIndex clamps.
    EXPECT_EQ(r->GetChild(4), nullptr);
    EXPECT_EQ(r->GetChild(-1), nullptr);
}

TEST_F(TransformTest, RootObjectsHaveASiblingOrderToo) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->SetAsFirstSibling();
    ASSERT_EQ(eng->scene().roots().size(), 2u);
    EXPECT_EQ(eng->scene().roots()[0], b->transform());
    // Moving B to the front pushes A from 0 to 1.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, PathsAndFind) {
    GameObject* ui = GameObject::Create("UIRoot");
    GameObject* fixed = GameObject::Create("FixedRoot", ui);
    GameObject* view = GameObject::Create("GameView", fixed);
    GameObject* top = GameObject::Create("Top", view);
    GameObject* btn = GameObject::Create("PauseBtn", top);
    // Switched off so that the lookups below also show which of them see inactive objects.
    btn->SetActive(false);

    EXPECT_EQ(btn->transform()->GetPath(), "UIRoot/FixedRoot/GameView/Top/PauseBtn");
    // The starting ancestor's own name is left out of the result.
    EXPECT_EQ(btn->transform()->GetPathFrom(view->transform()), "Top/PauseBtn");

    struct Case {
        const char* path;
        GameObject* expected;
    };
    Transform* v = view->transform();
    // Each path is relative to GameView. A missing first or last step gives null, and ".." climbs
    // one level, so Top/../Top/PauseBtn leads to the same object as Top/PauseBtn.
    for (const Case& c :
         {Case{"Top/PauseBtn", btn}, Case{"Top", top}, Case{"Top/Missing", nullptr},
          Case{"Missing/PauseBtn", nullptr}, Case{"Top/../Top/PauseBtn", btn}, Case{"", view}}) {
        Transform* found = v->Find(c.path);
        EXPECT_EQ(found ? found->gameObject() : nullptr, c.expected) << c.path;
    }
    // Scene-wide: a path from a root finds inactive objects; a bare name only active ones.
    EXPECT_EQ(GameObject::Find("UIRoot/FixedRoot/GameView/Top/PauseBtn"), btn);
    // A leading slash is accepted and still starts at a root.
    EXPECT_EQ(GameObject::Find("/UIRoot/FixedRoot"), fixed);
    EXPECT_EQ(GameObject::Find("GameView"), view);
    EXPECT_EQ(GameObject::Find("PauseBtn"), nullptr);
    // Every step has to match: GameView exists, but not under Nope.
    EXPECT_EQ(GameObject::Find("Nope/GameView"), nullptr);
}

TEST_F(TransformTest, ActivationPropagatesThroughTheHierarchy) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    c->SetActive(false);
    a->SetActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    // The parent's state leaves an object's own flag alone. That is why reactivating A below
    // brings B back but not C.
    EXPECT_TRUE(b->activeSelf());
    a->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());  // its own flag still off

    // Moving under an inactive parent deactivates in the hierarchy.
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    b->transform()->SetParent(off->transform());
    EXPECT_FALSE(b->activeInHierarchy());
    // SetParent also takes B out of A's child list.
    EXPECT_EQ(a->transform()->childCount(), 0);
}

TEST_F(TransformTest, WorldValuesComposeTranslationRotationAndScale) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p);
    Transform* pt = p->transform();
    Transform* ct = c->transform();
    pt->SetLocalPosition({10, 20, 0});
    pt->SetLocalEulerAngles({0, 0, 90});
    pt->SetLocalScale({2, 2, 1});
    ct->SetLocalPosition({1, 0, 0});
    // (1,0) scaled by 2 -> (2,0), rotated 90 degrees -> (0,2), moved -> (10,22).
    ExpectNear(ct->position(), {10, 22, 0});
    ExpectNear(ct->lossyScale(), {2, 2, 1});
    EXPECT_NEAR(ct->eulerAngles().z, 90.0f, 1e-3f);
    ExpectNear(ct->InverseTransformPoint(ct->position()), {0, 0, 0});

    // Setting the world position goes through the parent's inverse.
    ct->SetPosition({10, 30, 0});
    // Relative to the parent, (10, 30) is (0, 10); turned back by 90 degrees it is (10, 0), and
    // divided by the scale of 2 it is (5, 0).
    ExpectNear(ct->localPosition(), {5, 0, 0});
    // A cached matrix follows a later change of the parent.
    pt->SetLocalPosition({0, 0, 0});
    // The local position is still (5, 0): scaled to (10, 0) and rotated to (0, 10), with no offset
    // left to add.
    ExpectNear(ct->position(), {0, 10, 0});
    ct->SetRotation(Quaternion::identity());
    // Under a parent turned by 90 degrees, a world rotation of zero needs a local -90, reported as
    // 270.
    EXPECT_NEAR(ct->localEulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetLocalPosition({100, 0, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetLocalPosition({110, 0, 0});
    b->transform()->SetLocalPosition({110, 0, 0});

    // Keeping world values means solving 100 + 2x = 110 for the local x, which gives 5, and
    // halving the local scale to cancel the parent's 2.
    a->transform()->SetParent(p->transform(), true);
    ExpectNear(a->transform()->position(), {110, 0, 0});
    ExpectNear(a->transform()->localPosition(), {5, 0, 0});
    ExpectNear(a->transform()->localScale(), {0.5f, 0.5f, 0.5f});

    // Keeping local values makes the object jump in the world: 100 + 2 * 110 = 320.
    b->transform()->SetParent(p->transform(), false);
    ExpectNear(b->transform()->localPosition(), {110, 0, 0});
    ExpectNear(b->transform()->position(), {320, 0, 0});

    // Back to the root with world values kept.
    a->transform()->SetParent(nullptr);
    // The call above omits the second argument, so keeping world values is the default. With no
    // parent, local and world position are the same.
    ExpectNear(a->transform()->localPosition(), {110, 0, 0});
    EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(TransformTest, ParentingIntoOwnDescendantIsRefused) {
    // Has to exist before the refused calls, since each of them logs an error that is counted at
    // the end.
    enginetest::LogCapture log;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    // Accepting this would make a cycle, A under B under A, and any walk up to the root would
    // never end.
    a->transform()->SetParent(b->transform());
    a->transform()->SetParent(a->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(log.errors(), 2);
}

TEST_F(TransformTest, HierarchyVersionRisesOnStructuralChangesOnly) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    Scene& s = eng->scene();
    // Only whether the number rises is checked, not by how much, and v is read again before each
    // step so that the steps are judged apart.
    auto v = s.hierarchyVersion();
    a->transform()->SetLocalPosition({1, 2, 3});
    EXPECT_EQ(s.hierarchyVersion(), v);
    b->SetActive(false);
    EXPECT_GT(s.hierarchyVersion(), v);
    v = s.hierarchyVersion();
    // Creation and reordering are checked together here, so either one may account for the rise.
    GameObject::Create("C", a)->transform()->SetAsFirstSibling();
    EXPECT_GT(s.hierarchyVersion(), v);
    v = s.hierarchyVersion();
    Object::Destroy(b);
    // Destroy is deferred, so B leaves the hierarchy only when this frame ends.
    Frames(1);
    EXPECT_GT(s.hierarchyVersion(), v);
}

// Counts the two hierarchy notices for the object it sits on, so a test can see who hears of a
// move and how often.
struct Counter : Component {
    int parentChanged = 0, childrenChanged = 0;
    void OnTransformParentChanged() override { ++parentChanged; }
    void OnTransformChildrenChanged() override { ++childrenChanged; }
};

TEST_F(TransformTest, ParentAndChildrenNotifications) {
    GameObject* p1 = GameObject::Create("P1");
    GameObject* p2 = GameObject::Create("P2");
    // The counters go on before any child exists, so the first child's arrival is counted too.
    auto* c1 = p1->AddComponent<Counter>();
    auto* c2 = p2->AddComponent<Counter>();
    GameObject* child = GameObject::Create("Child", p1);
    // Added once Grand already has its parent, so the count covers later moves only.
    auto* grand = GameObject::Create("Grand", child)->AddComponent<Counter>();
    EXPECT_EQ(c1->childrenChanged, 1);  // Child was added to P1
    child->transform()->SetParent(p2->transform());
    // One notice for the child's arrival and one for its departure.
    EXPECT_EQ(c1->childrenChanged, 2);
    EXPECT_EQ(c2->childrenChanged, 1);
    EXPECT_EQ(grand->parentChanged, 1);  // the whole moved subtree hears of it
}

TEST_F(TransformTest, SendMessageReachesTheComponentThatKnowsTheMethod) {
    struct Receiver : Component {
        std::string got;
        bool OnMessage(std::string_view method, const std::string& arg) override {
            // False means this component does not know the method. When no component accepts the
            // message, SendMessage itself returns false, as the call with Other shows.
            if (method != "FromNative")
                return false;
            got = arg;
            return true;
        }
    };
    GameObject* go = GameObject::Create("Bridge");
    auto* r = go->AddComponent<Receiver>();
    EXPECT_TRUE(go->SendMessage("FromNative", "a$b"));
    EXPECT_EQ(r->got, "a$b");
    EXPECT_FALSE(go->SendMessage("Other", "x"));
}

}  // namespace
