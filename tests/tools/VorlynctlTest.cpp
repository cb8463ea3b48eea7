/*
 * Drives the vorlynctl command-line program from outside: each test prepares ini files or folders,
 * starts the binary through Ctl and compares exit code, output and error text with the expected
 * ones. The config tests cover where the folders come from and which settings result. The ini test
 * covers reading and rewriting a single file.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

// The program path goes first in argv, followed by args in their order; env holds NAME=value
// strings.
test::RunResult Ctl(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{test::BinDir() + "/vorlynctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::Run(argv, env);
}

TEST(VorlynctlConfig, PrintsMessagesThenSettingsAsJson) {
    test::TempDir data, user;
    data.Write("cfg.ini",
               "[OPT]\nappdir=Vorlyn\nMacProtocol=1\nptNavi=553\nTitle=Probe\n"
               "rcSubDlg=1,2,3,4\n");
    const auto r = Ctl({"--data-dir", data.path(), "--user-dir", user.path(), "config", "--json"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error: Wrong POINT num\n");
    EXPECT_NE(r.out.find("\"szTitle\": \"Probe\""), std::string::npos) << r.out;
    // The file gives only 553, so the 22 comes from elsewhere: a short point is reported but still
    // printed with both numbers.
    EXPECT_NE(r.out.find("\"ptNavi\": [\n      553,\n      22\n    ]"), std::string::npos);
    EXPECT_NE(r.out.find("\"text\": \"Wrong POINT num\""), std::string::npos);
    EXPECT_NE(r.out.find("\"exeDir\": \"" + data.path() + "\""), std::string::npos);
}

TEST(VorlynctlConfig, CleanConfigurationExitsZeroAndEnvironmentSelectsFolders) {
    test::TempDir data, user;
    data.Write("cfg.ini", "[OPT]\nappdir=Vorlyn\nMacProtocol=2\n");
    const auto r =
        Ctl({"config"}, {"VORLYN_DATA_DIR=" + data.path(), "VORLYN_USER_DIR=" + user.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Without --json: one "path: value" line per setting.
    EXPECT_NE(r.out.find("\nuserDir: " + user.path() + "\n"), std::string::npos) << r.out;
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(r.out.find("\ngVar.nMacProtocol: 2\n"), std::string::npos);
    EXPECT_NE(r.out.find("\ngVar.rcSubDlg[2]: "), std::string::npos);
}

TEST(VorlynctlIni, GetAndSetShowTheIniLayer) {
    test::TempDir dir;
    const std::string file =
        dir.Write("x.ini", "[ Opt ]\r\n Title = \"  quoted \" \r\nN=12abc\r\n");
    // Section and key match despite different case and surrounding blanks, while the blanks inside
    // the quotes survive.
    EXPECT_EQ(Ctl({"ini", "get", file, "OPT", "title"}).out, "  quoted \n");
    EXPECT_EQ(Ctl({"ini", "get", file, "OPT", "N", "--int", "5"}).out, "12\n");
    EXPECT_EQ(Ctl({"ini", "get", file, "OPT", "Missing", "--int", "5"}).out, "5\n");
    // Without --int there is no fallback value, so a missing key becomes exit code 1.
    EXPECT_EQ(Ctl({"ini", "get", file, "OPT", "Missing"}).exitCode, 1);
    EXPECT_EQ(Ctl({"ini", "set", file, "OPT", "N", "7"}).exitCode, 0);
    // Only the N line differs; the odd spacing, the quotes and the CRLF endings must survive a
    // set.
    EXPECT_EQ(dir.Read("x.ini"), "[ Opt ]\r\n Title = \"  quoted \" \r\nN=7\r\n");
    EXPECT_EQ(Ctl({"ini", "bogus"}).exitCode, 2);
}

}  // namespace

namespace {

// The product data the build ships is checked by the program's own reader: any configuration
// message fails the build.
TEST(VorlynctlConfig, ShippedProductDataNeedsNoMessage) {
    test::TempDir user;
    const auto r = Ctl({"--data-dir", test::BinDir(), "--user-dir", user.path(), "config"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(VorlynctlConfig, ComboExampleNeedsNoMessage) {
    test::TempDir data, user;
    const std::string combo =
        test::Run({"/bin/cat", test::SourceDir() + "/data/examples/cfg-combo.ini"}).out;
    // An unreadable example would give an empty cfg.ini, and the test would then check nothing of
    // it.
    ASSERT_FALSE(combo.empty());
    data.Write("cfg.ini", combo);
    const auto r = Ctl({"--data-dir", data.path(), "--user-dir", user.path(), "config"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
