#pragma once
// Case-insensitive text for names, keys, schemes and headers: the ASCII letters A-Z fold to
// a-z; every other byte (UTF-8 sequences included) stays as it is, whatever the C locale.

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII letters made lower case.
inline std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

// The two texts are equal when ASCII letters are compared without case.
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

}  // namespace engine
