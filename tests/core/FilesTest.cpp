// Writing and reading the program's files: modes follow the user's umask, reads take regular
// files only and no more than asked, and a rollback puts a folder back as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/FileJournal.h"
#include "core/FileRollback.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The mask drops the file type bits and keeps the permission, set-id and sticky bits. A failed
// stat is reported with the path and gives 0, since the structure starts zeroed.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Names in a folder that are no regular file, with the error the readers give for each.
struct OddFile {
    const char* name;
    int err;
};
// Creates the first two and only names the third, so that it is really missing. Needs a folder
// without these names, as mkfifo fails on an existing one.
std::array<OddFile, 3> MakeOddFiles(const test::TempDir& dir) {
    EXPECT_EQ(mkfifo((dir.path() + "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.path() + "folder");
    return {OddFile{"fifo", EINVAL}, OddFile{"folder", EISDIR}, OddFile{"missing", ENOENT}};
}

// The umask belongs to the whole process, and umask() returns the old one as it sets the new.
// Restoring it in the destructor keeps one case from reaching the next, even when an ASSERT leaves
// the test early.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(umask(mask)) {}
    ~UmaskScope() { umask(m_old); }

private:
    mode_t m_old;
};

// A new file gets 0666 without the bits of the umask: 022 gives 0644, 077 gives 0600, 002 gives
// 0664. For a replaced file the umask must not count in either direction: 0600 is not widened
// under 022, nor 0644 narrowed under 077.
TEST(WriteFileAtomically, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    test::TempDir dir;
    struct Case {
        mode_t umask;
        int existingMode;  // -1: no file there yet
        mode_t expected;
    };
    const Case cases[] = {
        {022, -1, 0644}, {077, -1, 0600}, {002, -1, 0664}, {022, 0600, 0600}, {077, 0644, 0644},
    };
    // Gives each case a file of its own, and is at the end the number of entries the folder may
    // hold.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "umask " << std::oct << c.umask << " existing " << c.existingMode);
        const std::string path = dir.path() + "file" + std::to_string(n++);
        if (c.existingMode >= 0) {
            dir.Write(fs::path(path).filename(), "old");
            ASSERT_EQ(chmod(path.c_str(), mode_t(c.existingMode)), 0);
        }
        // Set only after the old file has been written and given its mode, so that it acts on the
        // write under test alone.
        UmaskScope mask(c.umask);
        ASSERT_TRUE(WriteFileAtomically(path, std::string("new")));
        EXPECT_EQ(ModeOf(path), c.expected);
        EXPECT_EQ(dir.Read(fs::path(path).filename()), "new");
    }
    // No temporary is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), n);
}

TEST(WriteFileAtomically, WritesPiecesOneAfterTheOther) {
    test::TempDir dir;
    const std::string path = dir.Write("target", "old");
    // The empty piece in the middle must neither end the write nor add a byte, and the same piece
    // may appear twice. The spans only view these vectors, which therefore have to outlive the
    // calls.
    const std::vector<uint8_t> a{'a', 'b'}, none, c{'c'};
    const std::vector<std::span<const uint8_t>> pieces{a, none, c, a};
    ASSERT_TRUE(WriteFileAtomically(path, pieces));
    EXPECT_EQ(dir.Read("target"), "abcab");
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "target");  // no temporary

    EXPECT_FALSE(WriteFileAtomically(dir.path() + "gone/target", pieces));
    // Read straight after the failing call, before other library calls can change it.
    EXPECT_EQ(errno, ENOENT);
}

