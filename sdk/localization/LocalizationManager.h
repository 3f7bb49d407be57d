#pragma once

// The localisation package: the game sets the current language by name and asks for the
// translation of a term id. The translations are data ("Localization/Translations.json"
// among the packaged resources): a list of languages (name and code), a default language
// and, per term id, one text per language name.
//
// Fallbacks, so that a text is never left blank by a data gap:
// - SetCurrentLanguage accepts the exact language name, then the name in any letter case,
//   then the language code ("pt"). An unknown language logs a warning, returns false and
//   keeps the current language.
// - A term whose text is missing or empty in the current language answers the default
//   language's text (empty only when that is missing too); a term that is not in the data
//   at all answers the term id itself (with one warning per term), so the gap shows on
//   screen instead of an empty label.
// - Keys of a term other than the declared language names (such as "use", a note on where
//   the text appears) are ignored.
// - Before any data is loaded the manager loads the packaged file on first use; when that
//   fails it keeps working with no terms (every term answers its id).

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace localization {

class LocalizationManager {
  public:
    static constexpr const char* cfg_ResourcePath = "Localization/Translations";

    static LocalizationManager& Instance();

    // Replaces the translations with the ones in a JSON text. False, with an error line and
    // the previous data kept, when the text is not a valid translation document.
    bool LoadFromText(std::string_view jsonText);
    // Loads the packaged translations (the path without extension, from the resource root).
    bool LoadFromResources(const std::string& path = cfg_ResourcePath);
    bool IsLoaded() const { return m_loaded; }

    bool SetCurrentLanguage(std::string_view languageName);
    const std::string& CurrentLanguage();
    const std::string& DefaultLanguage();
    std::vector<std::string> GetAllLanguages();
    bool HasLanguage(std::string_view languageName);

    // The text of a term in the current language, with the fallbacks above.
    std::string GetTranslation(std::string_view term);
    // The text of a term in one language exactly as stored, without fallback.
    std::optional<std::string> TryGetTranslation(std::string_view term,
                                                 std::string_view languageName);
    bool HasTerm(std::string_view term);

    // Back to the state before the first use (no data, no language).
    void Reset();

  private:
    struct Language {
        std::string name;
        std::string code;
    };

    void EnsureLoaded();
    std::optional<std::string> FindLanguageName(std::string_view nameOrCode) const;

    bool m_loaded = false;
    bool m_loadAttempted = false;
    std::vector<Language> m_languages;
    std::string m_defaultLanguage;
    std::string m_currentLanguage;
    // term id -> language name -> text
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_terms;
    std::set<std::string, std::less<>> m_warnedTerms;
};

}  // namespace localization
