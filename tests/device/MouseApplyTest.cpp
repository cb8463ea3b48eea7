// The mouse apply sequence against a scripted link: order of transfers and pauses, progress,
// flags, budgets, gun data, failures with and without GoWithNoDev.
#include <gtest/gtest.h>

#include <set>

#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/Log.h"
#include "device/Clock.h"
#include "device/mouse/MouseApply.h"
#include "platform/SystemPointerSettings.h"
#include "profile/MacroStore.h"
#include "support/TestSupport.h"

namespace {

using Transcript = std::vector<std::string>;

// A clock that writes its pauses into the transcript.
class TranscriptClock : public Clock {
public:
    explicit TranscriptClock(Transcript& t) : m_t(t) {}
    int64_t NowMs() override { return m_now; }
    // Advances the fake time instead of waiting, and puts the pause into the same list as the
    // transfers, so one comparison checks both the calls and the gaps between them.
    void SleepMs(int ms) override {
        m_now += ms;
        m_t.push_back("sleep " + std::to_string(ms));
    }

private:
    // Owned by the fixture and shared with FakeLink; the interleaved order depends on both writing
    // to the same vector.
    Transcript& m_t;
    int64_t m_now = 0;
};

class FakeLink : public DaceLink {
public:
    explicit FakeLink(Transcript& t) : m_t(t) {}
    // The answer is filled in before the result is decided, so a call listed in failing still
    // hands out general and only the return value tells the caller about the failure.
    int GetProfile(int mode, std::array<uint8_t, dace::kAnswerSize>& out) override {
        out = general;
        return Call("GetProfile " + std::to_string(mode));
    }
    int SetProfile(int mode, std::span<const uint8_t> g) override {
        // The block is kept per mode even if this call is scripted to fail; a later call for the
        // same mode replaces it. The transcript carries only the size, so tests read the bytes
        // from here.
        profiles[mode].assign(g.begin(), g.end());
        return Call("SetProfile " + std::to_string(mode) + " " + std::to_string(g.size()));
    }
    int SetLOD(int mode, std::span<const uint8_t, dace::kLodBlockSize> lod) override {
        lastLod.assign(lod.begin(), lod.end());
        return Call("SetLOD " + std::to_string(mode));
    }
    int SetLOD2(int code, int angle) override {
        return Call("SetLOD2 " + std::to_string(code) + " " + std::to_string(angle));
    }
    int SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> m) override {
        matrices[mode].assign(m.begin(), m.end());
        return Call("SetMatrix " + std::to_string(mode));
    }
    int SetMacro(int index, std::span<const uint8_t, dace::kMacroBytes> m) override {
        macros[index].assign(m.begin(), m.end());
        return Call("SetMacro " + std::to_string(index));
    }
    int SetGunData(std::span<const uint8_t, dace::kGunTableBytes> table, uint8_t game) override {
        gun.assign(table.begin(), table.end());
        return Call("SetGunData " + std::to_string(game));
    }
    int SetDebounce(int value) override { return Call("SetDebounce " + std::to_string(value)); }
    int SetMode(int mode) override { return Call("SetMode " + std::to_string(mode)); }

    // One answer serves every mode. Byte 1 is the sensor number that the mismatch tests change.
    std::array<uint8_t, dace::kAnswerSize> general{};
    // Entries must equal the full transcript text, arguments included: "GetProfile 2" fails for
    // mode 2 only, and a failing SetProfile would need its size as well.
    std::set<std::string> failing;  // calls that fail
    // Keyed by the number in the call, which starts at 1 for modes and macros alike.
    std::map<int, std::vector<uint8_t>> profiles, matrices, macros;
    std::vector<uint8_t> gun, lastLod;

private:
    int Call(const std::string& what) {
        m_t.push_back(what);
        return failing.count(what) ? 0 : 1;
    }
    Transcript& m_t;
};

