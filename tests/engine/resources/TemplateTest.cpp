// Templates: building nested objects with components, wiring in-template references before
// Awake, and building with defaults (and a named error) on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::LogCapture;

namespace {

// Builds objects from JSON templates and checks both the resulting tree and the error lines.
// Template text goes into a temporary resource root, is loaded through Resources and handed to
// Instantiate, which creates the objects, lets the components read their fields, links references
// between the objects and only then lets Awake run. Two small behaviours are registered by name so
// that the JSON can ask for them. One test skips the files and gives the builder a JSON tree
// directly.
struct Chunk : Behaviour {
    float height = 10;
    Color tint = Color::white();
    void Deserialize(FieldReader& r) {
        r.Read("height", height);
        r.ReadOptional("tint", tint);
    }
};

// Holds the different kinds of reference a field can have: raw component pointer, handle, game
// object, list and sprite. The pointers start as null, so a reference that was not resolved can be
// told from one that was.
struct Tube : Behaviour {
    int chunkNum = 4;
    std::string label = "none";
    Ease ease = Ease::Linear;
    RectTransform* content = nullptr;
    Handle<Chunk> top;
    GameObject* self = nullptr;
    std::vector<Chunk*> chunks;
    SpritePtr icon;
    // What Awake saw.
    bool wiredAtAwake = false;
    // The strings are the keys looked up in the template and quoted in error lines. They need not
    // match the member names, so renaming a member does not break existing templates.
    void Deserialize(FieldReader& r) {
        r.Read("ChunkNum", chunkNum);
        r.Read("Label", label);
        r.ReadOptional("EaseTween", ease);
        r.ReadRef("ContentRect", content);
        r.ReadRef("Top", top);
        r.ReadRef("Self", self, true);
        r.ReadRefs("Chunks", chunks);
        r.ReadSprite("Icon", icon, true);
    }

  protected:
    void Awake() override {
        // Recorded inside Awake because a check after Instantiate returns could not tell whether
        // the links were made before or after it. The size is tested first, which keeps chunks[0]
        // and chunks[1] in range.
        wiredAtAwake = content && top && chunks.size() == 2 && chunks[0] && chunks[1];
    }
};

class TemplateTest : public EngineTest {
  protected:
    TemplateTest() {
        // The "type" strings in the templates are looked up among these names, so registration has
        // to come before anything is instantiated. An unknown name is reported as not registered.
        ComponentRegistry::Register<Chunk>("Chunk");
        ComponentRegistry::Register<Tube>("Tube");
        Resources::SetRoot(dir.str());
    }
    // The root is global, so it is put back for whichever test runs next in the same process.
    ~TemplateTest() override { Resources::SetRoot(TINTORA_RESOURCES_DIR); }
    enginetest::TempDir dir;
};

// References are paths from the template's own root: "Content/Chunk1" is a grandchild and an empty
// ref is the root itself. Tube sits on the root and refers to objects further down, so the links
// need the whole tree to exist. Chunk1 is inactive and must be found all the same.
constexpr const char* kTube = R"({
  "name": "TubeItem", "layer": 5,
  "rect": {"sizeDelta": [120, 400]},
  "components": [{"type": "Tube", "fields": {
      "ChunkNum": 3, "Label": "first", "EaseTween": "InOutSine",
      "ContentRect": {"ref": "Content"}, "Top": {"ref": "Content/Chunk1"}, "Self": {"ref": ""},
      "Chunks": [{"ref": "Content/Chunk0"}, {"ref": "Content/Chunk1"}],
      "Icon": {"asset": "Sprites/Icon"}}}],
  "children": [
    {"name": "Content",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
     "children": [
       {"name": "Chunk0", "rect": {"anchoredPosition": [0, -100]},
        "components": [{"type": "Chunk", "fields": {"height": 50, "tint": "#FF000080"}}]},
       {"name": "Chunk1", "active": false, "rect": {"anchoredPosition": [0, 0]},
        "transform": {"localEulerAngles": [0, 0, 30], "localScale": [2, 2, 1]},
        "components": [{"type": "Chunk", "fields": {"height": 60}}]}
     ]},
    {"name": "Plain", "transform": {"localPosition": [1, 2, 3]}}
  ]
})";

