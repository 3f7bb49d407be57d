/*
 * Turns a JSON translation document into per-term text tables and answers lookups from them. Most
 * public calls first go through EnsureLoaded, which tries the packaged file when no load has been
 * attempted. Loading builds the new data in locals and swaps it into the members once the whole
 * document has passed its checks. Language names resolved by FindLanguageName serve as the keys of
 * the inner text maps, so the current and default languages are held as names and not as codes.
 */
#include "sdk/localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/CaseInsensitive.h"
#include "engine/core/JsonText.h"
#include "engine/platform/Debug.h"
#include "engine/resources/Resources.h"

namespace localization {
namespace {

using engine::EqualsIgnoreCase;

constexpr std::string_view kTag = "[Localization] ";

}  // namespace

LocalizationManager& LocalizationManager::Instance() {
    static LocalizationManager instance;
    return instance;
}

bool LocalizationManager::LoadFromText(std::string_view jsonText) {
    // Set before parsing, so a failed explicit load also stops EnsureLoaded from trying the
    // packaged file later.
    m_loadAttempted = true;
    const nlohmann::json doc = engine::ParseJson(jsonText);
    auto fail = [](const std::string& why) {
        engine::Debug::LogError(std::string(kTag) + "translations not loaded: " + why);
        return false;
    };
    if (doc.is_discarded() || !doc.is_object()) {
        return fail("the text is not a JSON object");
    }
    const auto languages = doc.find("languages");
    if (languages == doc.end() || !languages->is_array() || languages->empty()) {
        return fail("\"languages\" must be a non-empty list");
    }
    std::vector<Language> newLanguages;
    for (const auto& entry : *languages) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            return fail("every language needs a \"name\"");
        }
        // The code is optional. An empty one is skipped by FindLanguageName, so such a language is
        // reachable by name only.
        Language language{entry["name"].get<std::string>(), ""};
        if (entry.contains("code") && entry["code"].is_string()) {
            language.code = entry["code"].get<std::string>();
        }
        newLanguages.push_back(std::move(language));
    }
    // Without "defaultLanguage" the first listed language is the default. When given, it must
    // equal a declared name exactly, letter case included; a code is refused.
    std::string newDefault = newLanguages.front().name;
    if (const auto it = doc.find("defaultLanguage"); it != doc.end()) {
        if (!it->is_string() ||
            std::none_of(newLanguages.begin(), newLanguages.end(),
                         [&](const Language& l) { return l.name == it->get<std::string>(); })) {
            return fail("\"defaultLanguage\" must name one of the languages");
        }
        newDefault = it->get<std::string>();
    }
    decltype(m_terms) newTerms;
    if (const auto terms = doc.find("terms"); terms != doc.end()) {
        if (!terms->is_object()) {
            return fail("\"terms\" must be an object");
        }
        for (const auto& [term, texts] : terms->items()) {
            if (!texts.is_object()) {
                return fail("term \"" + term + "\" must map language names to texts");
            }
            // Creates the entry even if no text follows, so a term with no usable texts still
            // counts as known: HasTerm is true and GetTranslation gives an empty string, not the
            // id.
            auto& byLanguage = newTerms[term];
            for (const Language& language : newLanguages) {
                const auto text = texts.find(language.name);
                if (text != texts.end() && text->is_string()) {
                    byLanguage[language.name] = text->get<std::string>();
                }
            }
        }
    }
    // No failure return lies beyond this point, so a rejected document leaves the members below
    // untouched. Clearing the warned terms lets a term still absent from the new data warn again.
    m_languages = std::move(newLanguages);
    m_defaultLanguage = std::move(newDefault);
    m_terms = std::move(newTerms);
    m_warnedTerms.clear();
    m_loaded = true;
    // On the first load the current language is empty, which is never found, so the default takes
    // over. On a reload a choice that still resolves is kept.
    if (!FindLanguageName(m_currentLanguage)) {
        m_currentLanguage = m_defaultLanguage;
    }
    return true;
}

bool LocalizationManager::LoadFromResources(const std::string& path) {
    m_loadAttempted = true;
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogError(std::string(kTag) + "no translations at " + path);
        return false;
    }
    return LoadFromText(*text);
}