// In-memory pointer settings that keep separate lists of reads, writes and announcements, so a
// test can tell a setting that was skipped from one that was read and found equal.
class FakePointer : public SystemPointerSettings {
public:
    std::string Name() const override { return "fake"; }
    PointerSupport Support() const override { return support; }
    // The read is recorded before the lookup. A setting without a stored value gives nullopt,
    // which is how the tests present a value the system cannot report.
    std::optional<PointerValue> Get(PointerSetting s) override {
        reads.push_back(s);
        auto it = values.find(s);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool Set(PointerSetting s, const PointerValue& v) override {
        values[s] = v;
        writes.push_back(s);
        return true;
    }
    void Announce(PointerSetting s) override { announced.push_back(s); }
    // Everything is offered unless a test narrows it.
    PointerSupport support = PointerSupport::All();
    std::map<PointerSetting, PointerValue> values;
    std::vector<PointerSetting> reads, writes, announced;
};

// Smallest macro the tests need: the magic, an id for keys to refer to, one repeat and a single
// press of A with a delay of 10.
MacroRecord Macro(uint32_t id) {
    MacroRecord m;
    m.SetMagic(MacroRecord::kMagic);
    m.SetId(id);
    m.SetRepeat(1);
    m.SetEvent(0, {'A', 0, 1, 10});
    return m;
}

// Holds a profile, sensor and environment that let an apply succeed as they stand; each test
// changes only what it is about. The link and the clock share one transcript.
class MouseApplyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSensorResolutions(); }

    MouseApplyTest() : link(transcript), clock(transcript) {
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(0x1234);
        sensor.nSensorId = 0x3050;
        sensor.nMDNUM = 3;
        // Matrix positions count from 1, so entry i gets i + 1; SetMacroKey follows the same rule.
        for (auto& mode : sensor.aDefKey)
            for (size_t i = 0; i < mode.size(); ++i) mode[i].MatrixInx = int32_t(i + 1);
        env.desc = &desc;
        env.sensor = &sensor;
        env.sensorId = 0x3050;
        env.debounce = 4;
        link.general[0] = 0x64;
        link.general[1] = 2;  // sensor number of 0x3050
        for (size_t m = 0; m < 3; ++m) profile.Ms().Mode(m).SetReportRate(0x500);
        // Log lines must go through DebuggerWriter for the DebuggerCapture member to see them. The
        // level is global, so the destructor puts it back to 0 for the tests that follow.
        gDebugLevel = 1;
        DebugLog = DebuggerWriter;
    }
    ~MouseApplyTest() override { gDebugLevel = 0; }

    void SetKey(size_t mode, size_t i, const KeyInfo& k) {
        profile.Ms().Mode(mode).SetKey(0, i, k);
    }
    // Class 5 refers to the ordinary macro list and class 12 to the recoil list; the id alone does
    // not say which list is meant. The key goes into key set 0.
    void SetMacroKey(size_t mode, size_t i, uint8_t cls, uint32_t id) {
        KeyInfo k;
        k.FunID = KeyInfo::MakeFunID(cls, 0);
        k.MacroID = id;
        k.MatrixInx = int32_t(i + 1);
        SetKey(mode, i, k);
    }

    // Runs one apply with the fixture's state. The reset flag is passed by address, so the call
    // can both read it and clear it, and tests check reset afterwards. Progress values are
    // appended, so a test that applies twice clears them in between.
    int Apply(uint32_t flags) {
        MouseApplyRequest r;
        r.profile = &profile;
        r.macros = &macros;
        r.bullets = &bullets;
        r.flags = flags;
        r.progress = [this](int p) { progress.push_back(p); };
        r.resetFlag = &reset;
        return ApplyMouseSetting(&link, clock, r, env);
    }

    // Declared before link and clock, which keep references to it, so it is constructed first and
    // destroyed last.
    Transcript transcript;
    FakeLink link;
    TranscriptClock clock;
    ProfileRecord profile;
    MacroList macros, bullets;
    MouseDesc desc;
    SensorCfg sensor;
    MouseApplyEnv env;
    std::vector<int> progress;
    int32_t reset = 0;
    test::DebuggerCapture log;
};

