// The user's private runtime folder and the single-instance lock in it: a folder another user
// could write to, or a link planted there, is never used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/FileLock.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolders.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Sets XDG_RUNTIME_DIR for the scope and puts the old value back.
class RuntimeDirScope {
public:
    explicit RuntimeDirScope(const std::string& dir) {
        // The old value is copied at once, because the setenv below may make the pointer from
        // getenv invalid.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_old = old;
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~RuntimeDirScope() {
        // An unset variable and an empty one are both kept as an empty string, and both are put
        // back as unset.
        if (m_old.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
    }

private:
    std::string m_old;
};

TEST(PrivateRuntimeDir, OnlyAFolderOfTheUserAloneIsUsed) {
    test::TempDir root;
    struct Case {
        const char* what;
        // Run only when its row's turn comes, after the folders have been created, so the table
        // can be written before they exist.
        std::function<std::string()> make;  // returns the folder to try
        const char* problem;                // empty: usable
    };
    const Case cases[] = {
        {"private folder", [&] { return root.path() + "own"; }, ""},
        {"open to others",
         [&] {
             // Others may only list and enter the folder with this mode, not write to it, and it
             // is refused all the same.
             chmod((root.path() + "open").c_str(), 0755);
             return root.path() + "open";
         },
         "other users may use it"},
        {"link to a private folder",
         [&] {
             // The link leads to the very folder the first row accepts, so it is the link itself
             // that is refused and not its target.
             fs::create_directory_symlink(root.path() + "own", root.path() + "link");
             return root.path() + "link";
         },
         "it is a link"},
        {"a file", [&] { return root.Write("file", "x"); }, "it is not a folder"},
        {"another user's",
         [&] {
             // Only root can give a folder away, so this row is skipped for other users in the
             // loop below.
             if (geteuid() == 0) chown((root.path() + "theirs").c_str(), 65534, 65534);
             return root.path() + "theirs";
         },
         "it belongs to another user"},
    };
    // Created before the rows run, because their functions change or link to these folders. The
    // umask can only narrow 0700, never open it to others.
    for (const char* name : {"own", "open", "theirs"}) mkdir((root.path() + name).c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "another user's" && geteuid() != 0) continue;  // needs root
        const std::string dir = c.make();
        RuntimeDirScope scope(dir);
        std::string problem;
        const auto got = platform::PrivateRuntimeDir(&problem);
        if (*c.problem == '\0') {
            ASSERT_TRUE(got) << problem;
            // The accepted folder comes back with a closing slash, ready for a file name to be
            // appended.
            EXPECT_EQ(*got, dir + "/");
        } else {
            EXPECT_FALSE(got);
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            // The message has to name the folder as well as the reason, so that the user knows
            // which one to repair.
            EXPECT_NE(problem.find(dir), std::string::npos) << problem;
        }
    }
}

TEST(PrivateRuntimeDir, TheInstanceLockNeverFollowsOrTruncatesAPlantedLink) {
    test::TempDir runtime, elsewhere;
    const std::string victim = elsewhere.Write("victim", "precious");
    // The link has exactly the name the lock file would get. Opening it for writing in the usual
    // way would reach the victim file.
    fs::create_symlink(victim, runtime.path() + "vorlyn-MUTEX_QX_MS_0001.lock");
    RuntimeDirScope scope(runtime.path());
    const auto instance = platform::SingleInstance::Acquire("MUTEX_QX_MS_0001");
    EXPECT_TRUE(instance);  // the program still starts
    EXPECT_EQ(elsewhere.Read("victim"), "precious");
    // No lock could be taken, so the instance started above is not seen as running.
    EXPECT_FALSE(platform::SingleInstance::IsRunning("MUTEX_QX_MS_0001"));
}

TEST(PrivateRuntimeDir, AnUnsafeFolderHoldsNoLockAndStopsNoStart) {
    test::TempDir runtime;
    chmod(runtime.path().c_str(), 0777);
    RuntimeDirScope scope(runtime.path());
    // In a folder open to others the lock is given up, not the start: both calls succeed, and two
    // programs may then run side by side.
    const auto first = platform::SingleInstance::Acquire("MUTEX_QX_MS_0002");
    const auto second = platform::SingleInstance::Acquire("MUTEX_QX_MS_0002");
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(fs::exists(runtime.path() + "vorlyn-MUTEX_QX_MS_0002.lock"));
}

TEST(FileLock, ExclusiveLocksWaitForEachOtherAndSharedOnesDoNot) {
    test::TempDir dir;
    const std::string path = dir.path() + "vorlyn.lock";
    using platform::FileLock;
    using platform::LockMode;
    auto shared = FileLock::Take(path, LockMode::Shared, std::chrono::milliseconds(0));
    ASSERT_TRUE(shared);
    // This second lock is a temporary and ends with the statement. Otherwise the exclusive lock
    // further down could not be taken after the reset.
    EXPECT_TRUE(FileLock::Take(path, LockMode::Shared, std::chrono::milliseconds(0)));
    EXPECT_FALSE(FileLock::IsHeldExclusively(path));
    // It tries for 30 ms and then gives up. Both sides are in one process, so the lock must belong
    // to the open file; classic fcntl record locks would not conflict here.
    EXPECT_FALSE(FileLock::Take(path, LockMode::Exclusive, std::chrono::milliseconds(30)));
    shared.reset();
    auto exclusive = FileLock::Take(path, LockMode::Exclusive, std::chrono::milliseconds(0));
    ASSERT_TRUE(exclusive);
    EXPECT_TRUE(FileLock::IsHeldExclusively(path));
    EXPECT_FALSE(FileLock::Take(path, LockMode::Shared, std::chrono::milliseconds(30)));
    // A link in the lock's place is not followed.
    const std::string target = dir.Write("target", "kept");
    // The target is an ordinary writable file, so only the link can be the reason for the refusal.
    fs::create_symlink(target, dir.path() + "link.lock");
    EXPECT_FALSE(FileLock::Take(dir.path() + "link.lock", LockMode::Exclusive,
                                std::chrono::milliseconds(0)));
}

}  // namespace
