// Translated texts: line breaks and formatting of Util.GetTransLationText, the always-empty
// placeholder translation, and the shipped translations of every text id the screens use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExtendTool.h"
#include "core/text/TranslationDefine.h"
#include "core/text/Util.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullPlatform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "sdk/localization/LocalizationManager.h"

namespace {

using localization::LocalizationManager;

// Each test starts from three small terms in two languages, loaded into the process-wide manager
// with English current. If loading or the language switch fails in SetUp, the test body does not
// run.
class TranslationText : public ::testing::Test {
  protected:
    void SetUp() override {
        // In this raw string "\\n" is JSON for a backslash followed by the letter n. The loaded
        // term therefore holds those two characters, not a line feed, and it is the text helpers
        // that turn them into a break.
        ASSERT_TRUE(manager.LoadFromText(R"({
            "defaultLanguage": "English",
            "languages": [{"name": "English", "code": "en"}, {"name": "Russian", "code": "ru"}],
            "terms": {
                "70001": {"English": "Level\\n", "Russian": "Уровень "},
                "70002": {"English": "  Privacy\\nPolicy  ", "Russian": "Конфиденциальность"},
                "70023": {"English": "Play {0} with me: {1}", "Russian": "Играй в {0}: {1}"}
            }})"));
        ASSERT_TRUE(manager.SetCurrentLanguage("English"));
    }
    // The manager is a singleton, so terms left in it would reach the tests that run afterwards.
    void TearDown() override { manager.Reset(); }
    LocalizationManager& manager = LocalizationManager::Instance();
};

// The blanks around "Privacy" and "Policy" must survive, and the break at the end of "Level" must
// too: neither counts as something to trim.
TEST_F(TranslationText, GetTransLationTextBreaksLinesAndFormatsWithoutTrimming) {
    EXPECT_EQ(Util::GetTransLationText(TranslationDefine::TranslationID_70002),
              "  Privacy\nPolicy  ");
    EXPECT_EQ(Util::GetTransLationText(TranslationDefine::TranslationID_70001), "Level\n");
    EXPECT_EQ(Util::GetTransLationText(TranslationDefine::TranslationID_70023, "Tintora",
                                       "https://x.y/asa"),
              "Play Tintora with me: https://x.y/asa");
    // The switch takes effect on the next lookup. The Russian term is then filled with a text for
    // {0} and a number for {1}, so arguments of both kinds must format.
    ASSERT_TRUE(manager.SetCurrentLanguage("Russian"));
    EXPECT_EQ(Util::GetTransLationText(TranslationDefine::TranslationID_70023, "Tintora", 5),
              "Играй в Tintora: 5");
    // A term missing from the data answers its id, so the gap is visible on screen.
    EXPECT_EQ(Util::GetTransLationText("79999"), "79999");
}

// The result is the same for a plain term, one with format items, an empty key and an unknown key,
// and also when arguments are passed. Unlike GetTransLationText, an unknown key does not come back
// as its id.
TEST_F(TranslationText, ThePlaceholderTranslationIsAlwaysEmpty) {
    for (const char* key : {"70001", "70023", "", "not-a-term"}) {
        EXPECT_EQ(Util::GetTranslationStr(key), "") << key;
    }
    EXPECT_EQ(Util::GetTranslationStr("70023", "a", 1), "");
}

TEST_F(TranslationText, SetTextWithIDShowsLineBreaksWhileDirectReadsKeepThemLiterally) {
    // Declared first, so that the engine exists before the object and its text component are made
    // and until the last check is done.
    engine::Engine eng(std::make_unique<engine::NullPlatform>(1080, 1920));
    engine::GameObject* go = engine::GameObject::CreateUI("Caption");
    auto* label = go->AddComponent<engine::Text>();
    ExtendTool::SetTextWithID(label, TranslationDefine::TranslationID_70002);
    EXPECT_EQ(label->text(), "  Privacy\nPolicy  ");
    // Level texts read the translation as it comes.
    EXPECT_EQ(ExtendTool::Translate(TranslationDefine::TranslationID_70001), "Level\\n");
}

// The shipped data: every id a screen shows has a text in each of the nine languages, and the
// captions set through SetTextWithID carry no format items.
TEST(ShippedTranslations, EveryUsedIdIsTranslatedInEveryLanguage) {
    LocalizationManager& manager = LocalizationManager::Instance();
    // Drops whatever an earlier test loaded, so that the checks below see the shipped terms alone.
    manager.Reset();
    // The resource root is shared by the whole process; it is kept here and put back at the end.
    const std::string previous = engine::Resources::root();
    engine::Resources::SetRoot(TINTORA_RESOURCES_DIR);
    ASSERT_TRUE(manager.LoadFromResources());
    const std::vector<std::string> languages = {"English",    "Japanese", "French",
                                                "German",     "Korean",   "Italian",
                                                "Portuguese", "Russian",  "Spanish"};
    // Comparing vectors checks the order of the languages as well as their names.
    EXPECT_EQ(manager.GetAllLanguages(), languages);
    // The ids have gaps (70012, 70017 and 70018 are not listed). Twenty ids in nine languages make
    // 180 lookups. An id that a screen starts to use has to be added here to be covered.
    const std::vector<const char*> used = {
        TranslationDefine::TranslationID_70001, TranslationDefine::TranslationID_70002,
        TranslationDefine::TranslationID_70003, TranslationDefine::TranslationID_70004,
        TranslationDefine::TranslationID_70005, TranslationDefine::TranslationID_70006,
        TranslationDefine::TranslationID_70007, TranslationDefine::TranslationID_70008,
        TranslationDefine::TranslationID_70009, TranslationDefine::TranslationID_70010,
        TranslationDefine::TranslationID_70011, TranslationDefine::TranslationID_70013,
        TranslationDefine::TranslationID_70014, TranslationDefine::TranslationID_70015,
        TranslationDefine::TranslationID_70016, TranslationDefine::TranslationID_70019,
        TranslationDefine::TranslationID_70020, TranslationDefine::TranslationID_70021,
        TranslationDefine::TranslationID_70022, TranslationDefine::TranslationID_70023};
    const std::vector<std::string> captions = {"70002", "70003", "70021", "70022"};
    for (const std::string& language : languages) {
        for (const char* id : used) {
            // TryGetTranslation tells a missing term from a present one, where GetTransLationText
            // would answer the id and hide the gap. It takes the language as an argument, so the
            // current language need not change.
            const auto text = manager.TryGetTranslation(id, language);
            ASSERT_TRUE(text.has_value()) << id << " in " << language;
            EXPECT_FALSE(text->empty()) << id << " in " << language;
            // The captions are std::string, so the search compares the characters of the id and
            // not its pointer.
            if (std::find(captions.begin(), captions.end(), id) != captions.end()) {
                EXPECT_EQ(text->find('{'), std::string::npos)
                    << "caption " << id << " in " << language << " has a format item";
            }
        }
    }
    manager.Reset();
    engine::Resources::SetRoot(previous);
}

}  // namespace
