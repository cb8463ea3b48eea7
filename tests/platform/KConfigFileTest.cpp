// The KDE configuration file editor: what it reads, what it changes and what it keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/KConfigFile.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "support/TestSupport.h"

namespace {

using platform::KConfigFile;

// One sample with the forms that are easily lost in an edit: a comment, blank lines, spaces around
// a value, a translated entry and a group with several name parts.
const char* kFile =
    "# written by hand\n"
    "[General]\n"
    "ColorScheme=BreezeDark\n"
    "\n"
    "[KDE]\n"
    "DoubleClickInterval = 650 \n"
    "WheelScrollLines[de]=9\n"
    "SingleClick=false\n"
    "\n"
    "[Libinput][9610][4103][Mouse]\n"
    "PointerAcceleration=-0.500\n";

TEST(KConfigFile, ReadsEntriesOfTheirGroupOnly) {
    const KConfigFile file = KConfigFile::Parse(kFile);
    // The file has spaces on both sides of this value, and neither belongs to it.
    EXPECT_EQ(file.Get("KDE", "DoubleClickInterval"), "650");
    EXPECT_EQ(file.GetInt("KDE", "DoubleClickInterval"), 650);
    EXPECT_FALSE(file.Get("KDE", "WheelScrollLines"));  // only a translated entry
    EXPECT_FALSE(file.Get("General", "DoubleClickInterval"));
    EXPECT_EQ(file.GetBool("KDE", "SingleClick"), false);
    // A value that is not a number gives no result instead of 0, so callers can tell it from a
    // real zero.
    EXPECT_FALSE(file.GetInt("General", "ColorScheme"));
    // A group with several parts is named by its header without the outermost brackets; the "]["
    // between the parts stays.
    EXPECT_EQ(file.GetDouble("Libinput][9610][4103][Mouse", "PointerAcceleration"), -0.5);
}

TEST(KConfigFile, ChangesOneLineAndKeepsTheRest) {
    KConfigFile file = KConfigFile::Parse(kFile);
    // Three kinds of change: an existing line is replaced and loses its extra spaces, a new key
    // goes behind the last entry of its group and before the blank line, and a new group goes to
    // the end of the file.
    ASSERT_TRUE(file.Set("KDE", "DoubleClickInterval", "400"));
    ASSERT_TRUE(file.Set("KDE", "WheelScrollLines", "5"));
    ASSERT_TRUE(file.Set("Mouse", "XLbInptAccelProfileFlat", "true"));
    EXPECT_EQ(file.Text(),
              "# written by hand\n"
              "[General]\n"
              "ColorScheme=BreezeDark\n"
              "\n"
              "[KDE]\n"
              "DoubleClickInterval=400\n"
              "WheelScrollLines[de]=9\n"
              "SingleClick=false\n"
              "WheelScrollLines=5\n"
              "\n"
              "[Libinput][9610][4103][Mouse]\n"
              "PointerAcceleration=-0.500\n"
              "\n"
              "[Mouse]\n"
              "XLbInptAccelProfileFlat=true\n");
    EXPECT_EQ(file.GetInt("KDE", "WheelScrollLines"), 5);
    EXPECT_EQ(KConfigFile::Parse("").Text(), "");
    // Without earlier text the new group starts on the first line, with no blank line before it.
    KConfigFile empty;
    empty.Set("KDE", "WheelScrollLines", "3");
    EXPECT_EQ(empty.Text(), "[KDE]\nWheelScrollLines=3\n");
}

TEST(KConfigFile, ReadsBooleansAsKdeDoes) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    } cases[] = {{"true", true}, {"On", true},  {"yes", true}, {"1", true},   {"false", false},
                 {"OFF", false}, {"no", false}, {"0", false},  {"maybe", {}}, {"", {}}};
    // Upper and lower case count the same. An unknown word or an empty value gives no result
    // rather than false, which leaves the choice of a default to the caller.
    for (const Case& c : cases)
        EXPECT_EQ(KConfigFile::Parse(std::string("[M]\nK=") + c.text + "\n").GetBool("M", "K"),
                  c.value)
            << c.text;
}

TEST(KConfigFile, NumbersNeedTheWholeValue) {
    // A number followed by other text is refused as a whole: "12ms" is not read as 12, and an
    // empty value is not 0.
    const KConfigFile file = KConfigFile::Parse("[M]\nA=0.25x\nB=12ms\nC=\nD=-1\n");
    EXPECT_FALSE(file.GetDouble("M", "A"));
    EXPECT_FALSE(file.GetInt("M", "B"));
    EXPECT_FALSE(file.GetInt("M", "C"));
    EXPECT_EQ(file.GetInt("M", "D"), -1);
}

