/*
 * Checks the helpers that build label text, escape URLs, switch objects on and off, add components
 * and fill labels. The pure text helpers run as tables, where each row holds an already computed
 * result beside the expected one, or an input beside its expected output. The scene helpers need a
 * live engine, so their tests share a fixture that owns one. The last test goes the whole way: a
 * translation document is loaded, a language is chosen, and the label then shows the term found
 * under an id.
 */
#include "core/ExtendTool.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "sdk/localization/LocalizationManager.h"

namespace {

struct TextCase {
    const char* name;
    // Computed while the parameter list is being built, before the test body runs, so the helper
    // has to work here without an engine.
    std::string actual;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of dumping the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextWithIDTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextWithIDTable, BuildsTheLabelText) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// The two characters backslash and n must become a real line break before trimming, otherwise the
// row with "x" would keep them at its end. Trimming happens when arguments are passed: " {0} "
// alone comes back untouched, while " a  {0} " with "b" loses its outer spaces and gives "a  b".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWithIDTable,
    testing::Values(
        TextCase{"backslash-n becomes a line break", ExtendTool::TextWithID(R"(One\nTwo\n)"),
                 "One\nTwo\n"},
        TextCase{"a lone backslash stays", ExtendTool::TextWithID(R"(a\b\)"), R"(a\b\)"},
        TextCase{"without arguments spaces stay", ExtendTool::TextWithID("  Level  "), "  Level  "},
        TextCase{"without arguments braces stay", ExtendTool::TextWithID(" {0} "), " {0} "},
        TextCase{"with arguments trimmed then formatted",
                 ExtendTool::TextWithID("  Level {0}  ", 12), "Level 12"},
        TextCase{"trim takes wide spaces", ExtendTool::TextWithID("\u3000{0}/{1}\u00A0", 3, 5),
                 "3/5"},
        TextCase{"line break at the end trimmed with arguments",
                 ExtendTool::TextWithID(R"({0}\n)", "x"), "x"},
        TextCase{"inner spaces kept", ExtendTool::TextWithID(" a  {0} ", "b"), "a  b"}));

struct UrlCase {
    const char* in;
    const char* out;
};

class EscapeURLTable : public testing::TestWithParam<UrlCase> {};

TEST_P(EscapeURLTable, EscapesForAUrl) {
    EXPECT_EQ(ExtendTool::EscapeURL(GetParam().in), GetParam().out);
}

// A space becomes %20 and never a plus sign, so a literal plus has to be escaped as %2B. Other
// text is escaped byte by byte in UTF-8, which is why the single character 音 yields three groups.
INSTANTIATE_TEST_SUITE_P(Cases, EscapeURLTable,
                         testing::Values(UrlCase{"a b", "a%20b"}, UrlCase{"a+b", "a%2Bb"},
                                         UrlCase{"Tintora feedback", "Tintora%20feedback"},
                                         UrlCase{"x=1&y=2", "x%3D1%26y%3D2"},
                                         UrlCase{"safe-._~09AZaz", "safe-._~09AZaz"},
                                         UrlCase{"音", "%E9%9F%B3"}, UrlCase{"", ""},
                                         UrlCase{"line\nbreak", "line%0Abreak"}));

class ExtendToolScene : public testing::Test {
  protected:
    engine::Engine eng;
};

class Marker : public engine::Behaviour {};

TEST_F(ExtendToolScene, UpdateActiveFollowsTheHierarchyActivity) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* child = engine::GameObject::Create("Child", parent);

    parent->SetActive(false);
    // The parent's switch leaves the child's own flag on. The request is compared with the
    // hierarchy state, which is already off, so the flag must stay true.
    ExtendTool::UpdateActive(child, false);  // already inactive in the hierarchy
    EXPECT_TRUE(child->activeSelf());

    ExtendTool::UpdateActive(child, true);  // inactive in the hierarchy: switched
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);

    ExtendTool::UpdateActive(child, false);
    EXPECT_FALSE(child->activeSelf());
    ExtendTool::UpdateActive(child, true);
    EXPECT_TRUE(child->activeInHierarchy());
    ExtendTool::UpdateActive(nullptr, true);  // nothing to do
}

TEST_F(ExtendToolScene, AddMissingComponentAddsOnlyOnce) {
    engine::GameObject* obj = engine::GameObject::Create("Holder");
    // The first call creates the component and the second has to find that same one, hence the
    // pointer comparison and the count of one.
    Marker* first = ExtendTool::AddMissingComponent<Marker>(obj);
    Marker* second = ExtendTool::AddMissingComponent<Marker>(obj);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(obj->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(ExtendTool::AddMissingComponent<Marker>(nullptr), nullptr);
}

TEST_F(ExtendToolScene, SetTextWithIDShowsTheTranslation) {
    auto& loc = localization::LocalizationManager::Instance();
    // Inside this raw string the JSON holds an escaped backslash, so the stored term contains
    // backslash and n as two characters, and turning them into a break is left to the label
    // helper.
    ASSERT_TRUE(loc.LoadFromText(R"({"languages": [{"name": "English", "code": "en"}],
        "defaultLanguage": "English",
        "terms": {"79901": {"English": " Level {0} \\n"}, "79902": {"English": " Hi\\nthere "}}})"))
        << "the translation document format changed";
    loc.SetCurrentLanguage("English");
    auto* label = engine::GameObject::CreateUI("Label")->AddComponent<engine::Text>();

    ExtendTool::SetTextWithID(label, "79902");
    EXPECT_EQ(label->text(), " Hi\nthere ");
    // With the argument 7 the term " Level {0} \n" loses its outer spaces and its final break,
    // leaving "Level 7".
    ExtendTool::SetTextWithID(label, "79901", 7);
    EXPECT_EQ(label->text(), "Level 7");

    // SetText takes the label's own object name as the id when it is given none.
    auto* named = engine::GameObject::CreateUI("79902")->AddComponent<engine::Text>();
    ExtendTool::SetText(named, "");
    EXPECT_EQ(named->text(), " Hi\nthere ");
    // An id that is given wins over the object's name, which is 79902 here.
    ExtendTool::SetText(named, "79901", 3);
    EXPECT_EQ(named->text(), "Level 3");
    // The manager is reached through a shared instance, so its terms and language would otherwise
    // carry over into later tests.
    loc.Reset();
}

}  // namespace
