#pragma once
// UTF-8 for the whole code, over utfcpp (Debian's libutfcpp-dev): decoding with one U+FFFD for
// each byte that does not start a well-formed sequence (a bad lead, a cut or overlong
// sequence, a surrogate, a value past U+10FFFF), encoding with U+FFFD for a value that is no
// code point, UTF-16 for ordinal ordering, and the shape of one sequence for readers that take
// a character at a time.

#include <utf8cpp/utf8.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace engine {

// The code points of `text`.
inline std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const char* it = text.data();
    const char* const end = it + text.size();
    while (it != end) {
        const char* const bad = ::utf8::find_invalid(it, end);
        while (it != bad) {
            out.push_back(static_cast<char32_t>(::utf8::unchecked::next(it)));
        }
        if (bad != end) {
            out.push_back(U'\uFFFD');
            ++it;
        }
    }
    return out;
}

// `chars` as UTF-8.
inline std::string EncodeUtf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = U'\uFFFD';
        }
        ::utf8::unchecked::append(static_cast<std::uint32_t>(c), std::back_inserter(out));
    }
    return out;
}

// The UTF-16 code units of `text`, decoded as DecodeUtf8 does.
inline std::u16string Utf8ToUtf16(std::string_view text) {
    const std::string valid = EncodeUtf8(DecodeUtf8(text));
    std::u16string out;
    out.reserve(valid.size());
    ::utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

// The length of the sequence a lead byte starts (1 to 4), 0 when the byte starts none.
constexpr std::size_t Utf8SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        return 2;
    }
    if ((lead >> 4) == 0xE) {
        return 3;
    }
    if ((lead >> 3) == 0x1E) {
        return 4;
    }
    return 0;
}

// A byte that continues a sequence (10xxxxxx).
constexpr bool IsUtf8Continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace engine