// Substring search, because log lines may carry more text around the part a test cares about.
bool Logged(const test::DebuggerCapture& log, const std::string& text) {
    for (const auto& l : log.lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Macros go out first, then the matrices that refer to them, then the general block of each mode,
// and SetMode last. In the progress list the general step shares 50 points among the modes with
// integer division: 50 / 3 = 16 gives 40, 56, 72, 88, and the end brings 100.
TEST_F(MouseApplyTest, FullApplyAfterResetWritesEveryModeInOrderWithItsPauses) {
    desc.nShowDebounce = 4;
    macros.Add(Macro(0x10));
    bullets.Add(Macro(0x20));
    SetMacroKey(0, 0, 5, 0x10);
    SetMacroKey(1, 3, 5, 0x10);  // the same macro in another mode: sent once
    SetMacroKey(2, 1, 12, 0x20);
    profile.Ms().SetMode(1);
    // With the flag set, all three modes are written although mode 1 is current.
    reset = 1;
    EXPECT_EQ(Apply(apply_flags::kFull), 1);
    const Transcript expected = {
        "SetMacro 1",    "sleep 22",    "SetMacro 2",   "sleep 22",         "SetMatrix 1",
        "sleep 22",      "SetMatrix 2", "sleep 22",     "SetMatrix 3",      "sleep 22",
        "SetDebounce 4", "sleep 20",    "GetProfile 1", "SetProfile 1 140", "sleep 20",
        "SetDebounce 4", "sleep 20",    "GetProfile 2", "SetProfile 2 140", "sleep 20",
        "SetDebounce 4", "sleep 20",    "GetProfile 3", "SetProfile 3 140", "sleep 20",
        "SetMode 1",     "sleep 500"};
    EXPECT_EQ(transcript, expected);
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 56, 72, 88, 100}));
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(macros.At(0)->Buffer(), 0);
    EXPECT_EQ(bullets.At(0)->Buffer(), 0);
    // Matrices: buffer 1 in mode 1 and 2, the recoil macro as buffer 2 + 0x80.
    EXPECT_EQ(link.matrices[1][0], 0x70);
    EXPECT_EQ(link.matrices[1][1], 1);
    EXPECT_EQ(link.matrices[2][12], 0x70);
    EXPECT_EQ(link.matrices[2][13], 1);
    EXPECT_EQ(link.matrices[3][4], 0x61);
    EXPECT_EQ(link.matrices[3][5], 0x82);
    EXPECT_EQ(link.matrices[3][8], 0x50);  // unused entries 0x150
    // Two count bytes and the event's type and delay come first, so byte 4 is the key usage, 0x04
    // for A.
    EXPECT_EQ(link.macros[1][4], 0x04);
    EXPECT_EQ(link.profiles[2][2] & 0x0F, 3);
}

// Transfers number modes from 1 while SetMode takes the index from 0, so mode index 2 shows up as
// "GetProfile 3" and "SetMode 2". A single mode takes the whole 50 points: 40, then 90.
TEST_F(MouseApplyTest, WithoutResetOnlyTheCurrentModeIsWritten) {
    profile.Ms().SetMode(2);
    EXPECT_EQ(Apply(apply_flags::kGeneral), 1);
    EXPECT_EQ(transcript, (Transcript{"GetProfile 3", "SetProfile 3 140", "sleep 20", "SetMode 2",
                                      "sleep 500"}));
    EXPECT_EQ(progress, (std::vector<int>{40, 90, 100}));
}

// A step that applies ends the sequence there, without SetMode or its pause. A step that the mouse
// does not offer is passed over, and the sequence runs on to SetMode.
TEST_F(MouseApplyTest, SingleStepFlagsStopAfterTheirStep) {
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t msFw, showDebounce;
        Transcript expected;
        int result;
    };
    const Case cases[] = {
        {"debounce", 0x40, 0, 3, {"SetDebounce 4"}, 1},
        {"debounce hidden: goes on to SetMode", 0x40, 0, 0, {"SetMode 0", "sleep 500"}, 1},
        {"lift-off in variant 4", 0x20, 4, 0, {"sleep 20", "SetLOD 1"}, 1},
        {"lift-off in variant 0 does nothing", 0x20, 0, 0, {"SetMode 0", "sleep 500"}, 1},
        {"pointer settings", 0x08, 0, 0, {}, 1},
    };
    for (const Case& c : cases) {
        // The fixture lives through all cases, so the transcript is emptied and both inputs are
        // set anew each time.
        transcript.clear();
        env.msFw = c.msFw;
        desc.nShowDebounce = c.showDebounce;
        EXPECT_EQ(Apply(c.flags), c.result) << c.name;
        EXPECT_EQ(transcript, c.expected) << c.name;
    }
}

