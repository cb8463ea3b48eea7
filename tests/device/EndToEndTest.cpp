// vorlynctl against vorlyn-devsim, as a user would run them: the program finds the simulated
// mouse through the runtime folder and reports what discovery made of it.

#include <gtest/gtest.h>

#include "DevSimProcess.h"
#include "support/TestSupport.h"

namespace {

const char* kSaneConfig = R"([OPT]
Debug=0
appdir=Vorlyn
MsFw=16
[MS]
VID=9610
PID=4103
PSD=11,22,33,44
Sensor=12368
ShowDebounce=3
ShowLOD=1
)";

class EndToEnd : public ::testing::Test {
protected:
    void WriteConfig(const std::string& extraMs = "") {
        std::string cfg = kSaneConfig + extraMs + "[SENSOR_1]\nSensor=12368\n";
        m_dir.Write("data/cfg.ini", cfg);
    }
    std::string SimDir() const { return m_dir.path() + "sim/"; }
    test::RunResult Ctl(const std::vector<std::string>& args) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir",
                                      m_dir.path() + "data",         "--user-dir",
                                      m_dir.path() + "user",         "--simulate"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv,
                         {"VORLYN_SIM_DIR=" + SimDir(), "XDG_RUNTIME_DIR=" + m_dir.path() + "run"});
    }
    test::TempDir m_dir;
};

