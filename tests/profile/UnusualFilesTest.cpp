// The per-user files and the files the user imports may be anything: a folder, a FIFO, a huge
// file. Each is refused or read as far as its format goes, without waiting, reading more than
// the format holds, or throwing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "ProfileFixture.h"
#include "config/IniFile.h"
#include "core/Endian.h"
#include "profile/MacroStore.h"
#include "profile/ProfileFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Kind { Folder, Fifo, Huge };

const char* Name(Kind kind) {
    return kind == Kind::Folder ? "folder" : kind == Kind::Fifo ? "FIFO" : "huge file";
}

class UnusualFilesTest : public test::UserDirTest {
protected:
    // Puts something unusual at the path. A huge file is sparse: 64 GiB that take no disk, and
    // begin with `start`.
    void Make(Kind kind, const std::string& path, const std::vector<uint8_t>& start = {}) {
        fs::remove_all(path);
        switch (kind) {
            case Kind::Folder:
                fs::create_directories(path + "/inside");
                break;
            case Kind::Fifo:
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                break;
            case Kind::Huge: {
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(write(fd, start.data(), start.size()), ssize_t(start.size()));
                ASSERT_EQ(ftruncate(fd, off_t(64) << 30), 0);
                close(fd);
                break;
            }
        }
    }

    // Runs `read`; when it still waits after five seconds (a FIFO opened for reading blocks until
    // a writer comes) the test fails and a writer comes and goes, so that it ends.
    template <class Fn>
    auto WithoutWaiting(const std::string& path, Fn read) {
        auto future = std::async(std::launch::async, read);
        if (future.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "waiting on " << path;
            while (future.wait_for(10ms) != std::future_status::ready) {
                const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) close(fd);
            }
        }
        return future.get();
    }

    test::TempDir outside;
    CProList store;
    CMacroStore macros{::MacroKey{1, 2, 3, 4}};
    ModeKeyTable buttons{};
    UserDialogs ui = dialogs.ui();
};

TEST_F(UnusualFilesTest, UserFilesThatAreNoRegularFilesReadAsMissing) {
    for (Kind kind : {Kind::Folder, Kind::Fifo}) {
        SCOPED_TRACE(Name(kind));
        Make(kind, dir.path() + "curid.dct");
        EXPECT_EQ(WithoutWaiting(dir.path() + "curid.dct", [&] { return store.ReadCurrentId(); }),
                  0u);
        Make(kind, dir.path() + "keycfg.kyg");
        EXPECT_FALSE(WithoutWaiting(dir.path() + "keycfg.kyg", [] { return ReadKeyConfig(); }));
        Make(kind, dir.path() + "lang.ini");
        EXPECT_FALSE(WithoutWaiting(dir.path() + "lang.ini", [&] {
                         return IniFile::Load(dir.path() + "lang.ini");
                     }).Exists());
        Make(kind, dir.path() + "pro.dct");
        EXPECT_EQ(WithoutWaiting(dir.path() + "pro.dct", [&] { return store.LoadProfiles(); }), 0);
        // Left where it is: it is no file of profiles that could be kept aside.
        EXPECT_TRUE(Exists("pro.dct"));
        EXPECT_NE(store.TakeLoadNotice().find("pro.dct"), std::string::npos);
    }
}

TEST_F(UnusualFilesTest, HugeUserFilesAreReadOnlyAsFarAsTheirFormatGoes) {
    std::vector<uint8_t> id(4);
    le::Put32(id, 0, 0x01020304);
    Make(Kind::Huge, dir.path() + "curid.dct", id);
    EXPECT_EQ(store.ReadCurrentId(), 0x01020304u);

    std::vector<uint8_t> magic(4);
    le::Put32(magic, 0, kKygMagic);
    Make(Kind::Huge, dir.path() + "keycfg.kyg", magic);
    EXPECT_TRUE(ReadKeyConfig());  // the tables are read from their place; the rest is ignored

    Make(Kind::Huge, dir.path() + "pro.dct");
    EXPECT_EQ(store.LoadProfiles(), 0);
    EXPECT_FALSE(Exists("pro.dct"));  // the wrong size: kept aside
    EXPECT_NE(store.TakeLoadNotice().find("pro.dct.bad-"), std::string::npos);
}

TEST_F(UnusualFilesTest, ImportsRefuseFilesThatAreNoRegularFiles) {
    store.AddProfileCopy(test::MakeProfile(7, "Mine"));
    store.SetCurrent(store.At(0));
    struct Case {
        const char* file;
        std::function<bool(const std::string&)> import;
        const char* message;
    };
    const Case cases[] = {
        {"Shared.bkm",
         [&](const std::string& path) {
             return ImportProfile(store, macros, buttons, path, ui) != nullptr;
         },
         "Open profile failed"},
        {"my.kyg",
         [&](const std::string& path) { return ImportKeyConfig(store, macros, buttons, path, ui); },
         "Open keycfg failed"},
        {"Burst.mcf",
         [&](const std::string& path) {
             return macros.ImportMacro(MacroKind::Ordinary, path, nullptr, ui) != nullptr;
         },
         "Open macro file failed."},
    };
    for (const Case& c : cases)
        for (Kind kind : {Kind::Folder, Kind::Fifo, Kind::Huge}) {
            SCOPED_TRACE(std::string(c.file) + " as a " + Name(kind));
            const std::string path = outside.path() + c.file;
            Make(kind, path);
            dialogs.shown.clear();
            EXPECT_FALSE(WithoutWaiting(path, [&] { return c.import(path); }));
            ASSERT_EQ(dialogs.shown.size(), 1u);
            if (kind != Kind::Huge) {
                EXPECT_EQ(dialogs.shown[0].rfind(c.message, 0), 0u) << dialogs.shown[0];
            }
            EXPECT_EQ(store.Count(), 1u);
            fs::remove_all(path);
        }
    EXPECT_FALSE(Exists("pro.dct"));
    EXPECT_FALSE(Exists("keycfg.kyg"));
    EXPECT_FALSE(Exists("Mac"));
}

}  // namespace
