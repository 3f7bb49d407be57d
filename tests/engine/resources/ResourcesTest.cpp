// Resources by path without extension, settings assets and the field forms.
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TempDir.h"

using namespace engine;
using enginetest::LogCapture;

namespace {

// Exercises resource loading against a temporary folder: the tests write files there, ask
// Resources for them by name without extension, and check both what comes back and which error
// lines were logged. The fixture points the global root at that folder before each test and
// afterwards restores the configured root and clears the sprite and audio loaders, because this
// state is shared and would carry over into the next test. The final test needs no files and feeds
// JSON values straight to fields::Convert.
class ResourcesTest : public ::testing::Test {
  protected:
    ResourcesTest() { Resources::SetRoot(dir.str()); }
    ~ResourcesTest() override {
        // A test may install a lambda that captures its own locals by reference. Left in place, it
        // could be called after those locals are gone.
        Resources::SetSpriteLoader(nullptr);
        Resources::SetAudioLoader(nullptr);
        Resources::SetRoot(TINTORA_RESOURCES_DIR);
    }
    // Members are destroyed after the destructor body, so the root already points elsewhere when
    // this folder object goes.
    enginetest::TempDir dir;
};

TEST_F(ResourcesTest, TextByPathWithoutExtension) {
    dir.Write("Config/ColorData.json", R"([1, 2])");
    dir.Write("Tables/sound.tsv", "id\tname\n1\tclick\n");
    // Two files share one name, so the lookup has to choose, and .json is expected to win over
    // .txt.
    dir.Write("Both.json", "json wins");
    dir.Write("Both.txt", "txt");
    EXPECT_EQ(Resources::LoadText("Config/ColorData"), "[1, 2]");
    EXPECT_EQ(Resources::LoadText("Tables/sound"), "id\tname\n1\tclick\n");
    EXPECT_EQ(Resources::LoadText("Both"), "json wins");
    auto asset = Resources::LoadTextAsset("Tables/sound");
    ASSERT_TRUE(asset);
    // The asset takes only the last part of the path as its name.
    EXPECT_EQ(asset->name, "sound");
    auto j = Resources::LoadJson("Config/ColorData");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)[1], 2);
}

TEST_F(ResourcesTest, MissingResourcesGiveNullAndOneLogLine) {
    struct Case {
        const char* name;
        bool (*load)();
    };
    // Each entry returns true when the load gave nothing, whether that shows as an empty optional
    // or as a null pointer. The empty path belongs here too: it is an error, not a silent null.
    const Case cases[] = {
        {"text", [] { return !Resources::LoadText("Nope/Text").has_value(); }},
        {"json", [] { return !Resources::LoadJson("Nope/Json").has_value(); }},
        {"settings", [] { return !Resources::LoadSettingsJson("Nope/Settings").has_value(); }},
        {"template", [] { return Resources::LoadTemplate("Nope/Template") == nullptr; }},
        {"sprite", [] { return Resources::LoadSprite("Nope/Sprite") == nullptr; }},
        {"audio", [] { return Resources::LoadAudioClip("Nope/Clip") == nullptr; }},
        {"empty path", [] { return Resources::LoadSprite("") == nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one covers this load alone.
        LogCapture log;
        EXPECT_TRUE(c.load()) << c.name;
        EXPECT_EQ(log.errors(), 1) << c.name;
    }
}

// Names come from data (a stage's "url", a sound table's asset path): files beside the root
// are never opened through them, whatever the loader.
TEST_F(ResourcesTest, NamesThatLeaveTheRootAreRefusedWithALogLine) {
    // The same bait is written under several extensions, so that a failed load below is not simply
    // due to an absent file.
    for (const char* ext : {".json", ".txt", ".asset.json", ".prefab.json", ".png", ".wav"})
        dir.Write(std::string("secret") + ext, R"({"name": "secret"})");
    dir.Write("res/Sub/Inside.json", R"({"name": "inside"})");
    // Moves the root one level down: the files written directly into dir now lie outside it, and
    // res/Sub/Inside.json lies inside.
    Resources::SetRoot((dir.path() / "res").string());
    struct Loader {
        const char* kind;
        bool (*found)(const std::string& name);
    };
    const Loader loaders[] = {
        {"text", [](const std::string& n) { return Resources::LoadText(n).has_value(); }},
        {"json", [](const std::string& n) { return Resources::LoadJson(n).has_value(); }},
        {"settings",
         [](const std::string& n) { return Resources::LoadSettingsJson(n).has_value(); }},
        {"template", [](const std::string& n) { return Resources::LoadTemplate(n) != nullptr; }},
        {"sprite", [](const std::string& n) { return Resources::LoadSprite(n) != nullptr; }},
        {"audio", [](const std::string& n) { return Resources::LoadAudioClip(n) != nullptr; }},
    };
    // Three relative climbs and one absolute path. In "Sub/../../secret" the first ".." only
    // returns to the root and the second one leaves it, so looking at the start of the name is not
    // enough.
    const std::string names[] = {"../secret", "Sub/../../secret", "Sub/./../../secret",
                                 (dir.path() / "secret").string()};
    for (const Loader& l : loaders) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(l.kind) + " " + name);
            LogCapture log;
            EXPECT_FALSE(l.found(name));
            // Asks for the refusal message with the name in quotes, since a plain "not found" line
            // would also come with a null result.
            EXPECT_EQ(log.Count(LogType::Error, {"\"" + name + "\"", "leaves the resource root"}),
                      1);
        }
    }
    // A name that climbs but stays inside the root is read.
    EXPECT_EQ(Resources::LoadText("Sub/../Sub/Inside"), R"({"name": "inside"})");
}