bool Has(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

TEST_F(EndToEnd, SaneDeviceIsReady) {
    WriteConfig();
    test::DevSimProcess sim(SimDir(), {"--set", "mode=2", "--set", "dpi=3"});
    ASSERT_TRUE(sim.Ready());
    const auto r = Ctl({"info"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : {"result: ready (1)", "event interface: yes",
                             "access code: match (device 11 22 33 44)", "mode: 2", "debounce: 4",
                             "sensor: 0x3050", "dpi levels: 3 3 3", "lift-off levels: 1 1 1"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("message:"), std::string::npos) << r.out;

    // The transcript shows what reached the device, one line per transfer.
    const std::string transcript = sim.Control("transcript");
    EXPECT_NE(transcript.find(" cmd SET 05 01 00 00 00 00\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find(" cmd GET 05 01 11 22 33 44\n"), std::string::npos);
    EXPECT_NE(transcript.find(" data GET 04 11 00 7b 00 00 00 00 64 02"), std::string::npos);
    EXPECT_EQ(transcript.rfind("T+", 0), 0u);
}

struct Refusal {
    const char* name;
    std::vector<std::string> devsim;
    std::string extraMs;
    int exitCode;
    std::vector<std::string> lines;
};

TEST_F(EndToEnd, EveryRefusalIsReportedWithItsReason) {
    const Refusal rows[] = {
        {"access code mismatch",
         {"--set", "psd=01020304"},
         "",
         3,
         {"result: refused (-1)", "reason: Psd Unmatch",
          "access code: mismatch (device 01 02 03 04)", "message: Warning: Psd Unmatch"}},
        {"access code refused",
         {"--set", "refuse-psd=1"},
         "",
         3,
         {"result: refused (-1)", "reason: Psd Unmatch"}},
        {"sensor 0",
         {"--set", "sensor=0"},
         "",
         3,
         {"result: refused (-1)", "reason: Senr error", "message: Warning:      Senr error    "}},
        {"sensor mismatch",
         {"--set", "sensor=3"},
         "",
         3,
         {"result: refused (-1)", "reason: Sensor unmatch: dev=0x9800, cfg=0x3050",
          "sensor: 0x9800"}},
        {"unsupported sensor with AutoSw",
         {"--set", "sensor=3"},
         "AutoSw=1\n",
         1,
         {"result: not usable (0)", "reason: Sensor 9800 is not supported",
          "message: Message: Sensor 9800 is not supported. This program is set up for sensor "
          "3050 (cfg.ini): connect a mouse of this product."}},
        {"missing data interface",
         {"--set", "interfaces=cmd,event"},
         "",
         1,
         {"result: not usable (0)", "reason: no data interface"}},
        {"transfers failing twice, then succeeding",
         {"--fault", "fail 2"},
         "",
         0,
         {"result: ready (1)"}},
        {"transfers failing three times",
         {"--fault", "fail 3"},
         "",
         3,
         {"result: refused (-1)", "message: Warning: GetPsd Err",
          "access code: mismatch (device did not answer)"}},
        {"device answering too late",
         {"--fault", "late 700 3"},
         "",
         3,
         {"message: Warning: GetPsd Err"}},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        WriteConfig(row.extraMs);
        test::DevSimProcess sim(SimDir(), row.devsim);
        ASSERT_TRUE(sim.Ready());
        const auto r = Ctl({"info"});
        EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
        for (const std::string& line : row.lines)
            EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    }
}

TEST_F(EndToEnd, FailedTransfersAreRetriedAndVisibleInTheTranscript) {
    WriteConfig();
    test::DevSimProcess sim(SimDir(), {"--fault", "fail 2"});
    ASSERT_TRUE(sim.Ready());
    EXPECT_EQ(Ctl({"info"}).exitCode, 0);
    const std::string t = sim.Control("transcript");
    const size_t first = t.find(" cmd SET 05 01 00 00 00 00 fail\n");
    ASSERT_NE(first, std::string::npos) << t;
    const size_t second = t.find(" cmd SET 05 01 00 00 00 00 fail\n", first + 1);
    ASSERT_NE(second, std::string::npos) << t;
    EXPECT_NE(t.find(" cmd SET 05 01 00 00 00 00\n", second), std::string::npos) << t;
}

TEST_F(EndToEnd, DevicesListsTheInterfacesWithWindowsReportLengths) {
    WriteConfig();
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    const auto r = Ctl({"devices"});
    EXPECT_EQ(r.exitCode, 0);
    const std::string prefix = "sim " + SimDir() + "mouse1.sock VID_258a&PID_1007 ";
    EXPECT_TRUE(Has(r.out, prefix + "interface=0 usage_page=0xff00 usage=0x0001 input=0 output=0 "
                                    "feature=6 \"Vorlyn Gaming Mouse\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, prefix + "interface=1 usage_page=0xff00 usage=0x0001 input=0 output=0 "
                                    "feature=520 \"Vorlyn Gaming Mouse\""));
    EXPECT_TRUE(Has(r.out, prefix + "interface=2 usage_page=0xff00 usage=0x0001 input=8 output=0 "
                                    "feature=0 \"Vorlyn Gaming Mouse\""));
}

TEST_F(EndToEnd, UnpluggedDeviceIsNotFoundUntilPluggedAgain) {
    WriteConfig();
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    EXPECT_EQ(sim.Control("unplug"), "ok\n");
    EXPECT_EQ(sim.Control("status"), "unplugged\nok\n");
    const auto away = Ctl({"info"});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_TRUE(Has(away.out, "reason: no device")) << away.out;
    EXPECT_EQ(sim.Control("plug"), "ok\n");
    EXPECT_EQ(Ctl({"info"}).exitCode, 0);
}

TEST_F(EndToEnd, WithoutSimulateTheSimulatorIsNotUsed) {
    WriteConfig();
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    const auto r = test::Run({test::BinDir() + "/vorlynctl", "--data-dir", m_dir.path() + "data",
                              "--user-dir", m_dir.path() + "user", "info"},
                             {"VORLYN_SIM_DIR=" + SimDir(), "VORLYN_SIMULATE=0"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    const auto env = test::Run({test::BinDir() + "/vorlynctl", "--data-dir", m_dir.path() + "data",
                                "--user-dir", m_dir.path() + "user", "info"},
                               {"VORLYN_SIM_DIR=" + SimDir(), "VORLYN_SIMULATE=1"});
    EXPECT_EQ(env.exitCode, 0) << env.out;
}

TEST_F(EndToEnd, HidParsePrintsTheCollectionsOfAFile) {
    const std::string hex =
        m_dir.Write("mouse.txt", "06 00 ff 09 01 a1 01 85 05 75 08 95 05 09 01 b1 02 c0\n");
    const auto r = test::Run({test::BinDir() + "/vorlynctl", "hid-parse", hex});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "usage_page=0xff00 usage=0x0001 input=0 output=0 feature=6\n");
    const std::string binary = m_dir.Write(
        "kbd.bin", std::string("\x05\x01\x09\x06\xa1\x01\x75\x08\x95\x08\x81\x02\xc0", 13));
    EXPECT_EQ(test::Run({test::BinDir() + "/vorlynctl", "hid-parse", binary}).out,
              "usage_page=0x0001 usage=0x0006 input=9 output=0 feature=0\n");
    const std::string broken = m_dir.Write("broken.txt", "05 01 09 02 a1 01 75");
    const auto bad = test::Run({test::BinDir() + "/vorlynctl", "hid-parse", broken});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("truncated item"), std::string::npos);
}

}  // namespace

namespace {

// The simulator with the shipped product's cfg.ini is that product's mouse: the program with
// the same configuration finds it ready, with the sensor the configuration starts with.
TEST(EndToEndProduct, SimulatorTakesItsIdentityFromTheProductConfiguration) {
    test::TempDir dir;
    const std::string cfg = test::BinDir() + "/cfg.ini";
    test::DevSimProcess sim(dir.path() + "sim/", {"--cfg", cfg});
    ASSERT_TRUE(sim.Ready());
    const auto r = test::Run(
        {test::BinDir() + "/vorlynctl", "--data-dir", test::BinDir(), "--user-dir",
         dir.path() + "user", "--simulate", "info"},
        {"VORLYN_SIM_DIR=" + dir.path() + "sim/", "XDG_RUNTIME_DIR=" + dir.path() + "run"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* line : {"result: ready (1)", "sensor: 0x3389"})
        EXPECT_TRUE(Has(r.out, line)) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("message:"), std::string::npos) << r.out;
}

}  // namespace