// The debounce step is skipped here, so the 0 can only come from the failing SetMode.
TEST_F(MouseApplyTest, HiddenDebounceGivesTheResultOfSetMode) {
    link.failing = {"SetMode 0"};
    EXPECT_EQ(Apply(0x40), 0);
    EXPECT_TRUE(Logged(log, "SetMode, err=0x0"));
}

// With the bar, the lift-off height goes out through SetLOD2 with the angle setting, without the
// pause and block of SetLOD. Height 8 becomes code 4.
TEST_F(MouseApplyTest, LiftOffBar) {
    env.msFw = 4;
    desc.nLODBar = 1;
    profile.Ms().Mode(0).SetLodValue(0, 8);
    profile.Ms().Mode(0).SetAngleSnap(1);
    EXPECT_EQ(Apply(0x20), 1);
    EXPECT_EQ(transcript, (Transcript{"SetLOD2 4 1"}));
}

TEST_F(MouseApplyTest, PointerSettingsAreWrittenOnlyWhereTheyDiffer) {
    FakePointer pointer;
    env.pointer = &pointer;
    auto mode = profile.Ms().Mode(0);
    // In order: wheel lines, double-click time, speed, acceleration and trails. Wheel lines and
    // speed match the stored values; double-click time and trails have none stored, so they count
    // as different.
    const int32_t values[] = {3, 550, 10, 1, 0};
    for (size_t i = 0; i < 5; ++i) mode.SetSysValue(i, values[i]);
    pointer.values[PointerSetting::WheelScrollLines] = {3, 0, 0};
    pointer.values[PointerSetting::Mouse] = {6, 10, 0};
    pointer.values[PointerSetting::Speed] = {10, 0, 0};
    EXPECT_EQ(Apply(0x08), 1);
    EXPECT_TRUE(transcript.empty());
    EXPECT_EQ(pointer.writes,
              (std::vector<PointerSetting>{PointerSetting::DoubleClickTime, PointerSetting::Mouse,
                                           PointerSetting::Trails}));
    EXPECT_EQ(pointer.announced, pointer.writes);
    // Only the third number changes from 0 to 1; the 6 and 10 read from the system must survive
    // the write.
    EXPECT_EQ(pointer.values[PointerSetting::Mouse], (PointerValue{6, 10, 1}));
    EXPECT_EQ(pointer.values[PointerSetting::DoubleClickTime], (PointerValue{550, 0, 0}));
}

TEST_F(MouseApplyTest, PointerSettingsTheDesktopDoesNotOfferAreLeftAlone) {
    FakePointer pointer;
    pointer.support = {PointerFeature::Speed, PointerFeature::WheelLines};
    env.pointer = &pointer;
    auto mode = profile.Ms().Mode(0);
    const int32_t values[] = {-1, 400, 14, 0, 2};  // one screen at a time
    for (size_t i = 0; i < 5; ++i) mode.SetSysValue(i, values[i]);
    EXPECT_EQ(Apply(0x08), 1);
    // Wheel lines are offered, one screen at a time is not.
    EXPECT_EQ(pointer.reads, std::vector<PointerSetting>{PointerSetting::Speed});
    EXPECT_EQ(pointer.writes, std::vector<PointerSetting>{PointerSetting::Speed});
    EXPECT_EQ(pointer.values[PointerSetting::Speed], (PointerValue{14, 0, 0}));
    EXPECT_TRUE(Logged(log, "Pointer setting Trails: not offered by fake"));
}

