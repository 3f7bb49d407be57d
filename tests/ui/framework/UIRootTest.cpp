// The interface root: its camera, the seven layer canvases, the event system, the normal
// screen size, touch detection and what it offers the headless runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFrameworkWorld.h"
#include "engine/script/ScriptRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "hooks/GameHooks.h"
#include "hooks/UIRunnerHooks.h"
#include "ui/framework/UIRoot.h"
#include "widgets/VekGraphicRaycaster.h"

// Checks the interface root against a live engine: each test builds the root through
// UIRoot::Instance() or by showing a page, then inspects the scene, sends pointer events or calls
// the runner hooks. The two small pages load one shared template, which a test has to write before
// it shows either of them. Pointer events are only queued, so a frame must run before their effect
// can be seen. The fixture makes a new engine for every test, and the order of steps within a test
// matters because the root keeps its event system and screen size once built.
class FwRootPage : public UIPage {
  public:
    FwRootPage() : UIPage(UIType::Normal, UIMode::DoNothing, UICollider::None) {
        // The path leaves out the "Prefabs/" folder that the tests write to: the template lands in
        // "Prefabs/UIPrefab/RootPage.prefab.json" under the private resource root.
        uiPath = "UIPrefab/RootPage";
    }
};
// Differs from FwRootPage only in its type, so one written template is enough to have a normal
// page and a popup open together.
class FwRootPopup : public UIPage {
  public:
    FwRootPopup() : UIPage(UIType::PopUp, UIMode::DoNothing, UICollider::None) {
        uiPath = "UIPrefab/RootPage";
    }
};

namespace {

using uifw::UIFrameworkWorld;

class UIRootTest : public UIFrameworkWorld {};

TEST_F(UIRootTest, BuildsTheSevenLayerCanvasesInOrderOnce) {
    UIRoot* root = UIRoot::Instance();
    ASSERT_NE(root, nullptr);
    // A second call has to return the same object; building again would leave two sets of canvases
    // in the scene.
    EXPECT_EQ(UIRoot::Instance(), root);
    engine::Transform* r = root->root.get();
    EXPECT_EQ(r->GetPath(), "UIRoot");
    EXPECT_TRUE(r->gameObject()->persistent());

    struct Layer {
        const char* name;
        int order;
        engine::Transform* field;
        bool scaler;
    };
    // The sorting orders rise from row to row, so child order and drawing order agree. A false in
    // the last column means the canvas must have no scaler at all, not merely a differently set
    // one.
    const Layer layers[] = {
        {"BuildingTipsRoot", 0, root->buildingTipsRoot.get(), false},
        {"NormalRoot", 5, root->normalRoot.get(), true},
        {"FixedRoot", 10, root->fixedRoot.get(), true},
        {"CarHeadTextRoot", 20, root->carHeadTextRoot.get(), false},
        {"PopupRoot", 30, root->popupRoot.get(), true},
        {"MaskRoot", 60, root->maskRoot.get(), true},
        {"HeightRoot", 70, root->heightRoot.get(), true},
    };
    // Child 0 is the camera; the canvases follow in the table's order.
    ASSERT_EQ(r->GetChild(0)->gameObject()->name(), "UICamera");
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        const Layer& layer = layers[i];
        SCOPED_TRACE(layer.name);
        ASSERT_NE(layer.field, nullptr);
        // The camera takes child 0, so row i is child i + 1: NormalRoot (row 1) is child 2 and
        // HeightRoot (row 6) is child 7.
        EXPECT_EQ(r->GetChild(static_cast<int>(i) + 1), layer.field);
        engine::GameObject* go = layer.field->gameObject();
        EXPECT_EQ(go->name(), layer.name);
        EXPECT_EQ(go->layer(), UIRoot::cfg_UILayer);
        auto* canvas = go->GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->sortingOrder(), layer.order);
        EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(canvas->worldCamera(), root->uiCamera.get());
        auto* raycaster = go->GetComponent<VekGraphicRaycaster>();
        ASSERT_NE(raycaster, nullptr);
        EXPECT_EQ(raycaster->blockingObjects, engine::GraphicRaycaster::BlockingObjects::TwoD);
        auto* scaler = go->GetComponent<engine::CanvasScaler>();
        EXPECT_EQ(scaler != nullptr, layer.scaler);
        if (scaler != nullptr) {
            EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
            EXPECT_EQ(scaler->referenceResolution, (engine::Vector2{1080, 1920}));
            EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::Expand);
        }
    }

    engine::Camera* cam = root->uiCamera.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->depth, 5);
    EXPECT_EQ(cam->nearClipPlane, -50);
    EXPECT_EQ(cam->farClipPlane, 200);
    EXPECT_EQ(cam->cullingMask, 32);
    EXPECT_EQ(cam->transform()->localPosition(), (engine::Vector3{0, 0, -100}));
    EXPECT_NE(r->Find("EventSystem"), nullptr);
}

