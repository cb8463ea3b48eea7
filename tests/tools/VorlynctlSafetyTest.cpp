// vorlynctl and the per-user folder: changes of concurrent commands are all kept, changes are
// refused while the window runs, and files that cannot be read or written are reported and
// fail the command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Folders.h"
#include "platform/SingleInstance.h"
#include "profile/KeyInfo.h"
#include "profile/MacroCipher.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileStore.h"
#include "support/TestSupport.h"

namespace {

// The window's single-instance lock of the fixture's configuration (no mouse, no keyboard).
constexpr char kInstanceName[] = "MUTEX_QX_COMBODACE";

// Each test gets its own four folders. vorlynctl runs as a real child process on them, while the
// test process itself takes the window's lock and reads the stored profiles in the same folders,
// so both sides see the same files.
class VorlynctlSafety : public ::testing::Test {
protected:
    // Only the product data is written here. The user folder starts empty, so the first command of
    // a test also has to cope with having no stored profiles.
    VorlynctlSafety() {
        data.Write("cfg.ini", "[OPT]\nappdir=Vorlyn\nMacProtocol=1\nProfileNum=2\n");
    }

    // Waits for the command to end and returns its exit code and output. It changes nothing in the
    // fixture and builds its argument list locally, so two threads may call it at once. The
    // runtime folder is the one a test hands to SingleInstance::Acquire; with another one the
    // command would not find the test's lock.
    test::RunResult Ctl(std::vector<std::string> args) const {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir", data.path(),
                                      "--user-dir", user.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, {"XDG_RUNTIME_DIR=" + runtime.path()});
    }

    // The names of the stored profiles, in slot order.
    std::vector<std::string> StoredNames() const {
        // gUserDir belongs to the whole process, so the old value is saved before it is
        // overwritten and put back on every way out, an exception included. For the same reason
        // StoredNames must not run while another thread uses gUserDir.
        struct UserDirScope {
            std::string saved = gUserDir;
            ~UserDirScope() { gUserDir = saved; }
        } scope;
        gUserDir = user.path();
        // Declared after the scope object, so the store is destroyed before gUserDir changes back.
        CProList store;
        store.LoadProfiles();
        std::vector<std::string> names;
        for (size_t i = 0; i < store.Count(); ++i) names.push_back(store.At(i)->Name());
        return names;
    }

    // A profile file whose first button plays a macro of that name.
    static std::string ProfileFileWithMacro(const std::string& macroName) {
        MacroRecord macro;
        macro.SetMagic(MacroRecord::kMagic);
        // The id ties the two halves together: the key below carries the same 0x42 as its MacroID,
        // and BuildProfileImage gets both the profile and the macro store.
        macro.SetId(0x42);
        macro.SetName(macroName);
        macro.SetRepeat(1);
        macro.SetEvent(0, {0x41, 0, 1, 20});
        macro.SetEvent(1, {0x41, 0, 0, 0});
        CMacroStore macros(DefaultMacroKey());
        macros.List(MacroKind::Ordinary).Add(macro);
        CProList store;
        // The name does not matter for the tests: a file imported as Shared.bkm is looked up and
        // deleted as "Shared".
        ProfileRecord profile = store.MakeDefaultProfile("ignored");
        KeyInfo key;
        key.FunID = KeyInfo::MakeFunID(5, 0);
        key.MacroID = 0x42;
        profile.Ms().Mode(0).SetKey(0, 0, key);
        const std::vector<uint8_t> image = BuildProfileImage(profile, macros);
        // The iterator pair keeps the full length of the image. Building the string from a char
        // pointer would stop at the first zero byte.
        return {image.begin(), image.end()};
    }

    // Files to import and export lie in a folder apart from the user folder, so they never turn up
    // among the files a test checks there. Names are appended to path() directly, which relies on
    // its trailing slash.
    test::TempDir data, user, runtime, files;
};

// Two threads each run four adds in a row, so two processes may change the same store at once. If
// one of them wrote back a list it had read before the other's change, a name would be missing
// although every command had returned 0.
TEST_F(VorlynctlSafety, ConcurrentAddsKeepEveryProfile) {
    ASSERT_EQ(Ctl({"profile", "add", "Seed"}).exitCode, 0);  // the two defaults and Seed
    // Each thread fills a vector of its own, passed with std::ref because std::thread would
    // otherwise copy it. No lock is needed as long as the vectors are read after the joins.
    auto addLoop = [this](char prefix, std::vector<int>& codes) {
        for (int n = 1; n <= 4; ++n)
            codes.push_back(
                Ctl({"profile", "add", std::string(1, prefix) + std::to_string(n)}).exitCode);
    };
    std::vector<int> codesA, codesB;
    std::thread a(addLoop, 'A', std::ref(codesA));
    std::thread b(addLoop, 'B', std::ref(codesB));
    // Both joins come before the codes are read and before StoredNames switches the global user
    // folder.
    a.join();
    b.join();
    // Comparing with four zeros checks the number of runs as well as their results.
    EXPECT_EQ(codesA, std::vector<int>(4, 0));
    EXPECT_EQ(codesB, std::vector<int>(4, 0));
    std::vector<std::string> names = StoredNames();
    // Two defaults, Seed and two times four added names make 11. The count also catches a
    // duplicate, which the search by name below would miss.
    EXPECT_EQ(names.size(), 11u);
    for (const char* name : {"Seed", "A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4"})
        EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
}