// The mark [$i] locks at three levels: one entry, a whole group including keys it does not have
// yet, or the entire file when it stands alone at the top. A mark on another group does not
// spread.
TEST(KConfigFile, ImmutableEntriesAreNotChanged) {
    struct Case {
        const char* text;
        bool writable;
    } cases[] = {
        {"[KDE]\nWheelScrollLines=3\n", true},
        {"[KDE]\nWheelScrollLines[$i]=3\n", false},
        {"[KDE][$i]\nOther=1\n", false},
        {"[$i]\n[KDE]\nWheelScrollLines=3\n", false},
        {"[Other][$i]\nA=1\n[KDE]\nWheelScrollLines=3\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KConfigFile file = KConfigFile::Parse(c.text);
        EXPECT_EQ(file.IsWritable("KDE", "WheelScrollLines"), c.writable);
        EXPECT_EQ(file.Set("KDE", "WheelScrollLines", "7"), c.writable);
        // A refused Set must leave the text exactly as it was, without a half-made change.
        if (!c.writable) {
            EXPECT_EQ(file.Text(), c.text);
        }
    }
    // The mark is not part of the key's name: a locked entry can still be read under its plain
    // name.
    EXPECT_EQ(
        KConfigFile::Parse("[KDE]\nWheelScrollLines[$i]=4\n").GetInt("KDE", "WheelScrollLines"), 4);
}

TEST(KConfigFile, SavesIntoANewFolderAndKeepsTheFilesMode) {
    test::TempDir dir;
    // Neither "new" nor "new/config" exists, so Save has to create both folders.
    const std::string path = dir.path() + "new/config/kdeglobals";
    KConfigFile file;
    file.Set("KDE", "DoubleClickInterval", "500");
    ASSERT_TRUE(file.Save(path));
    EXPECT_EQ(dir.Read("new/config/kdeglobals"), "[KDE]\nDoubleClickInterval=500\n");
    EXPECT_EQ(KConfigFile::Load(path).GetInt("KDE", "DoubleClickInterval"), 500);

    // A mode given by hand must survive the next save, whether the file is rewritten in place or
    // replaced by a new one.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    file.Set("KDE", "DoubleClickInterval", "600");
    ASSERT_TRUE(file.Save(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No folder can be created under /proc, not even by root, so this fails for every user who
    // runs the test.
    EXPECT_FALSE(file.Save("/proc/no/such/folder/kdeglobals"));
    EXPECT_TRUE(KConfigFile::Load(dir.path() + "missing").Text().empty());
}

// The desktop's files are read only when they are regular files: a FIFO (which would wait for a
// writer for ever), a folder or a missing file of that name reads as nothing, at once.
TEST(DesktopFiles, AreReadOnlyWhenTheyAreRegularFiles) {
    test::TempDir dir;
    dir.Write("config/kcminputrc", kFile);
    // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path() + "config/fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path() + "config/folder");
    EXPECT_EQ(platform::ReadRegularFile(dir.path() + "config/kcminputrc"), std::string(kFile));
    // The second argument limits the number of bytes: the first 9 of "# written by hand" are "#
    // written".
    EXPECT_EQ(platform::ReadRegularFile(dir.path() + "config/kcminputrc", 9), "# written");
    for (const char* name : {"fifo", "folder", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::ReadRegularFile(dir.path() + "config/" + name));
        EXPECT_EQ(KConfigFile::Load(dir.path() + "config/" + name).Text(), "");
    }
    // Shows that the empty results above come from the kind of file and not from a loader that
    // reads nothing at all.
    EXPECT_NE(KConfigFile::Load(dir.path() + "config/kcminputrc").Text(), "");

    // user-dirs.dirs as a FIFO: the desktop folder is the usual one.
    const test::ScopedEnv config("XDG_CONFIG_HOME", dir.path() + "xdg");
    const test::ScopedEnv home("HOME", dir.path() + "home");
    // Removed for this scope, so that a value from the session running the tests cannot decide the
    // result.
    const test::ScopedEnv desktop("XDG_DESKTOP_DIR", std::nullopt);
    std::filesystem::create_directories(dir.path() + "xdg");
    ASSERT_EQ(::mkfifo((dir.path() + "xdg/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(platform::DesktopDir(), dir.path() + "home/Desktop/");
}

}  // namespace
