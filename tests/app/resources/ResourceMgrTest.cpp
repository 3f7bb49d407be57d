// The template cache and loaders of ResourceMgr, the placeholder-text pass, sprites, and the
// instance pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/PoolHelper.h"
#include "app/resources/PrefabPool.h"
#include "app/resources/ResourceMgr.h"
#include "core/ExtendTool.h"
#include "diagnostics/Debuger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"

namespace {

namespace fs = std::filesystem;

// Exercises the template cache, the loaders built on it, sprite lookup and the instance pool,
// using a temporary resource folder and a new engine for each test. Tests write small prefab
// files, load them through ResourceMgr and judge the result by the returned objects, the count of
// resource reads and the error lines collected by a log listener. The cache, the pool and the
// resource root are reached through static calls and outlive a test, so they are cleared or put
// back around each one. The pool tests extend this fixture with one loaded template, under which
// instances are parked and counted.
class ResourceWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() /
               ("tintora-resmgr-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(root);
        // Saved before the root is changed, so TearDown can put back whatever was set earlier.
        previousRoot = engine::Resources::root();
        engine::Resources::SetRoot(root.string());
        // Several tests expect exact numbers of reads and entries, such as 1 or 2, and remembered
        // misses would also carry over, so each test starts from an empty cache.
        ResourceMgr::ClearCache();
        PrefabPool::Inst().Clear();
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::NullPlatform>(1080, 1920));
        // A fixed step makes a number of ticks stand for a known game time, which the delayed
        // recycle test relies on: 30 ticks are half a second.
        eng->SetFixedDeltaTime(1.0 / 60);
        // Needed before a prefab is loaded, since the files written here name the "Text" component
        // by its type.
        engine::RegisterUIComponents();
        // The listener captures the fixture, so it has to be removed before the fixture is
        // destroyed. Only errors are kept; warnings and plain lines are dropped.
        logId = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) {
                errors.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(logId);
        // Emptied while the engine still exists, because the parked instances are objects of that
        // engine.
        PrefabPool::Inst().Clear();
        eng.reset();
        ResourceMgr::ClearCache();
        engine::Resources::SetRoot(previousRoot);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(root, ec);
    }

    // Takes the resource path without its suffix and makes the folders in between:
    // "Prefabs/Item/Tube" is written to Prefabs/Item/Tube.prefab.json under the root.
    void Write(const std::string& path, const nlohmann::json& tree) {
        const fs::path file = root / (path + ".prefab.json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << tree.dump();
    }
    // A template whose root is named `name`, with one text child.
    void WriteNamed(const std::string& path, const std::string& name,
                    const std::string& text = "plain") {
        // In nlohmann::json a braced list becomes an object when every element is a pair that
        // starts with a string, and an array otherwise. The extra braces around the child and
        // around the component therefore make arrays of one element; dropping them would change
        // the shape of the file.
        Write(path, {{"name", name},
                     {"children",
                      {{{"name", "Label"},
                        {"rect", nlohmann::json::object()},
                        {"components", {{{"type", "Text"}, {"fields", {{"text", text}}}}}}}}}});
    }
    // Counts messages that contain the text, not occurrences, so a message that has it twice still
    // counts once.
    int ErrorsWith(const std::string& part) const {
        int n = 0;
        for (const std::string& e : errors) {
            n += e.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    fs::path root;
    std::string previousRoot;
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> errors;
    int logId = 0;
};

TEST(ResourceMgrHash, IsTheStringHashCodeOfTheName) {
    EXPECT_EQ(ResourceMgr::HashName(""), 0);
    EXPECT_EQ(ResourceMgr::HashName("a"), 97);
    // Each step multiplies the value so far by 31 and adds the next character: 97 * 31 + 98 =
    // 3105.
    EXPECT_EQ(ResourceMgr::HashName("ab"), 97 * 31 + 98);
    // Wraps like a 32-bit signed integer.
    EXPECT_EQ(ResourceMgr::HashName("UIPrefab/GameView"),
              ResourceMgr::HashName(std::string("UIPrefab/GameView")));
    // Both give 2112: 65 * 31 + 97 and 66 * 31 + 66. The cache test further down uses this pair to
    // provoke a collision.
    EXPECT_EQ(ResourceMgr::HashName("Aa"), ResourceMgr::HashName("BB"));
    EXPECT_LT(ResourceMgr::HashName("a long enough name to overflow"), 0);
}

TEST_F(ResourceWorld, ATemplateIsReadOnceAndInstantiatedOnEveryCall) {
    WriteNamed("Prefabs/UIPrefab/Page", "Page");
    // The loader looks below "Prefabs/", so this name finds the file written as
    // Prefabs/UIPrefab/Page.
    engine::GameObject* a = ResourceMgr::LoadUIPrefab("UIPrefab/Page");
    engine::GameObject* b = ResourceMgr::LoadUIPrefab("UIPrefab/Page");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Page");
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 1u);
    // Even a file that changes afterwards is not read again.
    WriteNamed("Prefabs/UIPrefab/Page", "Changed");
    EXPECT_EQ(ResourceMgr::LoadUIPrefab("UIPrefab/Page")->name(), "Page");
}

TEST_F(ResourceWorld, AMissIsLoggedEveryTimeButLookedUpOnce) {
    struct Case {
        const char* what;
        std::function<bool()> load;  // true when it returned something
        const char* error;
    };
    // Each case uses a name of its own, because a miss remembered for one case would otherwise
    // spare the next one its lookup.
    const std::vector<Case> cases = {
        {"screen", [] { return ResourceMgr::LoadUIPrefab("UIPrefab/None") != nullptr; },
         "UI预制件不存在:UIPrefab/None"},
        {"game item", [] { return ResourceMgr::LoadGameItem("NoItem", nullptr, true) != nullptr; },
         "路径错误:NoItem"},
        {"game item template",
         [] { return ResourceMgr::LoadGameItemTemplate("NoItem2") != nullptr; },
         "路径错误:NoItem2"},
        {"full path",
         [] { return ResourceMgr::LoadPrefab("Prefabs/Nope", nullptr, true) != nullptr; },
         "路径错误:Prefabs/Nope"},
        {"empty name", [] { return ResourceMgr::LoadUIPrefab("") != nullptr; }, "UI预制件不存在:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = ResourceMgr::ResourceLoads();
        // The count is taken beforehand because the texts overlap: the message expected for the
        // empty name is also the beginning of the first case's message, which has been logged
        // twice by then.
        const int logged = ErrorsWith(c.error);
        EXPECT_FALSE(c.load());
        EXPECT_FALSE(c.load());
        // Two failed calls add one lookup but two error lines, so the remembered miss saves the
        // read and not the message.
        EXPECT_EQ(ResourceMgr::ResourceLoads(), before + 1);
        EXPECT_EQ(ErrorsWith(c.error), logged + 2);
    }
}

TEST_F(ResourceWorld, AMissStaysAMissEvenAfterTheFileAppears) {
    EXPECT_EQ(ResourceMgr::LoadUIPrefab("UIPrefab/Late"), nullptr);
    WriteNamed("Prefabs/UIPrefab/Late", "Late");
    EXPECT_EQ(ResourceMgr::LoadUIPrefab("UIPrefab/Late"), nullptr);
    // A remembered miss counts as cached too, so true here does not mean that a template exists.
    EXPECT_TRUE(ResourceMgr::IsCached("UIPrefab/Late"));
}

TEST_F(ResourceWorld, TheTemplateFormReturnsTheCachedTemplateItself) {
    WriteNamed("Prefabs/Item/Tube", "Tube");
    engine::TemplatePtr first = ResourceMgr::LoadGameItemTemplate("Tube");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ResourceMgr::LoadGameItemTemplate("Tube"), first);
    // With false as the last argument the loader makes no instance and returns null even though
    // the template is there. Null alone is therefore no sign of a missing file.
    EXPECT_EQ(ResourceMgr::LoadGameItem("Tube", nullptr, false), nullptr) << "no instance";
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* tube = ResourceMgr::LoadGameItem("Tube", parent->transform(), true);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->transform()->parent(), parent->transform());
    // The template calls and the instance calls use the same entry, so the file is read once for
    // all of them.
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 1u);
}

