// The localisation stand-in: the shipped translations, language switching by name and the
// fallbacks for unknown languages and terms.

#include "sdk/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Debug.h"

using localization::LocalizationManager;

namespace {

// The member names of the game's language list, in its order.
const std::vector<std::string> kLanguages = {"English", "Japanese",   "French",  "German", "Korean",
                                             "Italian", "Portuguese", "Russian", "Spanish"};

// Reads the file byte for byte. A file that can't be opened gives an empty string, which the first
// shipped test meets as a refused LoadFromText and the second as a parse exception.
std::string ReadShipped() {
    std::ifstream in(std::string(TINTORA_RESOURCES_DIR) + "/Localization/Translations.json",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Term ids are numbers written as text: 1 gives "70001" and 23 gives "70023".
std::string TermId(int n) {
    return std::to_string(70000 + n);
}

// Counts messages of a type other than Log, so errors raise the number as well as warnings. Only
// messages logged while the object lives are counted, so a test creates it after the set-up steps
// whose messages don't matter.
class WarningCount {
  public:
    WarningCount() {
        // The listener captures `this`, so the object has to stay where it is until the destructor
        // removes the listener; the mutex member already rules out copying.
        m_id = engine::Debug::AddListener([this](engine::LogType type, std::string_view) {
            if (type != engine::LogType::Log) {
                // The lock keeps the count right if a message is logged from another thread.
                std::lock_guard lock(m_mutex);
                ++m_count;
            }
        });
    }
    ~WarningCount() { engine::Debug::RemoveListener(m_id); }
    int count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

  private:
    std::mutex m_mutex;
    int m_count = 0;
    int m_id = 0;
};

// A fresh manager per test, holding a small document.
class LocalizationTest : public ::testing::Test {
  protected:
    // The manager is one shared instance, so a language or terms set by an earlier test would
    // otherwise still be there. The document has two deliberate gaps: "70004" has an empty
    // Portuguese text and "70005" has no German entry.
    void SetUp() override {
        manager.Reset();
        ASSERT_TRUE(manager.LoadFromText(R"({
            "defaultLanguage": "English",
            "languages": [{"name": "English", "code": "en"}, {"name": "German", "code": "de"},
                          {"name": "Portuguese", "code": "pt"}],
            "terms": {
                "70001": {"English": "Level ", "German": "Level ", "Portuguese": "Nível "},
                "70004": {"English": "Next", "German": "Weiter", "Portuguese": ""},
                "70005": {"English": "Done", "Portuguese": "Pronto"}
            }})"));
    }
    void TearDown() override { manager.Reset(); }
    LocalizationManager& manager = LocalizationManager::Instance();
};

TEST_F(LocalizationTest, SwitchesLanguageByName) {
    EXPECT_EQ(manager.CurrentLanguage(), "English") << "starts in the default language";
    EXPECT_TRUE(manager.SetCurrentLanguage("Portuguese"));
    EXPECT_EQ(manager.CurrentLanguage(), "Portuguese");
    EXPECT_EQ(manager.GetTranslation("70001"), "Nível ");
    EXPECT_TRUE(manager.SetCurrentLanguage("German"));
    EXPECT_EQ(manager.GetTranslation("70004"), "Weiter");
}

TEST_F(LocalizationTest, AcceptsOtherLetterCaseAndLanguageCodes) {
    struct Case {
        const char* given;
        const char* current;
    };
    // No case repeats the language before it (English, then German, Portuguese, German, English),
    // so a call that answered true without switching would fail the next check. The current
    // language is reported under its listed name, not as it was given.
    for (const Case c : {Case{"german", "German"}, Case{"PORTUGUESE", "Portuguese"},
                         Case{"de", "German"}, Case{"EN", "English"}}) {
        EXPECT_TRUE(manager.SetCurrentLanguage(c.given)) << c.given;
        EXPECT_EQ(manager.CurrentLanguage(), c.current) << c.given;
    }
}

TEST_F(LocalizationTest, UnknownLanguageKeepsTheCurrentOne) {
    ASSERT_TRUE(manager.SetCurrentLanguage("German"));
    // Created after the switch to German, so only the refusals below are counted.
    WarningCount warnings;
    // "Germanic" starts with a known name and would slip through a comparison of prefixes; the
    // empty text must not select a language either.
    for (const char* unknown : {"Dutch", "", "Germanic", "xx"}) {
        EXPECT_FALSE(manager.SetCurrentLanguage(unknown)) << unknown;
        EXPECT_EQ(manager.CurrentLanguage(), "German") << unknown;
    }
    // One message for each of the four refused names.
    EXPECT_EQ(warnings.count(), 4);
    EXPECT_FALSE(manager.HasLanguage("Dutch"));
}

TEST_F(LocalizationTest, MissingTextsFallBackToTheDefaultLanguage) {
    ASSERT_TRUE(manager.SetCurrentLanguage("German"));
    EXPECT_EQ(manager.GetTranslation("70005"), "Done") << "no German entry";
    ASSERT_TRUE(manager.SetCurrentLanguage("Portuguese"));
    EXPECT_EQ(manager.GetTranslation("70004"), "Next") << "an empty entry counts as missing";
    // TryGetTranslation does not fall back: an empty entry comes back as an empty text and an
    // absent one as nullopt, while GetTranslation treats both as missing.
    EXPECT_EQ(manager.TryGetTranslation("70004", "Portuguese"), std::optional<std::string>(""));
    EXPECT_EQ(manager.TryGetTranslation("70005", "German"), std::nullopt);
}

TEST_F(LocalizationTest, UnknownTermAnswersItsIdAndWarnsOnce) {
    WarningCount warnings;
    EXPECT_EQ(manager.GetTranslation("79999"), "79999");
    EXPECT_EQ(manager.GetTranslation("79999"), "79999");
    // The second lookup of the same id gives the same answer without a second message.
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_FALSE(manager.HasTerm("79999"));
    EXPECT_TRUE(manager.HasTerm("70001"));
}

TEST_F(LocalizationTest, BrokenDocumentsKeepThePreviousData) {
    ASSERT_TRUE(manager.SetCurrentLanguage("German"));
    WarningCount errors;
    // The documents fail at different depths: no content, no JSON, an array at the top, an empty
    // language list, a language without a name, a default that isn't listed, and a term holding a
    // text where an object by language belongs.
    for (const char* broken :
         {"", "not json", "[]", R"({"languages": []})", R"({"languages": [{"code": "en"}]})",
          R"({"languages": [{"name": "English"}], "defaultLanguage": "Klingon"})",
          R"({"languages": [{"name": "English"}], "terms": {"70001": "Level"}})"}) {
        EXPECT_FALSE(manager.LoadFromText(broken)) << broken;
    }
    // Seven documents, one message each.
    EXPECT_EQ(errors.count(), 7);
    // The last document has a valid language list and fails only in its terms. A loader that
    // replaced its data step by step would have lost German by then.
    EXPECT_EQ(manager.CurrentLanguage(), "German");
    EXPECT_EQ(manager.GetTranslation("70004"), "Weiter");
}

TEST_F(LocalizationTest, ReloadWithoutTheCurrentLanguageReturnsToTheDefault) {
    ASSERT_TRUE(manager.SetCurrentLanguage("German"));
    // The default is the second language listed, so a fallback to the first entry would give
    // English and fail. The languages carry no "code" here, which shows that a name is enough.
    ASSERT_TRUE(manager.LoadFromText(
        R"({"languages": [{"name": "English"}, {"name": "Spanish"}], "defaultLanguage": "Spanish",
            "terms": {"70004": {"English": "Next", "Spanish": "Siguiente"}}})"));
    EXPECT_EQ(manager.CurrentLanguage(), "Spanish");
    EXPECT_EQ(manager.GetTranslation("70004"), "Siguiente");
}

// ---- the shipped translations ------------------------------------------------------------

TEST(ShippedTranslations, EveryTermHasATextInEveryLanguage) {
    // These tests don't use the fixture, so they reset the shared manager themselves, before and
    // after.
    LocalizationManager& manager = LocalizationManager::Instance();
    manager.Reset();
    ASSERT_TRUE(manager.LoadFromText(ReadShipped()));
    // Compares the order too, not only the set of names.
    EXPECT_EQ(manager.GetAllLanguages(), kLanguages);
    EXPECT_EQ(manager.DefaultLanguage(), "English");
    for (const std::string& language : kLanguages) {
        ASSERT_TRUE(manager.SetCurrentLanguage(language));
        // The shipped terms checked are 70001 to 70023; a term added after them needs a higher
        // bound here and in the next test.
        for (int n = 1; n <= 23; ++n) {
            // GetTranslation would hide a gap by answering with the English text, so the lookup
            // without fallback is used.
            const auto text = manager.TryGetTranslation(TermId(n), language);
            ASSERT_TRUE(text.has_value()) << language << " " << TermId(n);
            EXPECT_FALSE(text->empty()) << language << " " << TermId(n);
            // No composite-format items: pages format captions with an empty argument list.
            EXPECT_EQ(text->find_first_of("{}"), std::string::npos) << language << " " << *text;
        }
    }
    manager.Reset();
}

TEST(ShippedTranslations, LevelPrefixEndsInASpaceAndOtherCaptionsAreTrimmed) {
    // Parses the file directly, so the spaces are checked as they stand in the document, whatever
    // the manager does with them.
    const nlohmann::json doc = nlohmann::json::parse(ReadShipped());
    for (const std::string& language : kLanguages) {
        for (int n = 1; n <= 23; ++n) {
            const std::string text = doc["terms"][TermId(n)][language].get<std::string>();
            // Term 70001 is the prefix: "Level " followed by 5 reads "Level 5".
            if (n == 1) {
                // The level number follows directly, so the space comes from the text.
                EXPECT_EQ(text.back(), ' ') << language;
                EXPECT_NE(text.front(), ' ') << language;
            } else {
                EXPECT_NE(text.front(), ' ') << language << " " << TermId(n);
                EXPECT_NE(text.back(), ' ') << language << " " << TermId(n);
            }
        }
        // Texts differ between languages except where a word is shared: check the buttons.
        if (language != "English") {
            EXPECT_NE(doc["terms"]["70004"][language], doc["terms"]["70004"]["English"])
                << language;
        }
    }
}

}  // namespace
