/*
 * Checks how names from files and from the user become names fit for files and profiles. Names
 * from outside are repaired and never refused, while typed names are refused when they hold
 * something unsuitable, so that the user can choose again. DistinctName then separates names that
 * came out alike. Length limits count one place for a terminator, so a limit of 20 leaves 19
 * characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "profile/SafeNames.h"

namespace {

TEST(SafeNames, FileTitleDropsFolderAndExtension) {
    EXPECT_EQ(FileTitle("/home/u/Team.A.bkm"), "Team.A");
    EXPECT_EQ(FileTitle("C:\\x\\Fire.mcf"), "Fire");
    EXPECT_EQ(FileTitle("noext"), "noext");
    // Only the last dot starts the extension, so "..bkm" leaves ".". A title is therefore not yet
    // a usable file name.
    EXPECT_EQ(FileTitle("/a/..bkm"), ".");
}

TEST(SafeNames, OutsideNamesAreMadeHarmless) {
    struct Case {
        std::string in, out;
    };
    // Slashes and a leading dot become underscores while inner dots stay, so "../../x" gives
    // "_._.._x". Device names are matched in any case and also before an extension; COM0 is not
    // one of them. Dots and spaces at the end are dropped.
    const Case cases[] = {
        {"Team", "Team"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"../../x", "_._.._x"},
        {"a/b\\c", "a_b_c"},
        {"con", "_con"},
        {"LPT1", "_LPT1"},
        {"nul.txt", "_nul.txt"},
        {"COM0", "COM0"},
        {"tab\there", "tab_here"},
        {"$sys", "_sys"},
        {"trail. ", "trail"},
        {"a<b>c:d|e?f*g\"", "a_b_c_d_e_f_g_"},
        {"Größe", "Größe"},
    };
    for (const Case& c : cases) {
        const std::string safe = MakeSafeFileName(c.in, 40);
        EXPECT_EQ(safe, c.out) << c.in;
        // The repaired name must also pass the checker, which keeps the two sets of rules in step.
        EXPECT_TRUE(IsSafeFileName(safe)) << c.in;
    }
    EXPECT_EQ(MakeSafeFileName(std::string(30, 'x'), 20), std::string(19, 'x'));
}

TEST(SafeNames, TypedNamesAreCheckedAndLoseTheirExtension) {
    struct Case {
        std::string typed;
        TypedName result;
        std::string name;
    };
    // The extension goes first: ".hidden" has nothing before its dot and counts as Empty, not
    // Invalid. The output stays empty unless the result is Ok.
    const Case cases[] = {
        {"Team.cfg", TypedName::Ok, "Team"}, {"a.b.mcf", TypedName::Ok, "a.b"},
        {"Sniper", TypedName::Ok, "Sniper"}, {"x-y", TypedName::Invalid, ""},
        {"a/b", TypedName::Invalid, ""},     {"..", TypedName::Invalid, ""},
        {"nul", TypedName::Invalid, ""},     {"tab\tname", TypedName::Invalid, ""},
        {"", TypedName::Empty, ""},          {".hidden", TypedName::Empty, ""},
        {"#1", TypedName::Invalid, ""},      {"50%", TypedName::Invalid, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(CheckTypedName(c.typed, out), c.result) << c.typed;
        EXPECT_EQ(out, c.name) << c.typed;
    }
}

// Profile names keep everything but the characters that are refused; only the length is cut.
TEST(SafeNames, ProfileNamesKeepTheirDots) {
    struct Case {
        std::string typed;
        TypedName result;
        std::string name;
    };
    // "Team.cfg" keeps its ending here, unlike a typed file name. "end." is refused rather than
    // trimmed.
    const Case cases[] = {
        {"v1.2", TypedName::Ok, "v1.2"},
        {"Team.cfg", TypedName::Ok, "Team.cfg"},
        {"x-y", TypedName::Invalid, ""},
        {"a/b", TypedName::Invalid, ""},
        {"..", TypedName::Invalid, ""},
        {"end.", TypedName::Invalid, ""},
        {"nul", TypedName::Invalid, ""},
        {"", TypedName::Empty, ""},
        {std::string(25, 'n'), TypedName::Ok, std::string(19, 'n')},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(CheckProfileName(c.typed, 20, out), c.result) << c.typed;
        EXPECT_EQ(out, c.name) << c.typed;
    }
}

// Names from one file that become the same safe name are told apart.
TEST(SafeNames, DistinctNamesNumberTheTakenOnes) {
    std::vector<std::string> taken;
    auto isTaken = [&](std::string_view n) {
        return std::ranges::find(taken, std::string(n)) != taken.end();
    };
    const std::vector<std::string> names = {"_", "_", "_", std::string(19, 'x')};
    // Each name is compared with those already in the list, so the second "_" becomes "__2" and
    // the third "__3".
    for (const std::string& name : names) taken.push_back(DistinctName(name, 20, isTaken));
    taken.push_back(DistinctName(std::string(19, 'x'), 20, isTaken));
    // A character of two UTF-16 units at the end goes whole to make room for the number.
    const std::string wide = std::string(16, 'a') + "\xF0\x9F\x98\x80";
    taken.push_back(DistinctName(wide, 20, isTaken));
    // The name has 16 + 2 units, and "_2" would make 20 where 19 fit. Cutting one unit would split
    // the last character, so both go and 16 letters plus "_2" remain.
    taken.push_back(DistinctName(wide, 20, isTaken));
    EXPECT_EQ(taken, (std::vector<std::string>{"_", "__2", "__3", std::string(19, 'x'),
                                               std::string(17, 'x') + "_2", wide,
                                               std::string(16, 'a') + "_2"}));
}

}  // namespace