TEST(WriteFileAtomically, PiecesOfZerosReadBackAsZerosWhereverTheyLie) {
    test::TempDir dir;
    const std::vector<uint8_t> data{'x', 0, 'y'}, zeros(70000, 0), none;
    struct Case {
        const char* name;
        std::vector<std::span<const uint8_t>> pieces;
    };
    const Case cases[] = {
        {"between", {data, zeros, data}},
        {"at the end", {data, zeros, none, zeros}},
        {"at the start", {zeros, data}},
        {"only zeros", {zeros, zeros}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A longer file is replaced, so a short one cannot pass by keeping its old tail.
        const std::string path = dir.Write("target", std::string(300000, 'o'));
        ASSERT_TRUE(WriteFileAtomically(path, c.pieces));
        // Comparing whole contents checks the length too, which counts most where a file ends in
        // zeros: "at the end" must come to 3 + 70000 + 0 + 70000 = 140003 bytes.
        std::string expected;
        for (const auto& piece : c.pieces) expected.append(piece.begin(), piece.end());
        EXPECT_EQ(dir.Read("target"), expected);
    }
}

TEST(ReadFileStart, ReadsRegularFilesOnlyAndNoMoreThanAsked) {
    test::TempDir dir;
    const std::string regular = dir.Write("regular", "0123456789");
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    // The size is that of the whole file, not of the part read: 4 bytes come back and size is 10,
    // which is how a caller can tell that there is more.
    ASSERT_TRUE(ReadFileStart(regular, 4, bytes, size));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    EXPECT_EQ(size, 10u);

    // A plain open of a FIFO for reading waits for a writer, and there is none here, so a reader
    // that waited would hang the test instead of failing it.
    for (const OddFile& c : MakeOddFiles(dir)) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadFileStart(dir.path() + c.name, 4, bytes, size));  // a FIFO never waits
        EXPECT_EQ(errno, c.err);
        std::string whole;
        EXPECT_FALSE(ReadWholeFile(dir.path() + c.name, whole));
    }
}

TEST(ReadFilePieces, ReadsThePiecesOfARegularFileOnlyWhenItHoldsThemAll) {
    test::TempDir dir;
    const std::string regular = dir.Write("regular", "0123456789");
    std::string first(3, '-'), second(2, '-');
    // The piece points into the string's own buffer and is as long as the string is now, so the
    // string must have its size beforehand and must not be reallocated until the read is done.
    auto piece = [](uint64_t at, std::string& into) {
        return FilePiece{at, std::span(reinterpret_cast<uint8_t*>(into.data()), into.size())};
    };
    uint64_t size = 0;
    // Bytes 1 to 3 and 8 to 9; the second piece ends exactly at the file's size of 10, which still
    // counts as inside.
    const std::vector<FilePiece> pieces{piece(1, first), piece(8, second)};
    ASSERT_TRUE(ReadFilePieces(regular, pieces, size));
    EXPECT_EQ(first, "123");
    EXPECT_EQ(second, "89");
    EXPECT_EQ(size, 10u);

    // A piece past the end: nothing is read, and the size tells why.
    first = "---";
    second = "---";
    // Built anew because second has grown to 3 characters: 8 + 3 = 11 is past the end at 10. The
    // call still returns true and the first piece stays unread although it would fit, so a caller
    // has to compare the size with its pieces before using them.
    const std::vector<FilePiece> tooFar{piece(0, first), piece(8, second)};
    ASSERT_TRUE(ReadFilePieces(regular, tooFar, size));
    EXPECT_EQ(first, "---");
    EXPECT_EQ(second, "---");
    EXPECT_EQ(size, 10u);

    for (const OddFile& c : MakeOddFiles(dir)) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadFilePieces(dir.path() + c.name, pieces, size));  // a FIFO never waits
        EXPECT_EQ(errno, c.err);
    }
}

TEST(FileRollback, PutsTheFolderBackUnlessCommitted) {
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        test::TempDir dir;
        const std::string replaced = dir.Write("replaced", "old bytes");
        const std::string made = dir.path() + "new/deeper/made";
        {
            // The block makes the destructor run before the checks; it is the destructor that
            // rolls back when Commit was not called.
            FileRollback rollback;
            // Both paths are remembered before anything changes. The second does not exist yet,
            // nor do its folders, so rolling back means removing the file and the folders new and
            // new/deeper with it.
            rollback.Remember(replaced);
            rollback.Remember(made);
            ASSERT_TRUE(WriteFileAtomically(replaced, std::string("new bytes")));
            fs::create_directories(dir.path() + "new/deeper");
            ASSERT_TRUE(WriteFileAtomically(made, std::string("made")));
            if (commit) rollback.Commit();
        }
        EXPECT_EQ(dir.Read("replaced"), commit ? "new bytes" : "old bytes");
        EXPECT_EQ(fs::exists(made), commit);
        EXPECT_EQ(fs::exists(dir.path() + "new"), commit);
    }
}

TEST(FileRollback, LeavesWhatItCouldNotReadAlone) {
    test::TempDir dir;
    fs::create_directory(dir.path() + "folder");
    dir.Write("folder/inside", "x");
    {
        FileRollback rollback;
        // A folder cannot be read as a file, so there are no old bytes to put back. That must not
        // be taken for a path that did not exist, or the rollback would remove it.
        rollback.Remember(dir.path() + "folder");
    }
    EXPECT_EQ(dir.Read("folder/inside"), "x");
}