TEST_F(UIRootTest, AnExistingEventSystemIsKept) {
    // The event system has to exist before the first Instance() call, because a root built without
    // one adds its own "EventSystem" child, as the test above expects.
    engine::GameObject* es = engine::GameObject::Create("MyEvents");
    es->AddComponent<engine::EventSystem>();
    UIRoot* root = UIRoot::Instance();
    EXPECT_EQ(root->root->Find("EventSystem"), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->gameObject(), es);
}

TEST_F(UIRootTest, DestroyingTheRootLetsTheNextUseBuildANewOne) {
    UIRoot* first = UIRoot::Instance();
    engine::Object::Destroy(first->gameObject());
    // A tick runs between Destroy and the check, so that the old root is gone before Existing() is
    // asked.
    Frames(1);
    EXPECT_EQ(UIRoot::Existing(), nullptr);
    UIRoot* second = UIRoot::Instance();
    ASSERT_NE(second, nullptr);
    // The layer fields must point at the new canvases, not at those destroyed with the first root.
    EXPECT_TRUE(second->fixedRoot);
}

TEST_F(UIRootTest, NormalScreenIsTheNormalCanvasSizeReadOnce) {
    struct Case {
        int w, h;
        // In canvas units, which are pixels divided by the smaller of w/1080 and h/1920. For 540 x
        // 960 that scale is 0.5, giving 1080 x 1920; for 1440 x 1920 it is min(1.33, 1) = 1,
        // giving 1440 x 1920.
        engine::Vector2 expected;
    };
    // Expand keeps the whole 1080 x 1920 reference on screen and grows the longer side.
    for (const Case& c : {Case{1080, 1920, {1080, 1920}}, Case{1080, 2400, {1080, 2400}},
                          Case{540, 960, {1080, 1920}}, Case{1440, 1920, {1440, 1920}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The size is cached in the root, so each case needs a new one; with the old root kept,
        // the second case would still read 1080 x 1920.
        if (UIRoot* old = UIRoot::Existing()) {
            engine::Object::Destroy(old->gameObject());
            Frames(1);
        }
        platform->SetScreenSize(c.w, c.h);
        UIRoot* root = UIRoot::Instance();
        const engine::Vector2 size = root->NormalScreen();
        EXPECT_NEAR(size.x, c.expected.x, 0.01);
        EXPECT_NEAR(size.y, c.expected.y, 0.01);
        // Swapping the sides makes a second reading visible: for the first case, 1920 x 1080 has
        // scale 0.5625 and would give about 3413 x 1920.
        platform->SetScreenSize(c.h, c.w);  // a later change does not alter the cached size
        EXPECT_EQ(root->NormalScreen(), size);
    }
}

TEST_F(UIRootTest, JudgeTouchUIIsTrueOnlyWhileAFingerIsOnTheInterface) {
    // Only "Spot" has an Image. The page's own rect fills the screen but has no components, so
    // touches outside Spot find nothing to hit.
    WriteTemplate("Prefabs/UIPrefab/RootPage", Node("RootPage", nlohmann::json::array(),
                                                    {{{"name", "Spot"},
                                                      {"rect",
                                                       {{"anchorMin", {0, 0}},
                                                        {"anchorMax", {0, 0}},
                                                        {"anchoredPosition", {300, 300}},
                                                        {"sizeDelta", {200, 200}}}},
                                                      {"components", {ImageComponent()}}}}));
    EXPECT_FALSE(UIRoot::JudgeTouchUI()) << "no event system yet";
    PageMgr::ShowPage<FwRootPage>();
    EXPECT_FALSE(UIRoot::JudgeTouchUI()) << "no finger";

    // Pointer() flips y for the platform, which counts from the top: 300 from the bottom is queued
    // as 1920 - 300 = 1620.
    Pointer(engine::PlatformEvent::Type::PointerDown, 300, 300);
    Frames(1);
    EXPECT_TRUE(UIRoot::JudgeTouchUI());
    Pointer(engine::PlatformEvent::Type::PointerUp, 300, 300);
    Frames(1);
    EXPECT_FALSE(UIRoot::JudgeTouchUI());

    // This finger is still down when the check runs, so a pressed pointer alone must not count as
    // touching the interface.
    Pointer(engine::PlatformEvent::Type::PointerDown, 900, 1500);  // nothing there
    Frames(1);
    EXPECT_FALSE(UIRoot::JudgeTouchUI());
}

TEST_F(UIRootTest, RunnerStateListsTheActivePagesInDrawingOrder) {
    WriteTemplate("Prefabs/UIPrefab/RootPage", Node("RootPage", {ImageComponent()}));
    EXPECT_EQ(hooks::PagesState(), engine::ScriptRegistry::Json::array());
    // The popup is shown first on purpose. The expected list still starts with the normal page,
    // since NormalRoot (order 5) draws before PopupRoot (order 30), so the order of showing does
    // not decide.
    PageMgr::ShowPage<FwRootPopup>();
    PageMgr::ShowPage<FwRootPage>();
    EXPECT_EQ(hooks::PagesState().dump(), R"(["FwRootPage","FwRootPopup"])");
    PageMgr::GetPage<FwRootPopup>()->Hide();
    EXPECT_EQ(hooks::PagesState().dump(), R"(["FwRootPage"])");
}

TEST_F(UIRootTest, RunnerTypeCommandTypesIntoTheFocusedFieldOnly) {
    // The label under "Comment" has raycastTarget off, so a tap on the field reaches the Image of
    // "Comment" instead of stopping at the text drawn over it.
    WriteTemplate(
        "Prefabs/UIPrefab/RootPage",
        Node("RootPage", nlohmann::json::array(),
             {{{"name", "Comment"},
               {"rect",
                {{"anchorMin", {0, 0}},
                 {"anchorMax", {0, 0}},
                 {"anchoredPosition", {540, 960}},
                 {"sizeDelta", {800, 200}}}},
               {"components",
                {ImageComponent(),
                 {{"type", "InputField"},
                  {"fields",
                   {{"characterLimit", 12}, {"textComponent", {{"ref", "Comment/Text"}}}}}}}},
               {"children",
                {Node("Text", {{{"type", "Text"}, {"fields", {{"raycastTarget", false}}}}})}}}}));
    engine::ScriptRegistry registry;
    RegisterGameHooks(registry);
    const auto* type = registry.FindCommand("type");
    ASSERT_NE(type, nullptr);
    PageMgr::ShowPage<FwRootPage>();

    std::string error;
    // With no field focused the command must refuse and say why, and the input state is null
    // rather than an empty object.
    EXPECT_FALSE((*type)({"hello"}, error));
    EXPECT_NE(error.find("focus"), std::string::npos);
    EXPECT_TRUE(hooks::InputState().is_null());

    // The field is anchored at the screen centre, so this press and release gives it the focus
    // that the command needs.
    Tap(540, 960);
    error.clear();
    // The words are joined with single blanks into "great game, thanks", which is 18 characters.
    // The limit of 12 keeps 5 + 1 + 5 + 1, so the blank after the comma stays.
    EXPECT_TRUE((*type)({"great", "game,", "thanks"}, error)) << error;
    const auto input = hooks::InputState();
    ASSERT_TRUE(input.is_object());
    EXPECT_EQ(input["path"], "UIRoot/NormalRoot/RootPage/Comment");
    EXPECT_EQ(input["text"], "great game, ") << "clipped to the 12-character limit";
    auto* field = PageMgr::GetPage<FwRootPage>()->RegistCompent<engine::InputField>("Comment");
    ASSERT_NE(field, nullptr);
    // The label is checked as well as the reported state, so the clipped text must also have
    // reached what is drawn.
    EXPECT_EQ(field->textComponent()->text(), "great game, ");
}

}  // namespace