// The macro step succeeds first, then the sensor check fails on the first GetProfile. Since the
// end step is skipped, the reset flag stays set and the macro keeps its buffer number 1.
TEST_F(MouseApplyTest, SensorMismatchStopsWithoutTheEndStep) {
    test::MessageCapture messages;
    link.general[1] = 3;  // 0x9800
    macros.Add(Macro(0x10));
    SetMacroKey(0, 0, 5, 0x10);
    reset = 1;
    EXPECT_EQ(Apply(0x03), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0],
              (test::Message{"Error", "Sensor unmatch: dev=0x9800, cfg=0x3050"}));
    EXPECT_EQ(transcript.back(), "GetProfile 1");
    EXPECT_EQ(reset, 1);  // no end step
    EXPECT_EQ(macros.At(0)->Buffer(), 1);
}

TEST_F(MouseApplyTest, SensorMismatchIsIgnoredWithGoWithNoDev) {
    link.general[1] = 3;
    env.goWithNoDev = true;
    EXPECT_EQ(Apply(0x02), 1);
    // Index 0 is the GetProfile that reported the other sensor; the write follows it regardless.
    EXPECT_EQ(transcript[1], "SetProfile 1 140");
}

TEST_F(MouseApplyTest, FailureMidApplyStopsUnlessGoWithNoDev) {
    reset = 1;
    // The first apply stops at "SetMatrix 2" and never reaches the second entry; with goWithNoDev
    // both failures are met and passed over.
    link.failing = {"SetMatrix 2", "GetProfile 2"};
    EXPECT_EQ(Apply(apply_flags::kFull), 0);
    EXPECT_EQ(transcript, (Transcript{"SetMatrix 1", "sleep 22", "SetMatrix 2"}));
    EXPECT_TRUE(Logged(log, "SetMatrix, err=0x0"));
    EXPECT_EQ(reset, 0);  // the end step ran

    transcript.clear();
    progress.clear();
    // The first apply cleared the flag. Without setting it again only the current mode would be
    // written, and the checks for modes 2 and 3 would fail.
    reset = 1;
    env.goWithNoDev = true;
    EXPECT_EQ(Apply(apply_flags::kFull), 1);
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "SetMatrix 3"), 1);
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "SetProfile 2 140"), 1);
    EXPECT_EQ(link.profiles[2][0], 0x64);  // built on a zero block
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(Logged(log, "Get general data error, err=0x0"));
}

// Recoil macros are numbered after the ordinary ones that were sent: 10 sent of 12 puts the first
// recoil macro at 11, and 4 sent puts it at 5.
TEST_F(MouseApplyTest, MacroBudgets) {
    struct Case {
        int32_t msFw;
        int ordinary, recoil;
        int sentOrdinary, sentRecoil;
        int firstRecoilIndex;
        bool logged;
    };
    const Case cases[] = {
        {2, 12, 1, 10, 1, 11, true},  // variant 2: ten of each at most
        {0, 4, 9, 4, 8, 5, true},     // others: eight recoil macros at most
        {0, 7, 8, 7, 8, 8, true},     // more than 14 together: logged only
        {0, 3, 2, 3, 2, 4, false},
    };
    for (const Case& c : cases) {
        transcript.clear();
        macros.Clear();
        bullets.Clear();
        // Keys of the previous case would still point to its macros, so the profile starts over.
        // It needs a non-zero id, because an empty profile is refused before anything is sent.
        profile = ProfileRecord();
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(1);
        env.msFw = c.msFw;
        // Ordinary macros on mode 1 buttons, recoil macros on mode 2 and 3 buttons.
        for (int i = 0; i < c.ordinary; ++i) {
            macros.Add(Macro(0x100 + uint32_t(i)));
            SetMacroKey(0, size_t(i), 5, 0x100 + uint32_t(i));
        }
        for (int i = 0; i < c.recoil; ++i) {
            bullets.Add(Macro(0x200 + uint32_t(i)));
            // Seven recoil keys fit per mode here: i = 6 is key 6 of mode index 1, i = 7 is key 0
            // of mode index 2. Mode index 0 stays reserved for the ordinary ones.
            SetMacroKey(1 + size_t(i) / 7, size_t(i % 7), 12, 0x200 + uint32_t(i));
        }
        // A capture per case, so a message logged by an earlier case cannot satisfy this one.
        test::DebuggerCapture budgetLog;
        Apply(0x01);
        int sent = 0;
        for (const auto& line : transcript) sent += line.rfind("SetMacro ", 0) == 0;
        EXPECT_EQ(sent, c.sentOrdinary + c.sentRecoil) << c.msFw << "/" << c.ordinary;
        if (c.sentRecoil)
            EXPECT_EQ(std::count(transcript.begin(), transcript.end(),
                                 "SetMacro " + std::to_string(c.firstRecoilIndex)),
                      1);
        char text[80];
        // The message reports how many macros the keys use, not how many were sent: the first case
        // expects 12, although 10 go out.
        std::snprintf(text, sizeof text, "Macro number error!!!, nMacroNum=%d, nBulletNum=%d",
                      c.ordinary, c.recoil);
        EXPECT_EQ(Logged(budgetLog, text), c.logged) << c.msFw << "/" << c.ordinary;
    }
}

