/*
 * Checks where log text ends up at each level: nowhere at 0, in the debugger at 1, in Log.txt at
 * 2. LogAt prepares a temporary folder, sets the global level and installs the log, and the tests
 * then compare captured lines or the file's bytes. The level and the DebugLog writer are shared
 * globals, so they have to be put back after each test. The hex dump tests go through the debugger
 * writer and therefore also meet its own length limit.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

// Installs the log at a level into a temporary desktop and restores level 0 afterwards.
struct LogAt {
    test::TempDir desktop;
    test::DebuggerCapture debugger;
    explicit LogAt(int level, const std::string& existing = {}, bool createFile = false) {
        // The old file has to be there before InstallLog runs, because that call decides whether
        // its content is kept.
        if (createFile) desktop.Write("Log.txt", existing);
        gDebugLevel = level;
        InstallLog(desktop.path());
    }
    // The body runs before the members are destroyed, so the globals are back to normal while the
    // capture and the folder still exist.
    ~LogAt() {
        gDebugLevel = 0;
        DebugLog = DebuggerWriter;
    }
    std::string File() const { return desktop.Read("Log.txt"); }
    bool FileExists() const { return std::filesystem::exists(desktop.path() + "Log.txt"); }
};

TEST(Log, LevelZeroLogsNothingAnywhere) {
    LogAt log(0);
    DebugLog("hello %d", 1);
    const uint8_t bytes[] = {1, 2};
    LogHexDump(bytes, 2, 0, "p");
    EXPECT_TRUE(log.debugger.lines().empty());
    EXPECT_FALSE(log.FileExists());
}

TEST(Log, LevelOneWritesToTheDebuggerOnly) {
    LogAt log(1);
    DebugLog("SendCmd err=%d", 5);
    EXPECT_EQ(log.debugger.lines(), std::vector<std::string>{"QX  SendCmd err=5"});
    EXPECT_FALSE(log.FileExists());
}

TEST(Log, DebuggerTextIsCutAt512Characters) {
    LogAt log(1);
    DebugLog("%s", std::string(600, 'a').c_str());
    ASSERT_EQ(log.debugger.lines().size(), 1u);
    // "QX  " and 600 letters make 604 characters; 511 are left, which is a 512-character buffer
    // less its terminator, so 507 letters survive.
    EXPECT_EQ(log.debugger.lines()[0].size(), 511u);
}

TEST(Log, LevelTwoAppendsTimeStampedLines) {
    LogAt log(2);
    DebugLog("first");
    DebugLog("second %s", "x");
    const std::string text = log.File();
    // "\r\nMM:SS.mmm   first\r\nMM:SS.mmm   second x", no final line break
    ASSERT_EQ(text.size(), 2 + 9 + 3 + 5 + 2 + 9 + 3 + 8);
    EXPECT_EQ(text.substr(0, 2), "\r\n");
    // Offsets into the first line: 0 and 1 are the line break, 2 to 10 the nine characters of
    // MM:SS.mmm, and the text with its three spaces starts at 11.
    EXPECT_EQ(text[4], ':');
    EXPECT_EQ(text[7], '.');
    EXPECT_EQ(text.substr(11, 8), "   first");
    EXPECT_EQ(text.substr(text.size() - 11), "   second x");
    EXPECT_TRUE(log.debugger.lines().empty());
}

TEST(Log, FileOfExactly512000BytesIsKept) {
    LogAt log(2, std::string(512000, 'x'), true);
    DebugLog("new");
    // The limit itself is still allowed: the old content stays and one line of 2 + 9 + 3 + 3 = 17
    // bytes is appended, giving 512017.
    EXPECT_EQ(log.File().size(), 512000u + 2 + 9 + 3 + 3);
}

TEST(Log, FileBeyond512000BytesIsEmptiedAtStart) {
    LogAt log(2, std::string(512001, 'x'), true);
    // One byte over the limit empties the file during installation, before anything is logged.
    EXPECT_EQ(log.File().size(), 0u);
    DebugLog("new");
    EXPECT_EQ(log.File().size(), 2u + 9 + 3 + 3);
}

TEST(Log, UnopenableFileFallsBackToTheDebugger) {
    test::DebuggerCapture debugger;
    gDebugLevel = 2;
    // LogAt isn't used here because the folder must not exist. The notice about the failed open
    // comes without the "QX  " prefix, while the log line after it carries it.
    InstallLog("/nonexistent-folder/");
    DebugLog("x");
    gDebugLevel = 0;
    EXPECT_EQ(debugger.lines(), (std::vector<std::string>{"Open Log failed", "QX  x"}));
}

TEST(LogHexDump, LinesPrefixesAndLimits) {
    LogAt log(1);
    const uint8_t bytes[] = {0x00, 0x01, 0xAB, 0xFF, 0x10};
    // Five bytes at two per line give lines of 2, 2 and 1, each repeating the prefix and ending in
    // a space.
    LogHexDump(bytes, 5, 2, "SET");
    EXPECT_EQ(log.debugger.lines(),
              (std::vector<std::string>{"QX  SET 00 01 ", "QX  SET ab ff ", "QX  SET 10 "}));

    const std::vector<uint8_t> many(200, 0x5A);
    test::DebuggerCapture one;
    LogHexDump(many.data(), many.size(), 0, nullptr);
    // 511 characters a line hold 170 groups; the rest goes on without a prefix.
    // (The debugger writer itself cuts its text at 511 characters.)
    ASSERT_EQ(one.lines().size(), 2u);
    // 170 groups of three characters are 510, and "QX  " makes 514, which the writer cuts to 511.
    // The remaining 30 bytes give 4 + 90 = 94 on the second line.
    EXPECT_EQ(one.lines()[0].size(), 511u);
    EXPECT_EQ(one.lines()[1].size(), 4u + 30 * 3);

    test::DebuggerCapture none;
    // A null pointer and a length of zero both produce no line at all, not even the prefix.
    LogHexDump(nullptr, 5, 0, "p");
    LogHexDump(bytes, 0, 0, "p");
    EXPECT_TRUE(none.lines().empty());
}

TEST(LogHexDump, FullLinesEndWithoutAnEmptyPrefixLine) {
    LogAt log(1);
    const uint8_t bytes[] = {1, 2, 3, 4};
    // The byte count is an exact multiple of the line width, the case in which a trailing line
    // holding just the prefix could slip in.
    LogHexDump(bytes, 4, 2, "p");
    EXPECT_EQ(log.debugger.lines(), (std::vector<std::string>{"QX  p 01 02 ", "QX  p 03 04 "}));
}

TEST(LogHexDumpGrouped, GroupsAndTheLineLimit) {
    LogAt log(1);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    // Four bytes per line in groups of two: each group is closed by an extra space, also the
    // incomplete line at the end.
    LogHexDumpGrouped("G", bytes, 6, 4, 2);
    EXPECT_EQ(log.debugger.lines(),
              (std::vector<std::string>{"QX  G 01 02  03 04  ", "QX  G 05 06  "}));

    const std::vector<uint8_t> many(300, 0x11);
    test::DebuggerCapture capped;
    // A line width of 0 means no wrapping, and a group size above the byte count adds no extra
    // spaces. After 170 bytes the line has 510 characters and the dump stops, so the other 130
    // bytes never appear.
    LogHexDumpGrouped(nullptr, many.data(), many.size(), 0, 1000);
    // 509 characters are reached after 170 bytes; the rest is not dumped.
    ASSERT_EQ(capped.lines().size(), 1u);
    EXPECT_EQ(capped.lines()[0].size(), 511u);
}

}  // namespace