void LocalizationManager::EnsureLoaded() {
    // One attempt only: after a failure, lookups run on empty tables instead of reading the file
    // and logging an error on every call.
    if (!m_loaded && !m_loadAttempted) {
        LoadFromResources();
    }
}

// Each pass covers all languages before the next begins, so an exact name beats a name in other
// letter case, and any name beats a code. With name "Portuguese" and code "pt", "PT" fails both
// name passes and returns "Portuguese".
std::optional<std::string> LocalizationManager::FindLanguageName(
    std::string_view nameOrCode) const {
    if (nameOrCode.empty()) {
        return std::nullopt;
    }
    for (const Language& l : m_languages) {
        if (l.name == nameOrCode) {
            return l.name;
        }
    }
    for (const Language& l : m_languages) {
        if (EqualsIgnoreCase(l.name, nameOrCode)) {
            return l.name;
        }
    }
    for (const Language& l : m_languages) {
        if (!l.code.empty() && EqualsIgnoreCase(l.code, nameOrCode)) {
            return l.name;
        }
    }
    return std::nullopt;
}

bool LocalizationManager::SetCurrentLanguage(std::string_view languageName) {
    EnsureLoaded();
    if (const auto name = FindLanguageName(languageName)) {
        // Stores the declared spelling rather than the caller's, because the text lookup in
        // GetTranslation is case-sensitive.
        m_currentLanguage = *name;
        return true;
    }
    engine::Debug::LogWarning(std::string(kTag) + "unknown language \"" +
                              std::string(languageName) + "\", keeping \"" + m_currentLanguage +
                              "\"");
    return false;
}

const std::string& LocalizationManager::CurrentLanguage() {
    EnsureLoaded();
    return m_currentLanguage;
}

const std::string& LocalizationManager::DefaultLanguage() {
    EnsureLoaded();
    return m_defaultLanguage;
}

std::vector<std::string> LocalizationManager::GetAllLanguages() {
    EnsureLoaded();
    std::vector<std::string> names;
    for (const Language& l : m_languages) {
        names.push_back(l.name);
    }
    return names;
}

bool LocalizationManager::HasLanguage(std::string_view languageName) {
    EnsureLoaded();
    // Uses the same matching as SetCurrentLanguage, so a code or another letter case also counts.
    return FindLanguageName(languageName).has_value();
}

bool LocalizationManager::HasTerm(std::string_view term) {
    EnsureLoaded();
    return m_terms.find(term) != m_terms.end();
}

std::optional<std::string> LocalizationManager::TryGetTranslation(std::string_view term,
                                                                  std::string_view languageName) {
    EnsureLoaded();
    const auto byTerm = m_terms.find(term);
    if (byTerm == m_terms.end()) {
        return std::nullopt;
    }
    // Needs the exact declared name; codes and other letter cases give no result. A stored empty
    // text is returned as an empty string, distinct from none.
    const auto text = byTerm->second.find(languageName);
    if (text == byTerm->second.end()) {
        return std::nullopt;
    }
    return text->second;
}

std::string LocalizationManager::GetTranslation(std::string_view term) {
    EnsureLoaded();
    const auto byTerm = m_terms.find(term);
    if (byTerm == m_terms.end()) {
        // The insert reports true only for a term not yet in the set, which limits the warning to
        // one per term until the next successful load or Reset.
        if (m_warnedTerms.insert(std::string(term)).second) {
            engine::Debug::LogWarning(std::string(kTag) + "no term \"" + std::string(term) + "\"");
        }
        return std::string(term);
    }
    // Tries the current language, then the default. If "play" is "" in the current language and
    // "Play" in the default, the empty text is passed over and "Play" is returned.
    for (const std::string* language : {&m_currentLanguage, &m_defaultLanguage}) {
        const auto text = byTerm->second.find(*language);
        if (text != byTerm->second.end() && !text->second.empty()) {
            return text->second;
        }
    }
    return {};
}

// Assigning a fresh object also clears the load-attempted flag, so the next call through
// EnsureLoaded reads the packaged file again.
void LocalizationManager::Reset() {
    *this = LocalizationManager();
}

}  // namespace localization