TEST_F(ResourceWorld, LoadersShareOneEntryPerNameSoTheFirstLoadedTemplateWins) {
    WriteNamed("Prefabs/Shared", "AsScreen");
    WriteNamed("Prefabs/Item/Shared", "AsItem");
    engine::GameObject* screen = ResourceMgr::LoadUIPrefab("Shared");
    engine::GameObject* item = ResourceMgr::LoadGameItem("Shared", nullptr, true);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(item, nullptr);
    // The entry is found by the name as passed, not by the full path. "Shared" was first loaded
    // from Prefabs/Shared, so the item loader gets that template and never reads
    // Prefabs/Item/Shared. Names must differ between loaders to avoid this.
    EXPECT_EQ(item->name(), "AsScreen");
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 1u);
}

TEST_F(ResourceWorld, DifferentNamesWithTheSameHashKeepTheirOwnTemplates) {
    WriteNamed("Prefabs/Item/Aa", "First");
    WriteNamed("Prefabs/Item/BB", "Second");
    ASSERT_EQ(ResourceMgr::HashName("Aa"), ResourceMgr::HashName("BB"));
    EXPECT_EQ(ResourceMgr::LoadGameItem("Aa", nullptr, true)->name(), "First");
    EXPECT_EQ(ResourceMgr::LoadGameItem("BB", nullptr, true)->name(), "Second");
    // Asks for the first name again after the colliding one was stored, to show that the second
    // entry did not overwrite the first.
    EXPECT_EQ(ResourceMgr::LoadGameItem("Aa", nullptr, true)->name(), "First");
    EXPECT_EQ(ResourceMgr::CacheSize(), 2u);
    EXPECT_EQ(ResourceMgr::ResourceLoads(), 2u);
}