TEST_F(TemplateTest, NestedTemplateInstantiatesWithReferencesResolvedBeforeAwake) {
    dir.Write("Prefabs/TubeItem.prefab.json", kTube);
    // The bytes are no valid image, yet the test expects no error line; what it checks of the
    // sprite is the path.
    dir.Write("Sprites/Icon.png", "not really a png");
    LogCapture log;
    GameObject* parent = GameObject::CreateUI("Parent");
    GameObject* go = Instantiate(Resources::LoadTemplate("Prefabs/TubeItem"), parent->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(log.errors(), 0);

    EXPECT_EQ(go->name(), "TubeItem");  // no suffix
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->layer(), 5);
    EXPECT_EQ(go->transform()->GetPath(), "Parent/TubeItem");
    RectTransform* content = go->transform()->Find("Content")->gameObject()->rectTransform();
    ASSERT_NE(content, nullptr);
    // Content is anchored from (0, 0) to (1, 1), so its size is that of its parent plus sizeDelta:
    // 120 - 20 = 100 wide and 400 - 20 = 380 high.
    EXPECT_EQ(content->rect().size(), Vector2(100, 380));
    EXPECT_EQ(go->transform()->Find("Plain")->localPosition(), Vector3(1, 2, 3));
    // Plain has a "transform" entry and no "rect", so it gets an ordinary transform instead of a
    // RectTransform.
    EXPECT_EQ(go->transform()->Find("Plain")->gameObject()->rectTransform(), nullptr);

    auto* tube = go->GetComponent<Tube>();
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->chunkNum, 3);
    EXPECT_EQ(tube->label, "first");
    EXPECT_EQ(tube->ease, Ease::InOutSine);
    EXPECT_TRUE(tube->wiredAtAwake);
    EXPECT_EQ(tube->content, content);
    EXPECT_EQ(tube->self, go);
    GameObject* chunk1 = go->transform()->Find("Content/Chunk1")->gameObject();
    // The JSON names only an object. Which component is taken from it follows from the type of the
    // field, here Handle<Chunk>.
    EXPECT_EQ(tube->top.get(), chunk1->GetComponent<Chunk>());
    ASSERT_EQ(tube->chunks.size(), 2u);
    EXPECT_EQ(tube->chunks[0]->height, 50);
    // The last byte of "#FF000080" is the alpha: 0x80 is 128, so the value is 128 / 255, about
    // 0.502.
    EXPECT_NEAR(tube->chunks[0]->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(tube->chunks[1], chunk1->GetComponent<Chunk>());
    ASSERT_TRUE(tube->icon);
    EXPECT_EQ(tube->icon->path, dir.str() + "/Sprites/Icon.png");

    EXPECT_FALSE(chunk1->activeSelf());
    EXPECT_NEAR(chunk1->transform()->localEulerAngles().z, 30, 1e-3f);
    EXPECT_EQ(chunk1->transform()->localScale(), Vector3(2, 2, 1));

    // A second instance is independent of the first.
    GameObject* second = Instantiate(Resources::LoadTemplate("Prefabs/TubeItem"));
    EXPECT_NE(second->GetComponent<Tube>()->content, content);
    // Being different from the first Content is not enough: the reference must lead into the
    // second instance's own tree.
    EXPECT_EQ(second->GetComponent<Tube>()->content->transform()->IsChildOf(second->transform()),
              true);
}

TEST_F(TemplateTest, InstantiateAtAWorldPositionPlacesBeforeAwake) {
    // Keeps the world position as Awake sees it. If the position were applied only after Awake, go
    // would end up in the right place but atAwake would not match.
    struct Where : Behaviour {
        Vector3 atAwake;
        void Awake() override { atAwake = transform()->position(); }
    };
    ComponentRegistry::Register<Where>("Where");
    dir.Write("P.prefab.json", R"({"name": "P", "components": [{"type": "Where"}]})");
    GameObject* go =
        Instantiate(Resources::LoadTemplate("P"), nullptr, {5, 6, 0}, Quaternion::Euler(0, 0, 90));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Where>()->atAwake, Vector3(5, 6, 0));
    EXPECT_NEAR(go->transform()->eulerAngles().z, 90, 1e-3f);
}

