/*
 * Checks how XmlDocument turns raw bytes into text: which encoding it settles on, and what becomes
 * of bytes that do not fit it. Most tests hand a byte string to LoadBytes and compare the root
 * element's text, converted back to UTF-8, and some also look at ReadFlags, which is filled by the
 * load. The helpers below LoadBytes are tested directly as well: the lookup of encoding names, the
 * search for a declaration, the UTF-8 decoder and the code page converter. The fallback code page
 * comes from an environment variable, so a test that changes it does so within a scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "XmlTestHelpers.h"
#include "platform/CodePage.h"
#include "text/XmlDocument.h"
#include "text/XmlEncoding.h"

using xmltest::RootText;
using xmltest::RootTextOf;
using xmltest::Utf16Bytes;

namespace {

// Holds UTF-8 sequences of one, two, three and four bytes and one entity. The last character lies
// beyond U+FFFF, so its UTF-16 twins carry the surrogate pair D83C DFAE.
const std::string kSample = "<r>Caf\xC3\xA9 \xE4\xB8\xAD &amp; \xF0\x9F\x8E\xAE</r>";  // é, 中, 🎮
// The same text after parsing: the entity has become a plain ampersand and the inner spaces are
// kept.
const std::string kSampleText = "Caf\xC3\xA9 \xE4\xB8\xAD & \xF0\x9F\x8E\xAE";

// The content goes in byte for byte, without conversion to the named encoding. That lets a test
// pair a name with bytes that contradict it.
std::string Declared(std::string_view name, std::string_view content) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\"?>\n<r>" +
           std::string(content) + "</r>";
}

// Sets VORLYN_ANSI_CODEPAGE for one scope.
class AnsiCodePageSetting {
public:
    // The last argument makes setenv replace a value that is already there. The variable belongs
    // to the whole process, so the setting reaches each read made during the scope.
    explicit AnsiCodePageSetting(const char* value) { setenv("VORLYN_ANSI_CODEPAGE", value, 1); }
    // Runs even if a check in the scope fails, so that later tests do not read with this code
    // page.
    ~AnsiCodePageSetting() { unsetenv("VORLYN_ANSI_CODEPAGE"); }
};

}  // namespace

// Each row is loaded into a fresh document, and both the detected encoding and the text must
// match. The unmarked UTF-16 rows have neither a mark nor a declaration; they start with '<' as 3C
// 00 (little endian) or 00 3C (big endian).
TEST(XmlEncoding, ByteOrderMarksAndUtf16TwinsReadLikeUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        XmlEncoding encoding;
        bool mark;
    };
    const Case cases[] = {
        {"UTF-8 without mark or declaration", kSample, XmlEncoding::Utf8, false},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + kSample, XmlEncoding::Utf8, true},
        {"UTF-16LE with mark", Utf16Bytes(kSample, false, true), XmlEncoding::Utf16Le, true},
        {"UTF-16BE with mark", Utf16Bytes(kSample, true, true), XmlEncoding::Utf16Be, true},
        {"UTF-16LE without mark", Utf16Bytes(kSample, false, false), XmlEncoding::Utf16Le, false},
        {"UTF-16BE without mark", Utf16Bytes(kSample, true, false), XmlEncoding::Utf16Be, false},
        // The mark wins over a declaration that says otherwise.
        {"mark and a wrong declaration", "\xEF\xBB\xBF" + Declared("windows-1252", "Caf\xC3\xA9"),
         XmlEncoding::Utf8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument document;
        document.LoadBytes(c.bytes);
        EXPECT_EQ(document.ReadFlags().encoding, c.encoding);
        EXPECT_EQ(document.ReadFlags().byteOrderMark, c.mark);
        // Only the last row contains this name. Its bytes C3 A9 must read as one é; if the
        // declaration were obeyed they would become two characters, Ã and ©.
        const std::string expected =
            c.bytes.find("windows-1252") != std::string::npos ? "Caf\xC3\xA9" : kSampleText;
        EXPECT_EQ(RootText(document), expected);
    }
}

// The declaration is plain ASCII in all rows, so it can be read before the encoding of the content
// is known.
TEST(XmlEncoding, DeclaredLegacyEncodingsAreConverted) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // Each row gives the content in the named encoding and the UTF-8 it must become. In
    // windows-1252, 80 is U+20AC and E9 is U+00E9, hence E2 82 AC C3 A9. The gb18030 row mixes a
    // four-byte sequence (81 30 81 30 for U+0080) with a two-byte one (A2 E3 for the euro sign).
    const Case cases[] = {
        {"gb2312", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"GBK", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"gb18030", "\x81\x30\x81\x30\xA2\xE3", "\xC2\x80\xE2\x82\xAC"},
        {"big5", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"euc-kr", "\xC7\xD1\xB1\xB9", "\xED\x95\x9C\xEA\xB5\xAD"},
        {"windows-1250", "\xB3\x9C", "\xC5\x82\xC5\x9B"},
        {"windows-1251", "\xC6\xE6", "\xD0\x96\xD0\xB6"},
        {"windows-1252", "\x80\xE9", "\xE2\x82\xAC\xC3\xA9"},
        {"windows-1253", "\xD9\xF9", "\xCE\xA9\xCF\x89"},
        {"windows-1254", "\xF0\xFE", "\xC4\x9F\xC5\x9F"},
        {"windows-1255", "\xF9\xEC", "\xD7\xA9\xD7\x9C"},
        {"windows-1256", "\xDA\xD1", "\xD8\xB9\xD8\xB1"},
        {"windows-1257", "\xE0\xEB", "\xC4\x85\xC4\x97"},
        {"windows-1258", "\xF5\xFD", "\xC6\xA1\xC6\xB0"},
        {"iso-8859-1", "\xE9\xFC", "\xC3\xA9\xC3\xBC"},
        {"ISO-8859-2", "\xB3\xB6", "\xC5\x82\xC5\x9B"},
        {"iso-8859-5", "\xB6\xD6", "\xD0\x96\xD0\xB6"},
        {"iso-8859-7", "\xD9\xF9", "\xCE\xA9\xCF\x89"},
        {"iso-8859-15", "\xA4\xBD", "\xE2\x82\xAC\xC5\x93"},
        {"koi8-r", "\xF6\xD6", "\xD0\x96\xD0\xB6"},
        {"utf-8", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        {"cp1251", "\xC6", "\xD0\x96"},
        {"1251", "\xC6", "\xD0\x96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document;
        document.LoadBytes(Declared(c.name, c.bytes));
        EXPECT_EQ(RootText(document), c.utf8);
        EXPECT_FALSE(document.ReadFlags().byteOrderMark);
    }
}

// A result of 0 means that the name is unknown.
TEST(XmlEncoding, EncodingNamesIgnoreCaseAndKnowCodePages) {
    struct Case {
        const char* name;
        unsigned codePage;
    };
    // Surrounding spaces are ignored, but the rest of the name must match as a whole: " utf8 "
    // gives 65001 and "utf-8x" gives 0. A bare number or a number after a prefix counts only if it
    // is a known code page, so "1252" is accepted while "12345" and "windows-99999" give 0.
    const Case cases[] = {
        {"utf-8", 65001},
        {"UTF-8", 65001},
        {" utf8 ", 65001},
        {"utf-16", 1200},
        {"UTF-16BE", 1201},
        {"GB2312", 936},
        {"gbk", 936},
        {"GB18030", 54936},
        {"Big5", 950},
        {"shift_jis", 932},
        {"SJIS", 932},
        {"euc-kr", 949},
        {"windows-1252", 1252},
        {"Windows-1250", 1250},
        {"cp1258", 1258},
        {"x-cp1251", 1251},
        {"1252", 1252},
        {"65001", 65001},
        {"iso-8859-1", 28591},
        {"ISO-8859-15", 28605},
        {"latin1", 28591},
        {"koi8-r", 20866},
        {"us-ascii", 20127},
        {"ibm866", 866},
        {"", 0},
        {"klingon", 0},
        {"windows-99999", 0},
        {"12345", 0},
        {"utf-8x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CodePageFromEncodingName(c.name), c.codePage) << c.name;
}

// The name comes back as it is spelled in the head, without a change of case, and an empty result
// means that none was found.
TEST(XmlEncoding, DeclarationsAreFoundInXmlAndHtmlHeads) {
    struct Case {
        const char* head;
        const char* encoding;
    };
    // Quotes may be double, single or absent, and spaces may surround the equals sign. In HTML a
    // meta element without a charset is passed over, so the search goes on to the next one.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?><a/>", "GB2312"},
        {"<?xml version='1.0' encoding='big5' standalone='yes'?>", "big5"},
        {"<?XML VERSION=\"1.0\" ENCODING = \"koi8-r\" ?>", "koi8-r"},
        {"<?xml version=\"1.0\" encoding=shift_jis?>", "shift_jis"},
        {"<?xml version=\"1.0\"?><a encoding=\"gbk\"/>", ""},  // only the declaration counts
        {"<html><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=windows-1251\"></head>",
         "windows-1251"},
        {"<HTML><HEAD><META CHARSET=\"euc-kr\"></HEAD>", "euc-kr"},
        {"<html><meta name=\"x\"><meta charset=utf-8>", "utf-8"},
        {"<?xml version=\"1.0\" encoding=\"", ""},  // cut off
        {"<a>no declaration</a>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDeclaredEncoding(c.head), c.encoding) << c.head;
}

TEST(XmlEncoding, UndeclaredLegacyTextReadsInTheAnsiCodePage) {
    // Valid UTF-8 needs no declaration; bytes that are not UTF-8 are windows-1252 by default.
    EXPECT_EQ(RootTextOf("<r>caf\xC3\xA9</r>"), "caf\xC3\xA9");
    XmlDocument document;
    // E9 announces a three-byte UTF-8 sequence, but a space follows, so the text is not UTF-8. It
    // is then read in windows-1252 as a whole, where 80 is the euro sign.
    document.LoadBytes("<r>caf\xE9 \x80</r>");
    EXPECT_EQ(RootText(document), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(document.ReadFlags().encoding, XmlEncoding::CodePage);
    EXPECT_EQ(document.ReadFlags().codePage, 1252u);
    // Text that does not start with '<' is tested the same way.
    EXPECT_EQ(RootTextOf("  \xEF\xBB <r>\xE9</r>").size(), 2u);

    {
        // The variable must be set before the load, because the code page is chosen while the
        // bytes are read. C6 is U+0416 in windows-1251, which is D0 96 in UTF-8.
        AnsiCodePageSetting setting("1251");
        EXPECT_EQ(platform::AnsiCodePage(), 1251u);
        EXPECT_EQ(RootTextOf("<r>\xC6</r>"), "\xD0\x96");
    }
    {
        // A value that is no number falls back to 1252, the same as with no setting.
        AnsiCodePageSetting setting("nonsense");
        EXPECT_EQ(platform::AnsiCodePage(), 1252u);
    }
}

TEST(XmlEncoding, WrongDeclarationsNeverBreakTheRead) {
    // A 16-bit encoding declared in 8-bit text cannot be true: the text is tested as undeclared.
    EXPECT_EQ(RootTextOf(Declared("UTF-16", "caf\xC3\xA9")), "caf\xC3\xA9");
    // The same wrong name with a byte that is not UTF-8: the test for undeclared text then ends in
    // the ANSI code page.
    EXPECT_EQ(RootTextOf(Declared("utf-16", "caf\xE9")), "caf\xC3\xA9");
    // Declared UTF-8 with bytes that are not: each bad sequence becomes U+FFFD.
    EXPECT_EQ(RootTextOf(Declared("utf-8", "a\xE9z")), "a\xEF\xBF\xBDz");
    // An unknown name counts as no declaration.
    EXPECT_EQ(RootTextOf(Declared("x-unknown", "\xC3\xA9")), "\xC3\xA9");
    // Declared Shift_JIS but GB2312 bytes: another text, but a complete document.
    XmlDocument document;
    document.LoadBytes(Declared("shift_jis", "\xD6\xD0\xCE\xC4\xFF"));
    // An empty document already counts one element, so two means that the root was read in spite
    // of the wrong bytes.
    EXPECT_EQ(document.Elements().size(), 2u);
    // A declaration after the first 1024 bytes is not seen.
    const std::string late =
        std::string(1100, ' ') + "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r>\xC6</r>";
    // The 1100 spaces push the declaration out of reach. C6 is then U+00C6, or C3 86 in UTF-8; had
    // windows-1251 been seen, the result would be D0 96.
    EXPECT_EQ(RootTextOf(late), "\xC3\x86");  // windows-1252, not Cyrillic
}

TEST(XmlEncoding, NulUnitsAreDroppedEverywhere) {
    // The length is passed because the literal contains NULs; without it the string would end
    // after "<r>a".
    EXPECT_EQ(RootTextOf(std::string("<r>a\0b\0\0c</r>\0", 14)), "abc");
    // UTF-16LE without a mark, with a zero unit between x and y. Dropping single zero bytes is not
    // the point here: the whole unit must vanish.
    EXPECT_EQ(RootTextOf(std::string("<\0r\0>\0x\0", 8) + std::string("\0\0y\0<\0/\0r\0>\0", 12)),
              "xy");
    // The second piece is made without a mark, since a mark in the middle of the text would count
    // as a character.
    EXPECT_EQ(RootTextOf(Utf16Bytes("<r>a", true, true) + std::string("\0\0", 2) +
                         Utf16Bytes("b</r>", true, false)),
              "ab");
    // An odd last byte of UTF-16 text is ignored.
    EXPECT_EQ(RootTextOf(Utf16Bytes("<r>ok</r>", false, true) + "\x41"), "ok");
}

TEST(XmlEncoding, EmptyAndTinyFilesGiveEmptyDocuments) {
    // The inputs are nothing at all, a mark with no text after it, half a mark, an unfinished tag
    // and a single NUL. The last needs its length, or the view would be empty.
    for (std::string_view bytes :
         {std::string_view(""), std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"),
          std::string_view("\xFE"), std::string_view("<"), std::string_view("\0", 1)}) {
        XmlDocument document;
        document.LoadBytes(bytes);
        // One element exists even without content, so callers can search from it and simply find
        // nothing.
        EXPECT_EQ(document.Elements().size(), 1u);
        document.ResetPos();
        EXPECT_FALSE(document.FindNextElement());
        EXPECT_FALSE(document.FindChildElement(u"config"));
    }
}

// The return value says whether the input was valid throughout; the output is complete in both
// cases.
TEST(XmlEncoding, Utf8DecoderReplacesEveryBadSequence) {
    struct Case {
        std::string bytes;
        std::u16string expected;
        bool valid;
    };
    // A cut-off sequence whose bytes were right so far counts as one error: E4 B8 gives one
    // U+FFFD. If the second byte is not allowed after the first, each byte is replaced by itself:
    // 80 may not follow E0, so E0 80 AF gives three.
    const Case cases[] = {
        {"abc", u"abc", true},
        {"\xC3\xA9", u"\u00E9", true},
        {"\xF0\x9F\x8E\xAE", u"\U0001F3AE", true},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        {"\xC0\x80", u"\uFFFD\uFFFD", false},                      // overlong NUL
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},            // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},            // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // beyond U+10FFFF
        {"\xE4\xB8", u"\uFFFD", false},                            // cut off at the end
        {"\xE4\xB8x", u"\uFFFDx", false},                          // cut off before ASCII
        {"\x80\xBF", u"\uFFFD\uFFFD", false},                      // stray continuation bytes
        {"\xFF", u"\uFFFD", false},
    };
    for (const Case& c : cases) {
        // A new string for each row, so the comparison does not depend on what an earlier row left
        // behind.
        std::u16string out;
        EXPECT_EQ(DecodeUtf8(c.bytes, out), c.valid);
        EXPECT_EQ(out, c.expected);
    }
}

// Unlike the UTF-8 decoder, the converter returns true even when it had to replace bytes; false is
// for a code page it does not support.
TEST(XmlEncoding, CodePageConverterReplacesWhatItCannotMap) {
    // Shared by all the calls below, so the checks also require that each call replaces the
    // earlier content and does not append to it.
    std::u16string out;
    EXPECT_TRUE(platform::CodePageToUtf16("a\x81z", 1252, out));  // 0x81 is unassigned
    EXPECT_EQ(out, u"a\uFFFDz");
    // 93 FA is U+65E5; the last 93 is a lead byte with nothing after it and becomes one U+FFFD.
    EXPECT_TRUE(platform::CodePageToUtf16("\x93\xFA\x93", 932, out));  // a cut-off pair
    EXPECT_EQ(out, u"\u65E5\uFFFD");
    EXPECT_TRUE(platform::CodePageToUtf16("", 936, out));
    EXPECT_EQ(out, u"");
    EXPECT_FALSE(platform::CodePageToUtf16("abc", 12345, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(platform::IsCodePageSupported(12345));
    for (unsigned cp : {936u, 54936u, 950u, 932u, 949u, 1250u, 1258u, 28591u, 28605u, 20866u})
        EXPECT_TRUE(platform::IsCodePageSupported(cp)) << cp;
    // Longer than the converter's buffer: nothing is lost at the seams.
    const std::string big(200000, '\xE9');
    // Each byte gives exactly one unit here, so a lost or doubled character would show in the
    // length.
    EXPECT_TRUE(platform::CodePageToUtf16(big, 1252, out));
    EXPECT_EQ(out, std::u16string(200000, u'\u00E9'));
}