TEST_F(VorlynctlSafety, ChangesAreRefusedWhileTheWindowRuns) {
    ASSERT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    // Exported before the lock is taken, so the import rows below name a file that exists and a
    // refusal cannot come from a missing one.
    const std::string bkm = files.path() + "Shared.bkm";
    ASSERT_EQ(Ctl({"profile", "export", bkm}).exitCode, 0);
    const std::string before = user.Read("pro.dct");
    const std::string currentBefore = user.Read("curid.dct");

    // The test stands in for the window by holding its lock. The object lives to the end of the
    // test, so the listing and the export at the end also run beside a held lock. Without the lock
    // the commands below would really change the folder.
    const auto window = platform::SingleInstance::Acquire(kInstanceName, runtime.path());
    ASSERT_TRUE(window);
    // The rows name things that exist where they can, so that the lock is the only reason to
    // refuse. The macro "Nothing" does not exist, yet the message about the window is expected, so
    // the lock has to be checked before the name is looked up.
    const std::vector<std::vector<std::string>> changes = {
        {"profile", "add", "Squad"},
        {"profile", "rename", "Team", "Crew"},
        {"profile", "select", "Team"},
        {"profile", "delete", "Team", "--yes"},
        {"profile", "import", bkm},
        {"macro", "delete", "Nothing", "--yes"},
        {"macro", "import", bkm, "--folder", "x"}};
    for (const auto& args : changes) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const test::RunResult r = Ctl(args);
        EXPECT_EQ(r.exitCode, 1);
        // Exit code 1 is also what a failed write gives, so the text has to show that the window
        // was the reason.
        EXPECT_NE(r.err.find("the program's window is running"), std::string::npos) << r.err;
    }
    // Compared once after all rows: a change by any of them would still show here.
    EXPECT_EQ(user.Read("pro.dct"), before);
    EXPECT_EQ(user.Read("curid.dct"), currentBefore);

    // Reading goes on beside the window.
    const test::RunResult list = Ctl({"profiles"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("Team"), std::string::npos);
    EXPECT_EQ(Ctl({"profile", "export", files.path() + "again.bkm"}).exitCode, 0);
}