TEST_F(ResourcesTest, SpritesAndClipsAreKeptAndDecodedOnce) {
    dir.Write("Sprites/Btn.png", "x");
    // The sidecar shares the image's name and supplies border and pixelsPerUnit. The loader below
    // sets only the size, so the later checks on those two fields show that the sidecar was read.
    dir.Write("Sprites/Btn.sprite.json", R"({"border": [10, 20, 30, 40], "pixelsPerUnit": 50})");
    dir.Write("Sprites/Logo.svg", "<svg/>");
    dir.Write("Sounds/Pour.ogg", "x");
    int decoded = 0;
    // Stands in for a real decoder, which is why the image files can hold dummy text. It captures
    // decoded by reference to count its calls.
    Resources::SetSpriteLoader([&](Sprite& s) {
        ++decoded;
        s.size = {64, 32};
        return true;
    });
    Resources::SetAudioLoader([](AudioClip& c) {
        c.length = 1.5f;
        return false;  // decoding failed: logged, clip still returned
    });
    SpritePtr a = Resources::LoadSprite("Sprites/Btn");
    SpritePtr b = Resources::LoadSprite("Sprites/Btn");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // Checked before Sprites/Logo is loaded, because that is another sprite and might raise the
    // count.
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(a->size, Vector2(64, 32));
    EXPECT_EQ(a->border, (Vector4{10, 20, 30, 40}));
    EXPECT_EQ(a->pixelsPerUnit, 50);
    EXPECT_EQ(Resources::LoadSprite("Sprites/Logo")->path, dir.str() + "/Sprites/Logo.svg");
    LogCapture log;
    // A failed decode differs from a missing file: the caller gets a clip that still carries the
    // 1.5 the loader wrote before it returned false.
    AudioClipPtr clip = Resources::LoadAudioClip("Sounds/Pour");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length, 1.5f);
    EXPECT_EQ(log.Count(LogType::Error, {"decode", "Pour.ogg"}), 1);
}

// A settings type supplies default member values and a Deserialize method. The defaults are what
// remains wherever a field cannot be read.
struct GameSettings {
    std::string appId = "default-app";
    int tokenLifetime = 3600;
    bool analytics = true;
    std::vector<std::string> units;
    void Deserialize(FieldReader& r) {
        r.Read("appId", appId);
        r.Read("tokenLifetime", tokenLifetime);
        r.Read("analytics", analytics);
        // ReadOptional accepts an absent key, but a value of the wrong kind is still reported, as
        // the units array holding a number shows further down.
        r.ReadOptional("units", units);
    }
};

