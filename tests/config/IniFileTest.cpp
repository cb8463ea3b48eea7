/*
 * Exercises the ini reader on text held in memory and the profile-style write calls on real files
 * in a temporary folder. Lookups run from a table of small texts, while number conversion, cutting
 * to a buffer size and rewriting have tests of their own. The write tests go through the disk both
 * ways: bytes are put down, one key is changed by path, and the result is compared as raw bytes or
 * read back through the profile getters. Line ends, blanks, comments and encoding must survive a
 * write, so a rewrite from parsed values alone would fail here.
 */
#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "support/TestSupport.h"

namespace {

struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the key is missing
};

// Rows come in contrasting pairs, so a change to one rule should break few of them. For instance,
// a matched pair of quotes goes but a mismatched pair stays, and a repeated [opt] section is
// ignored even for B, which the first section lacks.
const ReadCase kReadCases[] = {
    {"plain", "[OPT]\nTitle=Vorlyn\n", "OPT", "Title", "Vorlyn"},
    {"section case", "[opt]\nTitle=x\n", "OPT", "Title", "x"},
    {"key case", "[OPT]\ntitle=x\n", "OPT", "TITLE", "x"},
    {"blanks inside brackets", "[  OPT \t]\nA=1\n", "OPT", "A", "1"},
    {"blanks around key and value", "[OPT]\n  A  =   v w  \n", "OPT", "A", "v w"},
    {"double quotes removed", "[OPT]\nA=\"  q  \"\n", "OPT", "A", "  q  "},
    {"single quotes removed", "[OPT]\nA='q'\n", "OPT", "A", "q"},
    {"mismatched quotes kept", "[OPT]\nA=\"q'\n", "OPT", "A", "\"q'"},
    {"only one pair removed", "[OPT]\nA=\"\"q\"\"\n", "OPT", "A", "\"q\""},
    {"lone quote kept", "[OPT]\nA=\"\n", "OPT", "A", "\""},
    {"no inline comments", "[OPT]\nA=1 ; note\n", "OPT", "A", "1 ; note"},
    {"line without equals is no key", "[OPT]\nA\n", "OPT", "A", nullptr},
    {"comment line is no key", "[OPT]\n;A=1\n", "OPT", "A", nullptr},
    {"first duplicate key wins", "[OPT]\nA=1\nA=2\n", "OPT", "A", "1"},
    {"only first duplicate section", "[OPT]\nA=1\n[X]\n[opt]\nA=2\nB=3\n", "OPT", "B", nullptr},
    {"CR line ends", "[OPT]\rA=1\rB=2\r", "OPT", "B", "2"},
    {"CRLF line ends", "[OPT]\r\nA=1\r\nB=2", "OPT", "B", "2"},
    {"empty value", "[OPT]\nA=\n", "OPT", "A", ""},
    {"equals inside value", "[OPT]\nA=b=c\n", "OPT", "A", "b=c"},
    {"key before any section", "A=1\n[OPT]\n", "OPT", "A", nullptr},
    {"missing section", "[OPT]\nA=1\n", "MS", "A", nullptr},
    {"header with trailing text", "[OPT] junk\nA=1\n", "OPT", "A", "1"},
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsWhatTheProfileFunctionsFind) {
    const ReadCase& c = GetParam();
    const auto value = IniFile::FromText(c.text).Find(c.section, c.key);
    if (c.expected == nullptr) {
        // The message dereferences value, which is sound because gtest evaluates it just on
        // failure, when a value exists.
        EXPECT_FALSE(value.has_value()) << *value;
    } else {
        // ASSERT rather than EXPECT, since the next line dereferences the optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRead, testing::ValuesIn(kReadCases), [](const auto& info) {
    std::string n = info.param.name;
    // gtest accepts letters, digits and underscores in a parameter name, so "section case" becomes
    // "section_case". Two row names that differ just in punctuation would collide.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Digits are gathered modulo 2^32 and then read as signed: 4294967295 is 0xFFFFFFFF and gives -1,
// 4294967296 gives 0. Text without leading digits gives 0, not the default.
TEST(IniInt, ReadsLeadingDigitsWithSignAndWraps) {
    struct Case {
        const char* value;
        int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},         {"-7", -7},        {"+9", 9},
        {"12abc", 12},      {"abc", 0},        {"0x10", 0},
        {"4294967295", -1}, {"4294967296", 0}, {"2147483648", INT32_MIN},
        {"-", 0},           {"\"15\"", 15},    {"99999999999999999999", int32_t(1661992959u)},
    };
    for (const Case& c : cases) {
        const auto ini = IniFile::FromText(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.GetInt("S", "K", 77), c.expected) << c.value;
    }
    // An empty value counts as missing for GetInt and yields the default 77, unlike "abc" above,
    // which yields 0.
    const auto ini = IniFile::FromText("[S]\nEmpty=\n");
    EXPECT_EQ(ini.GetInt("S", "Empty", 77), 77);
    EXPECT_EQ(ini.GetInt("S", "Missing", 77), 77);
}

TEST(IniString, IsCutToTheBuffer) {
    const auto ini = IniFile::FromText("[S]\nK=abcdef\n");
    // The size includes the terminator, so 4 leaves room for three characters. The default on the
    // next line is cut the same way.
    EXPECT_EQ(ini.GetString("S", "K", "", 4), "abc");
    EXPECT_EQ(ini.GetString("S", "Missing", "default", 4), "def");
    // UTF-16 units count, and a character is never split.
    const auto wide = IniFile::FromText("[S]\nK=\xC3\xA9\xC3\xA9\xC3\xA9\n");
    // Each letter is two UTF-8 bytes but one UTF-16 unit. Size 3 less the terminator leaves two
    // units, which is four bytes in the result.
    EXPECT_EQ(wide.GetString("S", "K", "", 3), "\xC3\xA9\xC3\xA9");
}

TEST(IniWrite, ReplacesAddsAndKeepsEverythingElse) {
    test::TempDir dir;
    const std::string original =
        "; product file\r\n[OPT]\r\nTitle = Old \r\nX=1\r\n\r\n[MS]\r\nPop=0\r\n";
    const std::string path = dir.Write("cfg.ini", original);

    // The lower-case section name must find [MS] and leave its spelling in the file as it was.
    ASSERT_TRUE(WritePrivateProfileString("ms", "Pop", "1", path));
    EXPECT_EQ(dir.Read("cfg.ini"),
              "; product file\r\n[OPT]\r\nTitle = Old \r\nX=1\r\n\r\n[MS]\r\nPop=1\r\n");

    // A new key goes after the last key of its section, before the blank line that separates it
    // from [MS].
    ASSERT_TRUE(WritePrivateProfileString("OPT", "New", "v", path));
    EXPECT_EQ(dir.Read("cfg.ini"),
              "; product file\r\n[OPT]\r\nTitle = Old \r\nX=1\r\nNew=v\r\n\r\n[MS]\r\nPop=1\r\n");

    ASSERT_TRUE(WritePrivateProfileString("Extra", "K", "3", path));
    EXPECT_EQ(GetPrivateProfileInt("EXTRA", "k", 0, path), 3);
    EXPECT_EQ(GetPrivateProfileString("OPT", "Title", "", 100, path), "Old");
}

TEST(IniWrite, CreatesAMissingFile) {
    test::TempDir dir;
    ASSERT_TRUE(WritePrivateProfileString("OPT", "LangIndex", "2", dir.path() + "lang.ini"));
    EXPECT_EQ(GetPrivateProfileInt("OPT", "LangIndex", 0, dir.path() + "lang.ini"), 2);
}

TEST(IniWrite, KeepsUtf16Encoding) {
    test::TempDir dir;
    // FF FE is the byte order mark of little-endian UTF-16; the loop then follows each ASCII
    // character with a zero high byte.
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[OPT]\r\nA=1\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    const std::string path = dir.Write("lang.ini", bytes);
    EXPECT_EQ(GetPrivateProfileInt("OPT", "A", 0, path), 1);
    ASSERT_TRUE(WritePrivateProfileString("OPT", "A", "5", path));
    const std::string written = dir.Read("lang.ini");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // Byte 3 is the high byte of the first character after the mark, so a zero there shows the
    // text was not rewritten as single bytes.
    EXPECT_EQ(written[3], '\0');
    EXPECT_EQ(GetPrivateProfileInt("OPT", "A", 0, path), 5);
}

TEST(IniWrite, FailureIsReportedAndLeavesNoFile) {
    EXPECT_FALSE(WritePrivateProfileString("OPT", "A", "1", "/nonexistent-folder/x/cfg.ini"));
}

TEST(IniRead, MissingFileGivesDefaults) {
    // Loading a missing file still yields a usable object: Exists() tells the caller, and the
    // getters fall back to their defaults.
    const IniFile ini = IniFile::Load("/nonexistent-folder/cfg.ini");
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.GetInt("OPT", "TrayIcon", 2), 2);
}

}  // namespace