TEST_F(VorlynctlSafety, AProfileFileOfTheWrongSizeIsKeptAsideAndNamedOnce) {
    // One byte too few and one too many are the closest wrong sizes, so a check that only looks
    // for short files would fail the second round.
    for (const size_t size : {kProFileSize - 1, kProFileSize + 1}) {
        SCOPED_TRACE(size);
        // Removes the copy the first round set aside too, so the second round can only find its
        // own.
        std::filesystem::remove_all(user.path());
        const std::string image(size, '\x5A');
        user.Write("pro.dct", image);

        test::RunResult r = Ctl({"profiles"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const size_t at = r.err.find("pro.dct.bad-");
        ASSERT_NE(at, std::string::npos) << r.err;
        // The name runs from the match to the next space. With "pro.dct.bad-1" found at 10 and the
        // space at 23, 13 characters are taken. Without a space the count is huge and substr takes
        // the rest of the text.
        const std::string aside = r.err.substr(at, r.err.find(' ', at) - at);
        // The name is read relative to the user folder, so the copy has to lie beside pro.dct,
        // byte for byte the same.
        EXPECT_EQ(user.Read(aside), image);

        r = Ctl({"profile", "add", "Fresh"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("pro.dct.bad-"), std::string::npos) << r.err;  // told once
        EXPECT_EQ(user.Read(aside), image);
        // The add has written a new store of the regular size, and the copy set aside was not used
        // as its target.
        EXPECT_EQ(std::filesystem::file_size(user.path() + "pro.dct"), kProFileSize);
    }
}

// A write that fails fails the command, and the folder is left as it was: no current profile
// pointing at a profile that was not saved, no macro files of a profile that was not added.
TEST_F(VorlynctlSafety, FailedWritesFailTheCommandAndChangeNothing) {
    ASSERT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    const std::vector<std::string> names = StoredNames();
    // Two defaults and Team. The delete row below uses names[0], so it names a profile that exists
    // and only the write can make it fail.
    ASSERT_EQ(names.size(), 3u);
    // The macro matters here: an import that wrote its macro before the profile failed would leave
    // Mac/Burst.mcf behind.
    const std::string bkm = files.Write("Shared.bkm", ProfileFileWithMacro("Burst"));
    struct Case {
        const char* what;
        const char* blocked;  // replaced by a folder (pro.dct) or a file (Mac)
        std::vector<std::string> args;
    };
    // A folder in the place of pro.dct, or a file in the place of the Mac folder, makes the write
    // fail for every user. Taking away write permission would not stop root.
    const Case cases[] = {
        {"add, pro.dct is a folder", "pro.dct", {"profile", "add", "Squad"}},
        {"delete, pro.dct is a folder", "pro.dct", {"profile", "delete", names[0], "--yes"}},
        {"import, pro.dct is a folder", "pro.dct", {"profile", "import", bkm}},
        {"import, Mac is a file", "Mac", {"profile", "import", bkm}},
    };
    // Taken before anything is blocked: the first is both the expected content and what restores
    // the folder after each case.
    const std::string stored = user.Read("pro.dct"), current = user.Read("curid.dct");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string blocked = user.path() + c.blocked;
        std::filesystem::remove_all(blocked);
        // The entry inside keeps the folder from being removed like an empty one, and shows
        // afterwards that the command left it alone.
        if (std::string(c.blocked) == "pro.dct")
            user.Write(std::string(c.blocked) + "/inside", "x");
        else
            user.Write(c.blocked, "x");

        const test::RunResult r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
        // Holds for every case: the current profile must not move to one whose data was not saved.
        EXPECT_EQ(user.Read("curid.dct"), current);
        // Whichever half of the import is blocked, the other half must not have been written: no
        // macro file when pro.dct is blocked, an unchanged pro.dct when Mac is.
        if (std::string(c.blocked) == "pro.dct") {
            EXPECT_EQ(user.Read("pro.dct/inside"), "x");
            EXPECT_FALSE(std::filesystem::exists(user.path() + "Mac/Burst.mcf"));
        } else {
            EXPECT_EQ(user.Read("pro.dct"), stored);
            EXPECT_EQ(user.Read("Mac"), "x");
        }
        // The obstacle has to go first, because pro.dct cannot be written as a file while a folder
        // has its name. Each case then starts from the same store.
        std::filesystem::remove_all(blocked);
        user.Write("pro.dct", stored);
    }
}

// A folder where the program keeps a file neither stops the commands nor loses the profiles.
TEST_F(VorlynctlSafety, UserFilesThatAreFoldersAreReportedAndTheCommandsRun) {
    struct Case {
        const char* file;
        int addExit;  // writing curid.dct fails, lang.ini is only read
    };
    const Case cases[] = {{"curid.dct", 1}, {"lang.ini", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Also removes what the previous case stored, so the check for a missing pro.dct below
        // speaks of this case alone.
        std::filesystem::remove_all(user.path());
        user.Write(std::string(c.file) + "/inside", "x");
        test::RunResult r = Ctl({"profiles"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The GNU C++ runtime prints "terminate called" when an exception leaves the program
        // uncaught, as one from a failed file operation might.
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
        r = Ctl({"profile", "add", "Added"});
        EXPECT_EQ(r.exitCode, c.addExit) << r.err;
        if (c.addExit != 0) {
            EXPECT_NE(r.err.find("could not be saved to " + user.path() + c.file),
                      std::string::npos)
                << r.err;
            // Only curid.dct was blocked, yet pro.dct must not appear either: the two are saved
            // together or not at all.
            EXPECT_FALSE(std::filesystem::exists(user.path() + "pro.dct"));
        }
        EXPECT_EQ(user.Read(std::string(c.file) + "/inside"), "x");
    }
}

// Adding and renaming take names by one rule: dots stay, the refused characters are refused.
TEST_F(VorlynctlSafety, AddAndRenameAgreeOnNames) {
    struct Case {
        const char* name;
        int exitCode;
        const char* stored;  // the name afterwards, or null
    };
    // Each name is also tried with an "x" at its end for the rename, so "a-b" becomes "a-bx" and
    // has to be refused again, while "v1.2x" has to pass.
    const Case cases[] = {{"v1.2", 0, "v1.2"}, {"a-b", 1, nullptr}, {"Team.cfg", 0, "Team.cfg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(user.path());
        test::RunResult added = Ctl({"profile", "add", c.name});
        EXPECT_EQ(added.exitCode, c.exitCode) << added.err;
        ASSERT_EQ(Ctl({"profile", "add", "Other"}).exitCode, 0);
        // The added x keeps the new name apart from the one just added. With the same name the
        // rename could fail as a duplicate instead of by the rule for characters.
        test::RunResult renamed = Ctl({"profile", "rename", "Other", c.name + std::string("x")});
        EXPECT_EQ(renamed.exitCode, c.exitCode) << renamed.err;
        const std::vector<std::string> names = StoredNames();
        if (c.stored) {
            EXPECT_NE(std::ranges::find(names, c.stored), names.end());
            EXPECT_NE(std::ranges::find(names, c.stored + std::string("x")), names.end());
        } else {
            EXPECT_NE(added.err.find("Invalid name."), std::string::npos);
            EXPECT_NE(renamed.err.find("Invalid name."), std::string::npos);
        }
    }
}

// Starts vorlynctl with the fixture's folders and kills it after `delayUs`.
void RunAndKill(const std::vector<std::string>& args, const std::string& runtime, int delayUs) {
    // The pointers refer to the strings in args, which outlive the spawn. The cast is there
    // because posix_spawn takes char* const[]; both arrays must end with a null pointer.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // An inherited XDG_RUNTIME_DIR is left out before the fixture's is added. With two entries of
    // that name the child might use the first and leave the test's folder.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    // Pointers are collected only once env is complete: while it grows, its strings move and
    // earlier pointers would dangle.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // ASSERT_EQ needs a function returning void, and a failure leaves only this function, not the
    // test that called it.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    usleep(useconds_t(delayUs));
    // If the command has already ended, it stays a zombie until waitpid, so its pid cannot belong
    // to another process yet. SIGKILL cannot be caught, so the command gets no chance to clean up.
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the process is gone, and its file locks with it, before the next command
    // starts. The status is not looked at, since ending early and being killed are both allowed.
    waitpid(pid, &status, 0);
}

// Whatever the moment a kill stops an import, the folder shows the profile with its macro or
// neither, once the next command has started; nothing of the interrupted change is left over.
TEST_F(VorlynctlSafety, AKilledImportLeavesTheOldOrTheNewFolder) {
    ASSERT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    const std::string bkm = files.Write("Shared.bkm", ProfileFileWithMacro("Burst"));
    // The kills fall anywhere from the start to a little beyond the end of a whole import.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Ctl({"profile", "import", bkm}).exitCode, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // Puts back the state without profile and macro, from which every round has to start.
    ASSERT_EQ(Ctl({"profile", "delete", "Shared", "--yes"}).exitCode, 0);
    ASSERT_EQ(Ctl({"macro", "delete", "Burst", "--yes"}).exitCode, 0);
    std::mt19937 random(7);
    // An import of 20000 us gives delays from 0 to 25000 us, so about a fifth of them are longer
    // than the measured run. The seed is fixed, but the delays still follow the measured time.
    std::uniform_int_distribution<int> delayUs(0, int(whole * 5 / 4));
    int olds = 0, news = 0;
    for (int round = 0; round < 24; ++round) {
        const int delay = delayUs(random);
        SCOPED_TRACE(testing::Message() << "killed after " << delay << " us");
        RunAndKill({test::BinDir() + "/vorlynctl", "--data-dir", data.path(), "--user-dir",
                    user.path(), "profile", "import", bkm},
                   runtime.path(), delay);
        // Comes before any look at the folder, because an interrupted change is only settled when
        // the next command starts.
        const test::RunResult next = Ctl({"profiles"});
        ASSERT_EQ(next.exitCode, 0) << next.err;
        const std::vector<std::string> names = StoredNames();
        const bool profile = std::ranges::find(names, "Shared") != names.end();
        const bool macro = std::filesystem::exists(user.path() + "Mac/Burst.mcf");
        EXPECT_EQ(profile, macro);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(user.path())) {
            const std::string name = entry.path().filename().string();
            // "pro.dct" itself passes, since it lacks the last dot, and so does a copy named
            // "pro.dct.bad-1"; any other "pro.dct." name counts as a leftover.
            EXPECT_FALSE(name.ends_with(".vorlyn-new") || name == "vorlyn.journal" ||
                         (name.starts_with("pro.dct.") && !name.starts_with("pro.dct.bad")) ||
                         name.starts_with("curid.dct."))
                << name;
        }
        if (!profile) {
            ++olds;
            continue;
        }
        ++news;
        // A completed import is undone so that the next round starts without it. After a round
        // that left the old state there is nothing to undo.
        ASSERT_EQ(Ctl({"profile", "delete", "Shared", "--yes"}).exitCode, 0);
        ASSERT_EQ(Ctl({"macro", "delete", "Burst", "--yes"}).exitCode, 0);
    }
    // How the kills fell (the machine's load decides how many imports were complete).
    std::printf("kills: %d left the old folder, %d the new one\n", olds, news);
}

}  // namespace