// What a kill leaves of a change of several files: with the intent written the change is
// finished, without it the staged files go; interrupted writes go; other files stay.
TEST(FileJournal, TheNextStartFinishesOrUndoesAnInterruptedChange) {
    for (const bool intentWritten : {false, true}) {
        SCOPED_TRACE(intentWritten ? "intent written" : "no intent");
        test::TempDir dir;
        // A target name plus .vorlyn-new is a staged file; one more ending of six characters marks
        // a write that was cut off. The ending alone does not decide: pro.dct.Ab3xYz goes while
        // notes.txt.Ab3xYz stays, and n.mcf.Zx9cVb goes while n.txt.Zx9cVb stays.
        dir.Write("pro.dct", "old profiles");
        dir.Write("curid.dct", "old id");
        dir.Write("pro.dct.vorlyn-new", "new profiles");
        dir.Write("Mac/P/m.mcf.vorlyn-new", "new macro");
        dir.Write("pro.dct.Ab3xYz", "half a write");
        dir.Write("pro.dct.vorlyn-new.Qw7rTy", "half a staged write");
        dir.Write("Mac/P/m.mcf.vorlyn-new.Qw7rTy", "half a staged macro");
        dir.Write("Mac/n.mcf.Zx9cVb", "half a macro");
        dir.Write("Mac/n.txt.Zx9cVb", "not a macro");
        dir.Write("pro.dct.bad-20261215-040512", "kept aside");
        dir.Write("notes.txt.Ab3xYz", "not ours");
        // The intent lists the full paths of the targets, one per line, not the staged names.
        if (intentWritten)
            dir.Write(FileJournal::kIntentName,
                      dir.path() + "pro.dct\n" + dir.path() + "Mac/P/m.mcf\n");
        RecoverFolder(dir.path());
        EXPECT_EQ(dir.Read("pro.dct"), intentWritten ? "new profiles" : "old profiles");
        // This macro had no earlier version, so without the intent it must not appear at all.
        EXPECT_EQ(fs::exists(dir.path() + "Mac/P/m.mcf"), intentWritten);
        EXPECT_EQ(dir.Read("curid.dct"), "old id");
        // The same list holds for both runs: a staged file leaves its name either by becoming the
        // target or by being removed. The intent has to go as well, or the next start would find
        // it again.
        for (const char* gone : {"pro.dct.vorlyn-new", "Mac/P/m.mcf.vorlyn-new", "pro.dct.Ab3xYz",
                                 "pro.dct.vorlyn-new.Qw7rTy", "Mac/P/m.mcf.vorlyn-new.Qw7rTy",
                                 "Mac/n.mcf.Zx9cVb", FileJournal::kIntentName})
            EXPECT_FALSE(fs::exists(dir.path() + gone)) << gone;
        EXPECT_EQ(dir.Read("pro.dct.bad-20261215-040512"), "kept aside");
        EXPECT_EQ(dir.Read("notes.txt.Ab3xYz"), "not ours");
        EXPECT_EQ(dir.Read("Mac/n.txt.Zx9cVb"), "not a macro");
    }
}

TEST(FileJournal, CommitReplacesEveryTargetAndAFolderInTheWayStopsItBeforehand) {
    test::TempDir dir;
    dir.Write("a", "old a");
    {
        FileJournal journal(dir.path());
        // One target exists and the other does not; Commit must handle both alike.
        ASSERT_TRUE(journal.Stage(dir.path() + "a", std::vector<uint8_t>{'n', 'a'}));
        ASSERT_TRUE(journal.Stage(dir.path() + "b", std::vector<uint8_t>{'n', 'b'}));
        ASSERT_TRUE(journal.Commit());
    }
    EXPECT_EQ(dir.Read("a"), "na");
    EXPECT_EQ(dir.Read("b"), "nb");
    fs::create_directory(dir.path() + "folder");
    {
        FileJournal journal(dir.path());
        ASSERT_TRUE(journal.Stage(dir.path() + "a", std::vector<uint8_t>{'x'}));
        // The folder is refused while staging, before any target has been touched, so a keeps the
        // bytes of the first commit.
        EXPECT_FALSE(journal.Stage(dir.path() + "folder", std::vector<uint8_t>{'x'}));
    }  // not committed: the staged file goes
    EXPECT_EQ(dir.Read("a"), "na");
    // The three are a, b and folder: no staged file and no intent is left by either journal.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

}  // namespace