TEST_F(ResourcesTest, SettingsAssetReadsItsFields) {
    dir.Write(
        "ZorviSettings.asset.json",
        R"({"appId": "tintora", "tokenLifetime": 7200, "analytics": false, "units": ["a", "b"]})");
    LogCapture log;
    auto s = Resources::LoadSettings<GameSettings>("ZorviSettings");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->appId, "tintora");
    EXPECT_EQ(s->tokenLifetime, 7200);
    EXPECT_FALSE(s->analytics);
    EXPECT_EQ(s->units, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(ResourcesTest, BadSettingsAreNamedAndKeepDefaults) {
    // One file with three faults: appId has the wrong type, tokenLifetime is absent and units
    // holds a number instead of a string. The valid analytics value must still be taken, so one
    // bad field does not stop the reading of those after it.
    dir.Write("Bad.asset.json", R"({"appId": 12, "analytics": false, "units": [1]})");
    LogCapture log;
    auto s = Resources::LoadSettings<GameSettings>("Bad");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->appId, "default-app");
    EXPECT_EQ(s->tokenLifetime, 3600);
    EXPECT_FALSE(s->analytics);
    EXPECT_TRUE(s->units.empty());
    EXPECT_EQ(log.Count(LogType::Error, {"Settings \"Bad\"", "\"appId\"", "wrong type"}), 1);
    EXPECT_EQ(log.Count(LogType::Error, {"Settings \"Bad\"", "\"tokenLifetime\"", "missing"}), 1);
    EXPECT_EQ(log.Count(LogType::Error, {"\"units\""}), 1);
    // The total makes sure that no fault is reported twice and that analytics adds no line.
    EXPECT_EQ(log.errors(), 3);

    // Text that does not parse gives no settings at all. Valid JSON that is not an object, such as
    // 42, still gives a settings object holding the defaults.
    dir.Write("Garbage.asset.json", "{{{");
    EXPECT_FALSE(Resources::LoadSettings<GameSettings>("Garbage").has_value());
    dir.Write("Number.asset.json", "42");
    auto n = Resources::LoadSettings<GameSettings>("Number");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->appId, "default-app");
}

TEST(FieldFormsTest, ValuesConvertFromTheirForms) {
    using nlohmann::json;
    struct ColorCase {
        json j;
        bool ok;
        Color c;
    };
    // Alpha may be left out of the hex and array forms and is then full. Five hex digits, a colour
    // name, two numbers or a non-number among the parts are refused.
    const ColorCase colors[] = {
        {json::parse(R"("#1B1F4B")"), true, Color::FromBytes(0x1B, 0x1F, 0x4B)},
        {json::parse(R"("#23507A80")"), true, Color::FromBytes(0x23, 0x50, 0x7A, 0x80)},
        {json::parse(R"([0.5, 0.25, 1])"), true, {0.5f, 0.25f, 1, 1}},
        {json::parse(R"({"r": 1, "g": 0, "b": 0, "a": 0.5})"), true, {1, 0, 0, 0.5f}},
        {json::parse(R"("#12345")"), false, {}},
        {json::parse(R"("red")"), false, {}},
        {json::parse(R"([1, 2])"), false, {}},
        {json::parse(R"([1, "x", 2])"), false, {}},
    };
    for (const auto& c : colors) {
        Color out;
        // The value is compared only for conversions that succeed, so what a refused one leaves in
        // out is not fixed by this test.
        EXPECT_EQ(fields::Convert(c.j, out), c.ok) << c.j.dump();
        if (c.ok) {
            EXPECT_EQ(out, c.c) << c.j.dump();
        }
    }
    Vector3 v;
    // Two numbers are enough for a Vector3 and give a z of 0, while four are refused.
    EXPECT_TRUE(fields::Convert(json::parse("[1, 2]"), v));
    EXPECT_EQ(v, Vector3(1, 2, 0));
    EXPECT_TRUE(fields::Convert(json::parse(R"({"x": 3, "y": 4, "z": 5})"), v));
    EXPECT_EQ(v, Vector3(3, 4, 5));
    EXPECT_FALSE(fields::Convert(json::parse("[1, 2, 3, 4]"), v));
    int i = 0;
    // A whole number written as 3.0 fits an int. 3.5 would lose its fraction and is refused, and
    // true is not taken as 1.
    EXPECT_TRUE(fields::Convert(json::parse("3.0"), i));
    EXPECT_FALSE(fields::Convert(json::parse("3.5"), i));
    EXPECT_FALSE(fields::Convert(json::parse("true"), i));
    float f = 0;
    // Numbers inside quotes are not parsed into a float.
    EXPECT_FALSE(fields::Convert(json::parse(R"("1.5")"), f));
    Ease e = Ease::Linear;
    // An ease can be given by its number, here 6 for OutQuad, and a number without an ease is
    // refused. The template tests use the other form, the name.
    EXPECT_TRUE(fields::Convert(json::parse("6"), e));
    EXPECT_EQ(e, Ease::OutQuad);
    EXPECT_FALSE(fields::Convert(json::parse("99"), e));
}

}  // namespace