// A case passes when exactly one error line contains all the fragments. Other error lines are
// allowed, since a broken template may have more than one thing to report.
struct BadCase {
    const char* name;
    const char* json;
    std::vector<std::string> mustName;  // fragments of one error line
};

TEST_F(TemplateTest, BadFieldsAreNamedAndTheObjectIsBuiltWithDefaults) {
    // In "reference lacks component" the empty ref does find an object, the root, but that carries
    // a Tube and no Chunk, so Top cannot be filled. In "reference outside" the path finds no
    // object at all.
    const BadCase cases[] = {
        {"missing field",
         R"({"name": "T", "components": [{"type": "Chunk", "fields": {}}]})",
         {"Template \"Bad\"", "\"height\"", "missing"}},
        {"wrong type",
         R"({"name": "T", "components": [{"type": "Chunk", "fields": {"height": "tall"}}]})",
         {"Template \"Bad\"", "\"height\"", "wrong type"}},
        {"wrong colour",
         R"({"name": "T", "components": [{"type": "Chunk", "fields": {"height": 1, "tint": "#GG0000"}}]})",
         {"\"tint\"", "wrong type"}},
        {"unknown component",
         R"({"name": "T", "components": [{"type": "Nope"}]})",
         {"Template \"Bad\"", "\"Nope\"", "not registered"}},
        {"reference outside",
         R"({"name": "T", "components": [{"type": "Tube", "fields": {"ChunkNum": 1, "Label": "x",
            "ContentRect": {"ref": "Missing"}, "Top": {"ref": ""}, "Chunks": []}}]})",
         {"\"ContentRect\"", "\"Missing\"", "not in the template"}},
        {"reference lacks component",
         R"({"name": "T", "components": [{"type": "Tube", "fields": {"ChunkNum": 1, "Label": "x",
            "ContentRect": {"ref": ""}, "Top": {"ref": ""}, "Chunks": []}}]})",
         {"\"Top\"", "lacks the component"}},
        {"missing name", R"({"components": []})", {"Template \"Bad\"", "\"name\"", "missing"}},
        {"bad child",
         R"({"name": "T", "children": [7]})",
         {"Template \"Bad\"", "not a JSON object"}},
        {"bad transform",
         R"({"name": "T", "transform": {"localScale": "big"}})",
         {"\"localScale\"", "wrong type"}},
    };
    for (const BadCase& c : cases) {
        // The cases share one file name, so assets from the case before are dropped before the
        // file is rewritten; a template still kept under that name would hide the new text. No
        // TemplatePtr is held across iterations, which leaves the old one unused.
        Resources::UnloadUnusedAssets();
        dir.Write("Bad.prefab.json", c.json);
        LogCapture log;
        GameObject* go = Instantiate(Resources::LoadTemplate("Bad"));
        ASSERT_NE(go, nullptr) << c.name;
        int matching = 0;
        for (const auto& line : log.lines()) {
            bool all = line.type == LogType::Error;
            for (const auto& f : c.mustName)
                all = all && line.text.find(f) != std::string::npos;
            // Adds 1 for an error line in which all the fragments were found and 0 otherwise.
            matching += all;
        }
        EXPECT_EQ(matching, 1) << c.name;
        if (auto* chunk = go->GetComponent<Chunk>()) {
            // The wrong colour case has a valid height of 1, so the default of 10 is expected only
            // in the other cases that build a Chunk.
            if (std::string(c.name) != "wrong colour") {
                EXPECT_EQ(chunk->height, 10) << c.name;
            }
            EXPECT_EQ(chunk->tint, Color::white()) << c.name;
        }
        if (auto* tube = go->GetComponent<Tube>()) {
            // An unresolved reference stays empty; the rest is read.
            EXPECT_EQ(tube->label, "x") << c.name;
        }
        Object::Destroy(go);
        // Destroy is deferred, so a frame has to pass before the object is really gone and the
        // next case starts.
        Frames(1);
    }
}