TEST_F(MouseApplyTest, GunDataOfTheGameModeAndTheKeySniper) {
    // The upper digit turns the game aids on; the lower digit 0 keeps the ordinary variant.
    env.msFw = 0x10;
    bullets.Add(Macro(0x20));
    KeyInfo recoil;
    recoil.FunID = KeyInfo::MakeFunID(12, 0);
    recoil.MacroID = 0x20;
    recoil.MatrixInx = 3;
    recoil.colour = 0x00112233;
    KeyInfo fire;
    fire.FunID = KeyInfo::MakeFunID(8, 0xC0);
    fire.MatrixInx = 1;
    fire.colour = 0x00445566;
    KeyInfo snipe;
    snipe.FunID = KeyInfo::MakeFunID(8, 0xAF);
    snipe.param = 0x00ABCDEF;
    SetKey(1, 0, fire);
    SetKey(1, 2, recoil);
    SetKey(1, 20, snipe);  // the 21st entry counts for the gun table
    profile.Ms().SetMode(1);
    profile.Ms().Mode(1).SetGameValue(7);
    EXPECT_EQ(Apply(0x01), 1);
    ASSERT_EQ(link.gun.size(), 63u);
    // Fire key first in matrix order: number 1 -> triple 0; recoil macro number 2 -> triple 1.
    EXPECT_EQ(link.gun[0], 0x66);
    EXPECT_EQ(link.gun[2], 0x44);
    EXPECT_EQ(link.gun[3], 0x33);
    EXPECT_EQ(link.gun[5], 0x11);
    EXPECT_EQ(link.gun[33], 0xEF);
    EXPECT_EQ(link.gun[35], 0xAB);
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "SetGunData 7"), transcript.end());
}

TEST_F(MouseApplyTest, NoGunDataWithoutGameAids) {
    EXPECT_EQ(Apply(0x01), 1);
    // SetGunData would have stored 63 bytes, so an empty vector shows that it was not called.
    EXPECT_TRUE(link.gun.empty());
}

TEST_F(MouseApplyTest, OneModeMouseSkipsSetModeAndEmptyProfileFails) {
    // With one mode there is nothing to switch, but the closing pause of 500 remains.
    sensor.nMDNUM = 1;
    EXPECT_EQ(Apply(0x02), 1);
    EXPECT_EQ(transcript,
              (Transcript{"GetProfile 1", "SetProfile 1 140", "sleep 20", "sleep 500"}));
    profile.SetId(0);
    transcript.clear();
    EXPECT_EQ(Apply(0x02), 0);
    EXPECT_TRUE(transcript.empty());
}

TEST_F(MouseApplyTest, Variant4SendsTheLongBlockAndTwoModesWithGameBits) {
    // Lower digit 4 selects the 158-byte block, and the game bits in the upper digit limit the
    // reset to two modes although the sensor has three. Each gets 50 / 2 = 25 points: 40, 65, 90.
    env.msFw = 0x14;
    reset = 1;
    EXPECT_EQ(Apply(0x02), 1);
    EXPECT_EQ(transcript,
              (Transcript{"GetProfile 1", "SetProfile 1 158", "sleep 20", "GetProfile 2",
                          "SetProfile 2 158", "sleep 20", "SetMode 0", "sleep 500"}));
    EXPECT_EQ(progress, (std::vector<int>{40, 65, 90, 100}));
}

}  // namespace
