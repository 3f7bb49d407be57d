#pragma once
// The one way every JSON document the game, the engine and the runner read is parsed.
//
// A document nesting arrays or objects deeper than kJsonMaxDepth is refused before any tree is
// built: a working file damaged into thousands of nested brackets must read as "not valid"
// (and take the path any invalid file takes), never overflow the stack while it is parsed,
// copied, compared or written out again. Our deepest file nests 16 levels.

#include <cstddef>
#include <istream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr std::size_t kJsonMaxDepth = 100;

// Whether the arrays and objects of `text` nest at most `maxDepth` deep. Brackets inside
// strings do not count; the text need not be valid JSON (the parser judges that).
bool JsonDepthWithin(std::string_view text, std::size_t maxDepth = kJsonMaxDepth);

// Parses a whole document; a discarded value (is_discarded()) when the text is not valid JSON
// or nests deeper than kJsonMaxDepth. Never throws.
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::string_view text) {
    if (!JsonDepthWithin(text)) {
        return BasicJson(BasicJson::value_t::discarded);
    }
    return BasicJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// The same for a whole stream (a file being read).
template <class BasicJson = nlohmann::json>
BasicJson ParseJson(std::istream& in) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseJson<BasicJson>(text);
}

}  // namespace engine