TEST_F(TemplateTest, BrokenTemplateFilesGiveNull) {
    LogCapture log;
    dir.Write("Broken.prefab.json", "{ not json");
    dir.Write("List.prefab.json", "[1, 2]");
    // 200,000 objects, each the only child of the one before.
    std::string deep;
    // Each level opens an object and an array, which makes about 400,000 nested brackets. They are
    // all closed again below, so the depth is the only reason to refuse this file.
    for (int i = 0; i < 200000; ++i)
        deep += R"({"name": "N", "children": [)";
    deep += R"({"name": "Leaf"})";
    for (int i = 0; i < 200000; ++i)
        deep += "]}";
    dir.Write("Deep.prefab.json", deep);
    EXPECT_EQ(Resources::LoadTemplate("Broken"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("List"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Deep"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Absent"), nullptr);
    EXPECT_EQ(Instantiate(nullptr), nullptr);
    // Five failing calls and five error lines in total, including the one for passing a null
    // template to Instantiate.
    EXPECT_EQ(log.errors(), 5);
    EXPECT_EQ(log.Count(LogType::Error, {"Deep.prefab.json", "not valid JSON"}), 1);
}

TEST_F(TemplateTest, ObjectsNestedTooDeepAreSkippedWithALogLine) {
    // A tree handed over in code, 1,000 objects deep: the builder keeps the outer objects and
    // names where it stopped instead of recursing all the way down.
    nlohmann::json tree = {{"name", "Leaf"}};
    // Works from the inside out: each pass makes the tree so far the only child of a new object,
    // ending with 1,000 parents above the leaf. Moving the tree avoids copying it on each pass.
    for (int i = 0; i < 1000; ++i)
        tree = {{"name", "N"}, {"children", nlohmann::json::array({std::move(tree)})}};
    LogCapture log;
    // No text is parsed here, so a limit in the parser cannot help and the builder has to stop by
    // itself.
    GameObject* go = InstantiateJson(tree, "Template \"Tower\"");
    ASSERT_NE(go, nullptr);
    // Starts at 1 to count the root, then follows the single chain of children down.
    int depth = 1;
    for (Transform* t = go->transform(); t->childCount() > 0; t = t->GetChild(0))
        ++depth;
    // The exact limit is left open: at least 32 levels must survive, and the tower must have been
    // cut short.
    EXPECT_GE(depth, 32);
    EXPECT_LT(depth, 1000);
    EXPECT_EQ(log.Count(LogType::Error, {"Template \"Tower\"", "nest deeper"}), 1);
    Object::Destroy(go);
    Frames(1);
}

// The inputs the template fuzzer keeps (fuzz/corpus/templates: shipped templates, deep and wide
// shapes): each one is built, or refused with an error line; none brings the engine down.
TEST_F(TemplateTest, EveryTemplateFuzzInputIsBuiltOrRefusedWithAReason) {
    // One type can be registered under several names. Templates that ask for "Probe" get a Chunk.
    ComponentRegistry::Register<Chunk>("Probe");
    const auto corpus = std::filesystem::path(TINTORA_SOURCE_DIR) / "fuzz" / "corpus" / "templates";
    int built = 0;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++inputs;
        // Binary mode keeps the input's bytes as they are, without newline translation on
        // platforms that do it.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        Resources::UnloadUnusedAssets();
        dir.Write("Input.prefab.json", text);
        LogCapture log;
        const TemplatePtr tpl = Resources::LoadTemplate("Input");
        // A null template is an accepted outcome, but only together with at least one error line
        // saying why.
        if (!tpl) {
            EXPECT_GE(log.errors(), 1);
            continue;
        }
        // A null from Instantiate does not fail the test by itself; it just does not count as
        // built.
        if (GameObject* go = Instantiate(tpl)) {
            ++built;
            Object::Destroy(go);
        }
        Frames(1);
    }
    // With an empty folder the loop body would never run and the test would pass without checking
    // anything.
    EXPECT_GT(inputs, 0);
    EXPECT_GT(built, 0) << "the shipped templates in the corpus build";
}

}  // namespace
