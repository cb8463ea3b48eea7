#include <gtest/gtest.h>

#include <filesystem>

#include "profile/MacroCipher.h"
#include "support/TestSupport.h"

namespace {

class VorlynctlProfiles : public ::testing::Test {
protected:
    VorlynctlProfiles() {
        data.Write("cfg.ini", "[OPT]\nappdir=Vorlyn\nMacProtocol=1\nProfileNum=2\n");
    }

    test::RunResult Ctl(std::vector<std::string> args) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir", data.path(),
                                      "--user-dir", user.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv);
    }

    std::string MacroFile(const std::string& name) {
        MacroRecord r;
        r.SetMagic(MacroRecord::kMagic);
        r.SetId(0x42);
        r.SetName("inner");
        r.SetRepeat(1);
        r.SetEvent(0, {0x41, 0, 1, 20});
        r.SetEvent(1, {0x41, 0, 0, 0});
        const auto bytes = EncipherMacro(r, DefaultMacroKey());
        return files.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    test::TempDir data, user, files;
};

TEST_F(VorlynctlProfiles, AddRenameSelectAndDeleteActOnTheUserFolder) {
    auto r = Ctl({"profiles"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("\"name\": \"Team\""), std::string::npos);

    EXPECT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(user.path() + "pro.dct"));
    EXPECT_EQ(Ctl({"profile", "add", "TEAM"}).exitCode, 1);
    r = Ctl({"profile", "rename", "Team", "a-b"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Invalid name."), std::string::npos);
    EXPECT_EQ(Ctl({"profile", "rename", "Team", "Squad.cfg"}).exitCode, 0);
    EXPECT_EQ(Ctl({"profile", "select", "squad"}).exitCode, 0);
    r = Ctl({"profiles"});
    EXPECT_NE(r.out.find("\"name\": \"Squad\",\n      \"current\": true"), std::string::npos)
        << r.out;

    EXPECT_EQ(Ctl({"profile", "delete", "Squad"}).exitCode, 1);  // not confirmed
    EXPECT_EQ(Ctl({"profile", "delete", "Squad", "--yes"}).exitCode, 0);
    EXPECT_EQ(Ctl({"profiles"}).out.find("Squad"), std::string::npos);
}

TEST_F(VorlynctlProfiles, ProfileFilesAndMacroCommands) {
    ASSERT_EQ(Ctl({"macro", "import", MacroFile("Burst.mcf")}).exitCode, 0);
    const std::string bkm = files.path() + "Shared.bkm";
    ASSERT_EQ(Ctl({"profile", "export", bkm}).exitCode, 0);
    EXPECT_EQ(std::filesystem::file_size(bkm), 86324u);
    EXPECT_EQ(Ctl({"profile", "export", bkm}).exitCode, 1);  // exists
    EXPECT_EQ(Ctl({"profile", "export", bkm, "--yes"}).exitCode, 0);

    auto r = Ctl({"profile", "import", bkm});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Shared\n");
    EXPECT_EQ(Ctl({"profile", "import", bkm}).exitCode, 1);  // the name is in use

    r = Ctl({"macros"});
    EXPECT_NE(r.out.find("\"name\": \"Burst\""), std::string::npos) << r.out;
    EXPECT_EQ(Ctl({"macro", "rename", "Burst", "Rapid"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(user.path() + "Mac/Rapid.mcf"));
    EXPECT_EQ(Ctl({"macro", "export", "Rapid", files.path() + "out.mcf"}).exitCode, 0);
    EXPECT_EQ(files.Read("out.mcf"), user.Read("Mac/Rapid.mcf"));
    EXPECT_EQ(Ctl({"macro", "delete", "Rapid", "--yes"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(user.path() + "Mac/Rapid.mcf"));
}

TEST_F(VorlynctlProfiles, BadFilesAreRefusedWithTheirMessages) {
    const std::string bkm = files.Write("Bad.bkm", std::string(100, 'x'));
    auto r = Ctl({"profile", "import", bkm});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vorlynctl: Check profile failed.\n");
    r = Ctl({"macro", "import", files.Write("Bad.mcf", std::string(1480, 'x'))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vorlynctl: This is not a valid macro file.\n");
    EXPECT_EQ(Ctl({"keycfg", "import", bkm}).exitCode, 1);  // no mouse configured
    EXPECT_EQ(Ctl({"profile", "bogus"}).exitCode, 2);
}

}  // namespace
