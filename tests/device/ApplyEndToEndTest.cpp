// vorlynctl apply and mode against vorlyn-devsim: a profile with macros, a recoil macro and a
// fire key written as the Apply button does, then the simulator's state and transcript.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DevSimProcess.h"
#include "core/Folders.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "support/TestSupport.h"

namespace {

// Numbers are decimal here: VID 9610 is 0x258A, and sensor 12368 is 0x3050, the same in both
// sections. GoWithNoDevRunsTheApplyWithoutAMouse searches for the text "Debug=0", so that line has
// to stay.
const char* kConfig = R"([OPT]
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
[SENSOR_1]
Sensor=12368
MDNUM=9
KM=6
K1_1=1,11,0,1
K2_1=1,13,0,2
K3_1=1,12,0,3
)";

// The key refers to its macro by id and not by position, so the id must match a macro that
// WriteUserData stores.
KeyInfo MacroKey(uint8_t cls, uint32_t id, int32_t pos) {
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(cls, 0);
    k.MacroID = id;
    k.MatrixInx = pos;
    return k;
}

MacroRecord Macro(uint32_t id, const std::string& name, uint8_t key) {
    MacroRecord m;
    m.SetMagic(MacroRecord::kMagic);
    m.SetId(id);
    m.SetRepeat(2);
    m.SetName(name);
    // The two events differ only in the third value, 1 and then 0. The 40 comes back as 28 in the
    // simulator's dump of the macro.
    m.SetEvent(0, {key, 0, 1, 40});
    m.SetEvent(1, {key, 0, 0, 40});
    return m;
}

class ApplyEndToEnd : public ::testing::Test {
protected:
    // Runs before every test with a fresh folder, so a test may overwrite the configuration or the
    // user data freely.
    void SetUp() override {
        m_dir.Write("data/cfg.ini", kConfig);
        WriteUserData();
    }

    // A profile "Game" (current, mode 2) and a second one, with their macros on disk.
    void WriteUserData() {
        const std::string user = m_dir.path() + "user/";
        std::filesystem::create_directories(user);
        // The macro store works in the global user folder, so that is pointed at the test's folder
        // while the macros are added and then put back.
        const std::string saved = gUserDir;
        gUserDir = user;
        CMacroStore store;
        store.AddMacro(MacroKind::Ordinary, nullptr, Macro(0x111, "Hello", 'H'));
        store.AddMacro(MacroKind::Recoil, nullptr, Macro(0x222, "Spray", 'S'));
        gUserDir = saved;

        // The file has room for 12 profiles; the ten slots after the first two stay zero.
        std::vector<uint8_t> file(12 * ProfileRecord::kSize, 0);
        const char* names[] = {"Game", "Office"};
        for (size_t slot = 0; slot < 2; ++slot) {
            ProfileRecord p;
            p.SetMagic(ProfileRecord::kMagic);
            // The ids are 0x1000 and 0x1001. The first is what curid.dct names below, which makes
            // "Game" the current profile.
            p.SetId(uint32_t(0x1000 + slot));
            p.SetName(names[slot]);
            auto ms = p.Ms();
            // Modes count from 0 in the record and from 1 on the device: the 1 stored here shows
            // up as mode=2 in the dump.
            ms.SetMode(slot == 0 ? 1 : 0);
            for (size_t m = 0; m < 3; ++m) {
                ms.Mode(m).SetReportRate(0x500);
                // The last value is false for levels 0 to 3 and true for 4 to 9; the full apply
                // expects four enabled levels.
                for (size_t i = 0; i < 10; ++i)
                    ms.Mode(m).SetDpi(i, {1000, 1000, 0x0000FF, i >= 4});
            }
            // The macro key is placed in two modes, while the recoil macro and the fire key exist
            // only in the second, so the matrices of the two modes must differ.
            ms.Mode(0).SetKey(0, 0, MacroKey(5, 0x111, 1));
            ms.Mode(1).SetKey(0, 0, MacroKey(5, 0x111, 1));
            ms.Mode(1).SetKey(0, 1, MacroKey(12, 0x222, 2));
            KeyInfo fire;
            fire.FunID = KeyInfo::MakeFunID(8, 0xC0);
            fire.MatrixInx = 3;
            // The lowest byte goes out first: 0x00332211 arrives as 11 22 33 in the gun data.
            fire.colour = 0x00332211;
            ms.Mode(1).SetKey(0, 2, fire);
            std::copy(p.bytes().begin(), p.bytes().end(),
                      file.begin() + slot * ProfileRecord::kSize);
        }
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before vorlynctl is started.
        std::ofstream(user + "pro.dct", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        const uint32_t current = 0x1000;
        std::ofstream(user + "curid.dct", std::ios::binary)
            .write(reinterpret_cast<const char*>(&current), 4);
    }

    std::string SimDir() const { return m_dir.path() + "sim/"; }
    // Runs vorlynctl as a process of its own. It finds the simulator through VORLYN_SIM_DIR and
    // reads data and user folders anew each time, so files changed between two calls take effect.
    test::RunResult Ctl(const std::vector<std::string>& args) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir",
                                      m_dir.path() + "data",         "--user-dir",
                                      m_dir.path() + "user",         "--simulate"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv,
                         {"VORLYN_SIM_DIR=" + SimDir(), "XDG_RUNTIME_DIR=" + m_dir.path() + "run"});
    }

    // "key=value" lines of the simulator's dump.
    static std::string DumpValue(const std::string& dump, const std::string& key) {
        // The "=" belongs to the search text, so "mode" can't match a longer key that begins with
        // it. A missing key gives an empty string, which fails the comparison in the test.
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return "";
    }
    // Transfers that wrote something, as "<interface> <first four report bytes>", after the
    // first one that matches `from`.
    static std::vector<std::string> Writes(const std::string& transcript, const std::string& from) {
        std::vector<std::string> out;
        std::istringstream in(transcript);
        bool started = false;
        for (std::string line; std::getline(in, line);) {
            const auto set = line.find(" SET ");
            if (set == std::string::npos) continue;
            const std::string iface = line.substr(line.find(' ') + 1, set - line.find(' ') - 1);
            // Four bytes printed as two digits with a space between them take 11 characters.
            const std::string w = iface + " " + line.substr(set + 5, 11);
            // Once the starting transfer has been seen, the flag stays set and every later write
            // is collected, repeated ones included. Writes before it are left out of the result.
            started = started || w == from;
            if (started) out.push_back(w);
        }
        return out;
    }

    test::TempDir m_dir;
};