TEST_F(ResourceWorld, PlaceholderTextsAreEmptiedOnlyInScreensMadeWithoutAParent) {
    // Texts: "#key" (emptied), "#" (kept), "plain" (kept), "#inactive" on an inactive child.
    Write("Prefabs/UIPrefab/Texts",
          {{"name", "Texts"},
           {"children",
            {{{"name", "Key"},
              {"rect", nlohmann::json::object()},
              {"components", {{{"type", "Text"}, {"fields", {{"text", "#70004"}}}}}}},
             {{"name", "Hash"},
              {"rect", nlohmann::json::object()},
              {"components", {{{"type", "Text"}, {"fields", {{"text", "#"}}}}}}},
             {{"name", "Plain"},
              {"rect", nlohmann::json::object()},
              {"components", {{{"type", "Text"}, {"fields", {{"text", "Next #1"}}}}}}},
             {{"name", "Hidden"},
              {"active", false},
              {"rect", nlohmann::json::object()},
              {"components", {{{"type", "Text"}, {"fields", {{"text", "#inactive"}}}}}}}}}});
    // Reads the labels in the order Key, Hash, Plain, Hidden, which is the order of the expected
    // lists below.
    auto texts = [](engine::GameObject* go) {
        std::vector<std::string> out;
        for (const char* name : {"Key", "Hash", "Plain", "Hidden"}) {
            out.push_back(
                go->transform()->Find(name)->gameObject()->GetComponent<engine::Text>()->text());
        }
        return out;
    };
    EXPECT_EQ(texts(ResourceMgr::LoadUIPrefab("UIPrefab/Texts")),
              (std::vector<std::string>{"", "#", "Next #1", ""}));
    EXPECT_EQ(texts(ResourceMgr::LoadPrefab("Prefabs/UIPrefab/Texts", nullptr, true)),
              (std::vector<std::string>{"", "#", "Next #1", ""}));
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    // Uses the same name as the first load, whose instance had its texts emptied. The full texts
    // are back here, so the pass changes the instance and leaves the cached template as it was.
    EXPECT_EQ(texts(ResourceMgr::LoadUIPrefab("UIPrefab/Texts", parent->transform())),
              (std::vector<std::string>{"#70004", "#", "Next #1", "#inactive"}));
    WriteNamed("Prefabs/Item/Labelled", "Labelled", "#70001");
    engine::GameObject* item = ResourceMgr::LoadGameItem("Labelled", nullptr, true);
    EXPECT_EQ(item->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(),
              "#70001")
        << "game items get no text pass";
}

TEST_F(ResourceWorld, SpritesLoadBelowTheSpriteFolderOrLogTheirPath) {
    fs::create_directories(root / "Sprites" / "UI");
    std::ofstream(root / "Sprites" / "UI" / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)";
    EXPECT_NE(ResourceMgr::LoadSprite("UI/Dot"), nullptr);
    EXPECT_EQ(ResourceMgr::LoadSprite("UI/Missing"), nullptr);
    EXPECT_EQ(ResourceMgr::LoadSprite(""), nullptr);
    // Both the missing sprite and the empty name are logged, which makes two; only the first of
    // them carries the path checked next.
    EXPECT_EQ(ErrorsWith("【资源管理加载】"), 2);
    EXPECT_EQ(ErrorsWith("加载失败:UI/Missing"), 1);
}

