// The text helpers the whole code shares: UTF-8 decoding with one U+FFFD per bad byte, encoding
// of values that are no code point, UTF-16 for ordinal ordering, the shape of one sequence, and
// case folding that touches ASCII letters only.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CaseInsensitive.h"
#include "engine/core/Utf8.h"

namespace {

// The byte strings are built from plain literals, which end at the first zero byte, so a case
// holding an embedded NUL would be cut short.
struct DecodeCase {
    const char* what;
    std::string bytes;
    std::u32string chars;
};

TEST(Utf8, DecodesWellFormedTextAndOneReplacementPerBadByte) {
    // Replacements count bytes, not sequences: E3 81 at the end gives two U+FFFD, and the encoded
    // surrogate ED A0 80 gives three.
    const DecodeCase cases[] = {
        {"ASCII", "az", U"az"},
        {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x8D\x8B", U"é\u3042\U0001F34B"},
        {"a lone continuation byte", "a\x80z", U"a\uFFFDz"},
        {"a bad lead", "\xFF", U"\uFFFD"},
        {"a cut sequence at the end", "a\xE3\x81", U"a\uFFFD\uFFFD"},
        {"a cut sequence before ASCII", "\xC3z", U"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"nothing", "", U""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.chars);
    }
}

TEST(Utf8, EncodesCodePointsAndReplacesWhatIsNoCodePoint) {
    EXPECT_EQ(engine::EncodeUtf8(U"é\u3042\U0001F34B"), "\xC3\xA9\xE3\x81\x82\xF0\x9F\x8D\x8B");
    // The expected literal is split because a hex escape takes in every hex digit after it, so
    // \xBDa would read as one escape.
    EXPECT_EQ(engine::EncodeUtf8(std::u32string{0xD800, U'a', 0x110000}),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD");
    // Only well-formed text survives this round trip; a bad byte would come back as the three
    // bytes of U+FFFD.
    const std::string text = "Уровень レベル 🍋";
    EXPECT_EQ(engine::EncodeUtf8(engine::DecodeUtf8(text)), text);
}

TEST(Utf8, Utf16SplitsAstralCharactersIntoSurrogatePairs) {
    // U+1F34B less 0x10000 is 0xF34B: its upper bits 0x3C give 0xD83C, its low ten bits 0x34B give
    // 0xDF4B.
    EXPECT_EQ(engine::Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x8D\x8B"),
              (std::u16string{u'a', 0xE9, 0xD83C, 0xDF4B}));
    EXPECT_EQ(engine::Utf8ToUtf16("\xFFz"), (std::u16string{0xFFFD, u'z'}));
    // Ordinal UTF-16 order puts a surrogate pair below U+FFFD, unlike the order of code points.
    EXPECT_LT(engine::Utf8ToUtf16("\xF0\x9F\x8D\x8B"), engine::Utf8ToUtf16("\xEF\xBC\xA1"));
}

TEST(Utf8, SequenceLengthFollowsTheLeadByte) {
    // Zero marks a byte that cannot lead. A length alone does not make a sequence valid: 0xF7
    // gives 4, though no code point starts with it.
    const std::pair<std::uint8_t, std::size_t> cases[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC2, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 0}, {0xFF, 0},
    };
    for (const auto& [lead, length] : cases) {
        // The cast makes a failure print the byte as a number rather than a character.
        EXPECT_EQ(engine::Utf8SequenceLength(lead), length) << int(lead);
    }
    EXPECT_TRUE(engine::IsUtf8Continuation(0x80));
    EXPECT_TRUE(engine::IsUtf8Continuation(0xBF));
    EXPECT_FALSE(engine::IsUtf8Continuation(0x7F));
    EXPECT_FALSE(engine::IsUtf8Continuation(0xC0));
}

TEST(CaseInsensitive, FoldsAsciiLettersOnly) {
    EXPECT_EQ(engine::Lower("HTTPS://Tintora.Example/ÄÖ"), "https://tintora.example/ÄÖ");
    EXPECT_TRUE(engine::EqualsIgnoreCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(engine::EqualsIgnoreCase("Ä", "ä")) << "UTF-8 bytes are compared as they are";
    EXPECT_FALSE(engine::EqualsIgnoreCase("abc", "abcd"));
    // These two differ by 0x20, just as A and a do, so folding that bit without a letter check
    // would match them.
    EXPECT_FALSE(engine::EqualsIgnoreCase("[", "{")) << "only letters fold";
    EXPECT_TRUE(engine::EqualsIgnoreCase("", ""));
}

}  // namespace
