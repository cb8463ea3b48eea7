/*
 * Checks the conversions between UTF-8 and UTF-16, the fixed-size text fields and the cutting of
 * text to a buffer, with characters of one to four bytes.
 */
#include <gtest/gtest.h>

#include "core/TextUtil.h"

TEST(TextUtil, Utf16RoundTripsAndFixedFields) {
    const std::string text = "Profil \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x8E\xAE";  // é, 中, 🎮
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // Seven units for "Profil ", one each for the two letters and the two spaces between, and a
    // surrogate pair for the last character: 13.
    EXPECT_EQ(Utf8ToUtf16(text).size(), 13u);

    std::array<uint8_t, 40> field{};
    // The filler shows that the terminator in bytes 38 and 39 is really written; 40 bytes hold 19
    // units and that terminator.
    field.fill(0xEE);
    WriteUtf16Field(field, "A profile name that is far too long");
    EXPECT_EQ(ReadUtf16Field(field), "A profile name that");  // 19 characters
    EXPECT_EQ(field[38], 0);
    EXPECT_EQ(field[39], 0);
}

TEST(TextUtil, CutNeverSplitsACharacter) {
    // The size counts UTF-16 units including the terminator, so 3 leaves room for two.
    EXPECT_EQ(CutToBuffer("abc", 3), "ab");
    EXPECT_EQ(CutToBuffer("abc", 0), "");
    EXPECT_EQ(CutToBuffer("a\xF0\x9F\x8E\xAE", 3), "a");  // the pair needs two units
    EXPECT_EQ(CutToBuffer("a\xF0\x9F\x8E\xAE", 4), "a\xF0\x9F\x8E\xAE");
}

TEST(TextUtil, InvalidUtf8IsKeptAsLatin1) {
    // Neither byte starts a valid sequence: E9 is followed by a plain letter and C3 by the end of
    // the text.
    EXPECT_EQ(Utf8ToUtf16("\xE9t\xC3"), (std::u16string{u'\u00E9', u't', u'\u00C3'}));
}