TEST_F(ResourceWorld, ChangeSpriteOverridesTheImageSpriteAndAMissTakesItAway) {
    fs::create_directories(root / "Sprites" / "UI");
    std::ofstream(root / "Sprites" / "UI" / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)";
    engine::GameObject* go = engine::GameObject::CreateUI("Icon");
    auto* image = go->AddComponent<engine::Image>();
    ExtendTool::ChangeSprite(image, "UI/Dot");
    ASSERT_NE(image->overrideSprite(), nullptr);
    // The override is what gets shown while it is set.
    EXPECT_EQ(image->activeSprite(), image->overrideSprite().get());
    EXPECT_TRUE(errors.empty());

    ExtendTool::ChangeSprite(image, "UI/Missing");
    // A failed change does not keep the earlier picture: the override from UI/Dot is gone
    // afterwards.
    EXPECT_EQ(image->overrideSprite(), nullptr);
    EXPECT_EQ(ErrorsWith("加载失败:UI/Missing"), 1);
    ExtendTool::ChangeSprite(nullptr, "UI/Dot");  // nothing to change
}

// ---- pool -------------------------------------------------------------------------------

class PoolWorld : public ResourceWorld {
  protected:
    void SetUp() override {
        // The base has to run first, since it sets the resource root and clears the cache that the
        // template is then loaded into.
        ResourceWorld::SetUp();
        WriteNamed("Prefabs/Item/Fx", "Fx");
        fx = ResourceMgr::LoadGameItemTemplate("Fx");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the pool tests do not
        // run with a null template.
        ASSERT_NE(fx, nullptr);
    }
    engine::TemplatePtr fx;
};

TEST_F(PoolWorld, RecycledInstancesAreReusedOldestFirst) {
    PrefabPool& pool = PrefabPool::Inst();
    engine::GameObject* a = pool.Spawn(fx, {10, 20, 0});
    engine::GameObject* b = pool.Spawn(fx);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->position(), (engine::Vector3{10, 20, 0}));
    // Count covers parked instances only; the two just spawned are in use.
    EXPECT_EQ(pool.Count(fx), 0u);
    pool.Recycle(fx, a);
    pool.Recycle(fx, b);
    pool.Recycle(fx, b);  // twice: parked once
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.Count(fx), 2u);

    engine::GameObject* again = pool.Spawn(fx, {5, 6, 0});
    // The one parked first comes back first, switched on again and moved to the new position.
    // Callers get the same object with its earlier life behind it, not a new copy.
    EXPECT_EQ(again, a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->localPosition(), (engine::Vector3{5, 6, 0}));
    EXPECT_EQ(pool.Spawn(fx), b);
    EXPECT_NE(pool.Spawn(fx), nullptr) << "an empty queue makes a new instance";
}

TEST_F(PoolWorld, RecyclingWithoutAQueueDestroysTheInstance) {
    // Made directly and not through Spawn, so the pool has no queue for this template yet and
    // Recycle has nowhere to park it.
    engine::GameObject* stray = engine::Instantiate(fx, nullptr);
    // The handle turns false once the object is destroyed, which a raw pointer could not tell.
    engine::Handle<engine::GameObject> handle(stray);
    PrefabPool::Inst().Recycle(fx, stray);
    EXPECT_EQ(PrefabPool::Inst().Count(fx), 0u);
    // Destruction shows only after a tick, so the handle is checked after it.
    eng->Tick();
    EXPECT_FALSE(handle);
    // A null template destroys as well.
    engine::GameObject* other = PrefabPool::Inst().Spawn(fx);
    engine::Handle<engine::GameObject> otherHandle(other);
    PrefabPool::Inst().Recycle(nullptr, other);
    eng->Tick();
    EXPECT_FALSE(otherHandle);
}

TEST_F(PoolWorld, AParkedInstanceDestroyedMeanwhileIsSkipped) {
    PrefabPool& pool = PrefabPool::Inst();
    engine::GameObject* a = pool.Spawn(fx);
    engine::GameObject* b = pool.Spawn(fx);
    pool.Recycle(fx, a);
    pool.Recycle(fx, b);
    // This one is at the front of the queue, so the next Spawn meets the dead entry first and has
    // to pass over it to reach the second instance.
    engine::Object::Destroy(a);
    eng->Tick();
    EXPECT_EQ(pool.Spawn(fx), b);
}

TEST_F(PoolWorld, DelayedRecycleParksAfterTheGameTimePassed) {
    PoolHelper* helper = PoolHelper::Inst();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(PoolHelper::Inst(), helper);
    engine::GameObject* a = helper->Spawn(fx);
    // Half a second is 30 ticks at 1/60 s. After 20 ticks (about 0.33 s) the instance is still in
    // use, and after 40 (about 0.67 s) it is parked. Both checks stay well away from the limit, so
    // rounding does not matter.
    helper->Recycle(fx, a, 0.5f);
    for (int i = 0; i < 20; ++i) {
        eng->Tick();
    }
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(helper->Count(fx), 0u);
    for (int i = 0; i < 20; ++i) {
        eng->Tick();
    }
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(helper->Count(fx), 1u);
}

}  // namespace