TEST_F(ApplyEndToEnd, FullApplyWritesTheCurrentProfileWithItsMacros) {
    // The profiles set no debounce. With 5 in the simulator the expected command is 1a 05; the
    // next test starts it without this option and expects 1a 04.
    test::DevSimProcess sim(SimDir(), {"--set", "debounce=5"});
    ASSERT_TRUE(sim.Ready());
    const auto r = Ctl({"apply"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("profile: Game\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("progress: 10%\nprogress: 20%\nprogress: 30%\nprogress: 40%\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("progress: 90%\nprogress: 100%\nresult: ok\n"), std::string::npos)
        << r.out;

    // Two modes (game mode present): macros, recoil macro, matrices, then the current mode's
    // debounce, general block and gun data, and the mode switch.
    const auto writes = Writes(sim.Control("transcript"), "data 04 30 02 00");
    // The whole order is compared. The first two entries look alike because the two macro buffers
    // share their first four report bytes and differ further on.
    const std::vector<std::string> expected = {
        "data 04 30 02 00", "data 04 30 02 00", "data 04 12 00 50",
        "data 04 22 00 50", "cmd 05 1a 05 00",  "cmd 05 21 00 00",
        "data 04 21 00 7b", "data 04 32 00 25", "cmd 05 02 02 00"};
    EXPECT_EQ(writes, expected);

    const std::string dump = sim.Control("dump");
    EXPECT_EQ(DumpValue(dump, "mode"), "2");
    EXPECT_EQ(DumpValue(dump, "debounce"), "5");
    // Macro 1: two key events of 'H' (usage 0x0B), repeat 2; the recoil macro as buffer 2.
    EXPECT_EQ(DumpValue(dump, "data macro/1").substr(0, 3 * 17 - 1),
              "04 30 02 00 00 00 00 00 01 00 02 50 28 0b d0 28 0b");
    // An offset of 24 skips eight bytes at three characters each; n bytes of dump text take 3n - 1
    // characters, here 5 for two.
    EXPECT_EQ(DumpValue(dump, "data macro/2").substr(24, 5), "02 00");
    // Mode 2's matrix: macro buffer 1 with loop mode bits 1 and repeat 2, recoil buffer 2
    // (+0x80) as number 1, the fire key as number 2, unused entries 0x150.
    EXPECT_EQ(DumpValue(dump, "data 22/00/50").substr(24, 3 * 16 - 1),
              "70 01 01 02 61 82 01 02 62 01 00 00 50 01 00 00");
    // The first mode has just the macro key, so only its first entry is compared.
    EXPECT_EQ(DumpValue(dump, "data 12/00/50").substr(24, 3 * 4 - 1), "70 01 01 02");
    EXPECT_EQ(DumpValue(dump, "data 32/00/25").substr(24, 3 * 6 - 1), "00 00 00 11 22 33");
    // The general block of mode 2: rate code 2 (game mode), four DPI levels enabled.
    const std::string general2 = DumpValue(dump, "general2");
    EXPECT_EQ(general2.substr(0, 14), "64 02 02 14 f0") << general2;
}

TEST_F(ApplyEndToEnd, NamedProfileAndSingleFlags) {
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    sim.Control("clear");
    // The name is given in lower case although the profile is called "Office": the lookup ignores
    // case.
    auto r = Ctl({"apply", "--profile", "office", "--flags", "40"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("profile: Office\n"), std::string::npos) << r.out;
    EXPECT_EQ(Writes(sim.Control("transcript"), "cmd 05 1a 04 00"),
              (std::vector<std::string>{"cmd 05 1a 04 00"}));

    r = Ctl({"apply", "--profile", "Nobody"});
    // An unknown profile ends with exit code 1, whereas a flags value that isn't accepted, such as
    // text, zero or a number too large, ends with 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no profile named Nobody"), std::string::npos) << r.err;
    for (const char* bad : {"zz", "0", "10000"})
        EXPECT_EQ(Ctl({"apply", "--flags", bad}).exitCode, 2) << bad;
}

TEST_F(ApplyEndToEnd, ResetWritesEveryModeOfTheProductAndNoOther) {
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    auto r = Ctl({"apply", "--reset", "--flags", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("progress: 40%\nprogress: 65%\nprogress: 90%\nprogress: 100%\n"),
              std::string::npos)
        << r.out;
    const std::string transcript = sim.Control("transcript");
    EXPECT_NE(transcript.find("data SET 04 11 00 7b"), std::string::npos);
    EXPECT_NE(transcript.find("data SET 04 21 00 7b"), std::string::npos);
    EXPECT_EQ(transcript.find("data SET 04 31 00 7b"), std::string::npos);  // two modes only
}

// No simulator is started here, so the search comes up empty and the program ends with exit code
// 4.
TEST_F(ApplyEndToEnd, NoMouse) {
    const auto r = Ctl({"apply"});
    EXPECT_EQ(r.exitCode, 4) << r.out << r.err;
    EXPECT_NE(r.err.find("no mouse found"), std::string::npos) << r.err;
}

TEST_F(ApplyEndToEnd, GoWithNoDevRunsTheApplyWithoutAMouse) {
    std::string cfg = kConfig;
    // Seven is the length of "Debug=0"; the new setting lands on the line after it and so stays
    // inside [OPT].
    cfg.replace(cfg.find("Debug=0"), 7, "Debug=0\nGoWithNoDev=1");
    m_dir.Write("data/cfg.ini", cfg);
    const auto r = Ctl({"apply", "--flags", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("progress: 100%\nresult: ok\n"), std::string::npos) << r.out;
}

TEST_F(ApplyEndToEnd, ModeSwitch) {
    test::DevSimProcess sim(SimDir(), {});
    ASSERT_TRUE(sim.Ready());
    const auto r = Ctl({"mode", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(DumpValue(sim.Control("dump"), "mode"), "3");
    // The mode given on the command line counts from 1 and goes into the command unchanged.
    EXPECT_NE(sim.Control("transcript").find("cmd SET 05 02 03 00 00 00"), std::string::npos);
    for (const char* bad : {"0", "4", "x"}) EXPECT_EQ(Ctl({"mode", bad}).exitCode, 2) << bad;
    // A missing mode is treated like an invalid one.
    EXPECT_EQ(Ctl({"mode"}).exitCode, 2);
}

}  // namespace
