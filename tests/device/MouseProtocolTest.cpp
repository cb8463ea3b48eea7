/*
 * Exercises the mouse driver from report bytes up to its reader thread, against a simulated device
 * and a manual clock. The codec tests check report layouts and level decoding on plain arrays; the
 * fixture tests drive a rig through discovery and then compare return values, the device's
 * transcript, the recorded sleeps, the log and the global state. Transfers work only once
 * discovery has opened the interfaces, so most tests call FindDev first and then clear the
 * transcript or the sleeps it left behind. The global configuration is shared by the whole
 * process, so the fixture rebuilds it before each test. The last tests feed the driver events on
 * its reader thread and random answers during discovery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>

#include "MouseRig.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "device/mouse/DaceReports.h"
#include "support/TestSupport.h"

namespace {

using test::MouseRig;

// Matches a substring of any one line, so it serves both log lines and transfer lines, and a
// prefix such as "cmd SET 05 31" is enough to find a transfer.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class MouseProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the whole global configuration and resets the device state, so a test may
        // change single fields of gVar without undoing them.
        test::SaneMouseConfiguration();
        gDebugLevel = 1;
    }
    void TearDown() override { gDebugLevel = 0; }
    // The log of the current test, from a mark on.
    std::vector<std::string> LogSince(size_t mark) const {
        // The mark must come from LogMark in the same test. A test that runs several rigs needs
        // one per rig, because the capture lives as long as the fixture and still holds the lines
        // of earlier rigs.
        return {m_log.lines().begin() + long(mark), m_log.lines().end()};
    }
    size_t LogMark() const { return m_log.lines().size(); }
    test::DebuggerCapture m_log;
};

// ---- codec -------------------------------------------------------------------------------

TEST(DaceReports, BlocksCarryCodeKindAndPayloadAtTheirPlaces) {
    std::vector<uint8_t> general(140);
    // Counts up from 1, so a payload shifted by even one byte would fail the comparison.
    std::iota(general.begin(), general.end(), 1);
    const auto block = dace::ProfileBlock(2, general, 0).value();
    const auto report = dace::BuildDataReport(4, block);
    // The report number takes byte 0 and pushes the block back by one: the block's byte 2 is the
    // report's byte 3, and the payload, at 7 in the block, starts at 8 here.
    EXPECT_EQ((std::vector<uint8_t>(report.begin(), report.begin() + 8)),
              (std::vector<uint8_t>{0x04, 0x21, 0x00, 0x7B, 0, 0, 0, 0}));
    EXPECT_TRUE(std::equal(general.begin(), general.end(), report.begin() + 8));
    // The payload ends at 8 + 140 = 148. From there to byte 519, the last of the 520, the report
    // is zero filled.
    EXPECT_EQ(report[148], 0);
    EXPECT_EQ(report[519], 0);
    // The same 140 bytes give 159 at this place for variant 4, against 123 (0x7B) for variant 0.
    EXPECT_EQ(dace::ProfileBlock(1, general, 4).value()[2], 159);
    EXPECT_FALSE(dace::ProfileBlock(4, general, 0));
    // A report of 520 bytes less the 8 in front of the payload leaves room for 512, so 513 is the
    // first size refused.
    EXPECT_FALSE(dace::ProfileBlock(1, std::vector<uint8_t>(513), 0));

    std::array<uint8_t, dace::kMacroBytes> macro{};
    macro[0] = 0xAB;
    // Macro numbers start at 1. Number 0 yields no block, which SetMacro turns into a parameter
    // error.
    EXPECT_FALSE(dace::MacroBlock(0, macro));
    const auto m = dace::MacroBlock(3, macro).value();
    // A macro block carries its number at index 7, so its payload starts at 8, one later than in a
    // profile block.
    EXPECT_EQ((std::array<uint8_t, 9>{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]}),
              (std::array<uint8_t, 9>{0x30, 2, 0, 0, 0, 0, 0, 3, 0xAB}));

    std::array<uint8_t, dace::kMatrixBytes> matrix{};
    EXPECT_EQ(dace::MatrixBlock(3, matrix).value()[0], 0x32);
    // Matrix and gun blocks share the first byte 0x32; the byte at index 2 tells them apart, 0x50
    // here and 0x25 for the gun table.
    EXPECT_EQ(dace::MatrixBlock(3, matrix).value()[2], 0x50);
    std::array<uint8_t, dace::kGunTableBytes> gun{};
    gun.fill(0x77);
    // The game value replaces a single byte of the table. At three bytes an entry and a payload
    // from index 7, entry 12 starts at 7 + 12 * 3 = 43; the bytes on both sides must keep the 0x77
    // of the fill.
    const auto g = dace::GunDataBlock(gun, 0x5A);
    EXPECT_EQ(g[0], 0x32);
    EXPECT_EQ(g[2], 0x25);
    EXPECT_EQ(g[42], 0x77);  // entry 12 keeps its second and third byte
    EXPECT_EQ(g[43], 0x5A);  // its first byte is the game value
    EXPECT_EQ(g[44], 0x77);
}

TEST(DaceReports, EventPackingOfBothVariants) {
    const std::array<uint8_t, 8> report{0x07, 0x05, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    // The first byte picked becomes the lowest of the value: 05, 02, 04, 05 read upwards give
    // 0x05040205. Byte 0, the report number, is left out, and this variant skips b3.
    EXPECT_EQ(dace::PackEventReport(report, 0), 0x05040205u);  // b1, b2, b4, b5
    EXPECT_EQ(dace::PackEventReport(report, 4), 0x04030205u);  // b1 to b4
    // Bytes that a short report lacks count as zero: with three bytes only b1 and b2 are there, so
    // the upper half stays empty.
    EXPECT_EQ(dace::PackEventReport(std::span(report).first(3), 0), 0x00000205u);
}

TEST(DaceReports, CurrentLevelsFromTheGeneralBlock) {
    struct Row {
        uint8_t byte3, byte4;
        int variant, levels;
        std::optional<int> expected;
    };
    // The high nibble of byte3 is the position, counted from 1, and the low nibble the number of
    // levels; set bits in byte4 disable levels. Variant 0 walks the enabled levels: 0x26 with mask
    // 0x01 skips level 0, meets level 1 first and level 2 second, so the answer is 2. When the
    // walk ends early the position itself is the answer, if it is below the sensor's level count.
    // Variant 4 ignores no level in these rows and just subtracts 1.
    const Row rows[] = {
        {0x26, 0x00, 0, 6, 1},             // second enabled level
        {0x26, 0x01, 0, 6, 2},             // level 0 disabled: the second enabled one is level 2
        {0x76, 0x00, 0, 6, std::nullopt},  // position 7 not reached, 7 >= 6 levels
        {0x36, 0xFF, 0, 10, 3},            // levels 8 and 9 count as enabled... none reached: 3
        {0x05, 0x00, 0, 6, 0},             // position 0 is taken as level 0
        {0x36, 0x00, 4, 6, 2},             // variant 4: position - 1
        {0x76, 0x00, 4, 6, std::nullopt},  // position above the count
        {0x77, 0x00, 4, 6, std::nullopt},  // position above the sensor's levels
        {0x06, 0x00, 4, 6, std::nullopt},  // position 0
    };
    for (const Row& r : rows) {
        std::array<uint8_t, 140> g{};
        g[3] = r.byte3;
        g[4] = r.byte4;
        EXPECT_EQ(dace::CurrentDpiLevel(g, r.variant, r.levels), r.expected)
            << int(r.byte3) << " " << int(r.byte4) << " v" << r.variant;
    }
    std::array<uint8_t, 140> g{};
    // Lift-off uses the same packing at bytes 122 and 123: position 2 with bit 0 set passes over
    // level 0 and lands on level 2.
    g[122] = 0x26;
    g[123] = 0x01;
    EXPECT_EQ(dace::CurrentLodLevel(g), 2);  // second clear bit
    // Position 9 is beyond the levels, so there is no answer rather than a clamped one.
    g[122] = 0x96;
    EXPECT_EQ(dace::CurrentLodLevel(g), std::nullopt);
    const std::array<uint8_t, 10> lod{0, 0x36};
    // The separate lift-off block has the position in the high nibble of byte 1: 3 gives level 2.
    // Position 0 gives level 0 here, where variant 4's DPI decoding gives no answer.
    EXPECT_EQ(dace::LodLevelFromBlock(lod), 2);
    EXPECT_EQ(dace::LodLevelFromBlock(std::array<uint8_t, 10>{0, 0x06}), 0);
}

// ---- transfers -----------------------------------------------------------------------------

TEST_F(MouseProtocol, TransfersNeedOpenInterfaces) {
    MouseRig rig;
    // Without FindDev no handle is open. Each call must return 0 before it reaches the device and
    // before it enters the retry pauses, hence the empty transcript and sleeps below.
    EXPECT_EQ(rig.drv->SendCmd({2, 1, 0, 0, 0}), 0);
    dace::Command answer{};
    EXPECT_EQ(rig.drv->GetCmd(answer), 0);
    EXPECT_EQ(rig.drv->SendData(dace::DataBlock{}), 0);
    EXPECT_TRUE(rig.Transfers().empty());
    EXPECT_TRUE(rig.clock.Sleeps().empty());
}

TEST_F(MouseProtocol, CommandAndDataReportsReachTheDeviceAsSpecified) {
    MouseRig rig;
    ASSERT_EQ(rig.drv->FindDev(), 1);
    // Drops the transfers of discovery, so that what follows sees just its own.
    rig.device->ClearTranscript();

    EXPECT_EQ(rig.drv->SendCmd({0x02, 0x01, 0, 0, 0}), 1);
    EXPECT_EQ(rig.Transfers().back(), "cmd SET 05 02 01 00 00 00");

    std::vector<uint8_t> general(140, 0xEE);
    general[0] = 0x64;
    EXPECT_EQ(rig.drv->SetProfile(2, general), 1);
    const auto report = rig.model->DataReport("21/00/7b");
    ASSERT_EQ(report.size(), 520u);
    EXPECT_EQ((std::vector<uint8_t>(report.begin(), report.begin() + 4)),
              (std::vector<uint8_t>{4, 0x21, 0, 0x7B}));
    EXPECT_TRUE(std::equal(general.begin(), general.end(), report.begin() + 8));

    const size_t mark = LogMark();
    rig.device->ClearTranscript();
    std::array<uint8_t, dace::kMacroBytes> macro{};
    EXPECT_EQ(rig.drv->SetMacro(0, macro), 0);
    // The bad number is caught before any transfer, so the device sees nothing and the log line is
    // the only trace.
    EXPECT_TRUE(rig.Transfers().empty());
    EXPECT_TRUE(Contains(LogSince(mark), "SetMacro: parameter err"));
    EXPECT_EQ(rig.drv->SetMacro(2, macro), 1);
    EXPECT_EQ(rig.model->DataReport("macro/2").size(), 520u);
}

TEST_F(MouseProtocol, EveryTransferIsTriedThreeTimesWithPauses) {
    struct Row {
        int failures;
        int result;
        std::vector<int> sleeps;
    };
    // Every failed attempt is followed by a 200 ms pause, the last one included: three failures
    // leave three pauses and not two. A success adds none.
    const Row rows[] = {{0, 1, {}}, {1, 1, {200}}, {2, 1, {200, 200}}, {3, 0, {200, 200, 200}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failures);
        MouseRig rig;
        ASSERT_EQ(rig.drv->FindDev(), 1);
        rig.clock.ClearSleeps();
        rig.device->SetFaults({.failNext = row.failures});
        const size_t mark = LogMark();
        EXPECT_EQ(rig.drv->SetDebounce(3), row.result);
        EXPECT_EQ(rig.clock.Sleeps(), row.sleeps);
        // Single failed attempts stay out of the log; the error line appears only when all three
        // tries are used up.
        EXPECT_EQ(Contains(LogSince(mark), "SendCmd err="), row.result == 0);
        // The simulated mouse starts with debounce 4, so a value of 4 shows that no attempt got
        // through.
        EXPECT_EQ(rig.model->Config().debounce, row.result ? 3 : 4);
    }
}

TEST_F(MouseProtocol, QueriesWaitTheReplyDelayOfTheVariant) {
    for (const auto& [msFw, delay] :
         std::vector<std::pair<int, int>>{{0x10, 20}, {0x11, 40}, {0x14, 20}}) {
        test::SaneMouseConfiguration(msFw);
        // The device must speak the variant that the configuration names, otherwise the query
        // itself would fail and the delay would prove nothing.
        MouseRig rig(SimMouseConfig{.variant = dace::Variant(msFw)});
        ASSERT_EQ(rig.drv->FindDev(), 1);
        rig.clock.ClearSleeps();
        EXPECT_EQ(rig.drv->GetMode(), 1);
        // A single query sleeps once, between the command and the read of its answer.
        EXPECT_EQ(rig.clock.Sleeps(), std::vector<int>{delay});
    }
}

TEST_F(MouseProtocol, AnswersOutsideTheirRangeAreMapped) {
    MouseRig rig;
    ASSERT_EQ(rig.drv->FindDev(), 1);
    std::string error;
    // Valid modes are 1 to 3. The values just outside, and one with the top bit set, all become
    // 0xFF, the same value a failed query returns.
    for (int mode : {0, 4, 0x80}) {
        ASSERT_TRUE(rig.device->Set("mode", std::to_string(mode), error)) << error;
        EXPECT_EQ(rig.drv->GetMode(), 0xFF);
    }
    rig.device->SetFaults({.failNext = 3});
    EXPECT_EQ(rig.drv->GetMode(), 0xFF);
    // Six failures are enough for three tries of the command and three of the answer. Debounce
    // reports failure as 0, not as 0xFF like the mode.
    rig.device->SetFaults({.failNext = 6});
    EXPECT_EQ(rig.drv->GetDebounce(), 0);
}

TEST_F(MouseProtocol, LateAnswersFailTheAttempt) {
    MouseRig rig;
    ASSERT_EQ(rig.drv->FindDev(), 1);
    rig.clock.ClearSleeps();
    rig.device->SetFaults({.lateMs = 2000, .lateCount = 2});
    EXPECT_EQ(rig.drv->SetDebounce(5), 1);  // the third attempt is in time
    // Each late attempt leaves 500 on the clock and then the usual 200 pause after a failure; with
    // two late answers that makes two pairs, and the third attempt adds nothing.
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{500, 200, 500, 200}));
}

// ---- discovery -----------------------------------------------------------------------------

TEST_F(MouseProtocol, CandidateProductIdsFollowTheConfiguredOne) {
    // The configured id is tried first, then the two fixed ones, and none twice. A configured
    // 0x0028 is already a fallback, so it keeps its second place instead of moving to the front.
    const std::pair<uint16_t, std::vector<std::string>> rows[] = {
        {0x1007, {"VID_258a&PID_1007", "VID_258a&PID_0028"}},
        {0x0028, {"VID_258a&PID_1007", "VID_258a&PID_0028"}},
        {0x3456, {"VID_258a&PID_3456", "VID_258a&PID_1007", "VID_258a&PID_0028"}},
    };
    for (const auto& [pid, expected] : rows) {
        gVar.ms.nPID = pid;
        MouseRig rig(SimMouseConfig{.productId = 0x4444});  // nothing matches: all are tried
        const size_t mark = LogMark();
        EXPECT_EQ(rig.drv->FindDev(), 0);
        std::vector<std::string> looked;
        // Keeps the part of each search line from "VID_" on, in the order in which the driver
        // looked.
        for (const std::string& l : LogSince(mark))
            if (l.find("CDrvDace  FindDev: looking for ") != std::string::npos)
                looked.push_back(l.substr(l.find("VID_")));
        EXPECT_EQ(looked, expected);
    }
}

TEST_F(MouseProtocol, FindsTheDeviceAtAFallbackProductId) {
    gVar.ms.nPID = 0x3456;
    MouseRig rig(SimMouseConfig{.productId = 0x0028});
    EXPECT_EQ(rig.drv->FindDev(), 1);
    EXPECT_EQ(rig.drv->LastDiscovery().productId, 0x28);
}

TEST_F(MouseProtocol, SaneDeviceIsReadyWithItsReadings) {
    gVar.ms.nShowDebounce = 3;
    MouseRig rig(SimMouseConfig{.mode = 2, .debounce = 5, .dpiLevel = 3, .lodLevel = 2});
    test::MessageCapture messages;
    EXPECT_EQ(rig.drv->FindDev(), 1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(Contains(m_log.lines(), "g_nCurDpiLevel = 3, 3, 3"));
    // Both arrays hold one level per mode, and the simulated mouse reports the same level in all
    // three.
    EXPECT_TRUE(Contains(m_log.lines(), "g_nCurLODLevel = 2, 2, 2"));
    EXPECT_TRUE(rig.drv->IsOpen());
    EXPECT_TRUE(rig.drv->NotifyHandle());
    EXPECT_EQ(g_nCurMode, 2);
    EXPECT_EQ(rig.drv->CurrentMode(), 2);
    EXPECT_EQ(gVar.nDebounce, 5);
    EXPECT_EQ(g_nCurDpiLevel, (std::array<int32_t, 3>{3, 3, 3}));
    EXPECT_EQ(g_nCurLODLevel, (std::array<int32_t, 3>{2, 2, 2}));
    EXPECT_EQ(rig.drv->LastDiscovery().psdCheck, DaceDiscovery::PsdCheck::Match);
    // Every query is preceded by the reply delay and followed by it between command and answer.
    const auto transfers = rig.Transfers();
    // The access code is read before anything else, since a mismatch ends discovery. The answer
    // carries the four configured bytes behind the command's two.
    EXPECT_EQ(transfers.front(), "cmd SET 05 01 00 00 00 00");
    EXPECT_EQ(transfers[1], "cmd GET 05 01 11 22 33 44");
    EXPECT_TRUE(Contains(transfers, "cmd SET 05 31 00 00 00 00"));
    const auto sleeps = rig.clock.Sleeps();
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](int s) { return s == 20; }));
    EXPECT_EQ(sleeps.size(), 2u * 6);  // psd, mode, debounce and three profiles
}

// Discovery in two halves: Discover (a device thread) reads and leaves the program's state and
// the user alone; Adopt (the window's thread) takes the readings over and reports the messages.
TEST_F(MouseProtocol, DiscoverChangesNothingUntilAdopted) {
    gVar.ms.nShowDebounce = 3;
    // Lets adoption switch to the second sensor entry, which matches what device number 15
    // reports. That entry has two modes, so the third profile is not read and its level stays -1
    // to the end.
    gVar.ms.nAutoSw = 1;
    gVar.sensor.cfg[1].nSensorId = 0x3389;
    gVar.sensor.cfg[1].nDM = 6;
    gVar.sensor.cfg[1].nMDNUM = 2;
    MouseRig rig(SimMouseConfig{.sensorNumber = 15, .mode = 3, .debounce = 5, .dpiLevel = 2});
    test::MessageCapture messages;
    const auto found = rig.drv->Discover();
    EXPECT_EQ(found->result, 1);
    // The readings exist only in the returned result so far. The handles are already open, though,
    // so an unadopted discovery still leaves the driver open.
    EXPECT_EQ(g_nCurMode, 0);
    EXPECT_EQ(g_nCurDpiLevel, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(gVar.sensor.nSensor, 0x3050u);
    EXPECT_NE(gVar.nDebounce, 5);
    EXPECT_TRUE(rig.drv->IsOpen());
    EXPECT_FALSE(Contains(rig.Transfers(), "cmd SET 05 31"));  // the device's sensor has 2 modes
    EXPECT_EQ(rig.drv->Adopt(*found), 1);
    EXPECT_EQ(g_nCurMode, 3);
    EXPECT_EQ(gVar.sensor.nSensor, 0x3389u);
    EXPECT_EQ(gVar.nDebounce, 5);
    EXPECT_EQ(g_nCurDpiLevel, (std::array<int32_t, 3>{2, 2, -1}));
    EXPECT_TRUE(messages.messages().empty());

    // A refusal's message waits for Adopt too, and goes to the sink given there.
    MouseRig refused(SimMouseConfig{.refusePsd = true});
    gVar.ms.nAutoSw = 0;
    const auto no = refused.drv->Discover();
    EXPECT_EQ(no->result, -1);
    EXPECT_TRUE(messages.messages().empty());
    std::vector<DeviceMessage> sunk;
    // With a sink passed in, the message goes there and not to the global reporter, which the last
    // check confirms.
    EXPECT_EQ(refused.drv->Adopt(*no, [&](const DeviceMessage& m) { sunk.push_back(m); }), -1);
    EXPECT_EQ(sunk, (std::vector<DeviceMessage>{{DeviceMessage::Kind::Warning, "Psd Unmatch"}}));
    EXPECT_TRUE(messages.messages().empty());
}

// A discovery called off (the mouse left, the window closes) stops at its next transfer:
// no further tries, no pauses after a failure.
TEST_F(MouseProtocol, CalledOffDiscoveryStopsAtOnce) {
    MouseRig rig;
    rig.device->SetFaults({.failNext = 100});
    // Set before discovery starts, so the very first transfer already finds it.
    std::atomic<bool> cancelled = true;
    {
        TransferCancelScope scope(cancelled);
        const auto found = rig.drv->Discover();
        EXPECT_NE(found->result, 1);
    }
    const auto sleeps = rig.clock.Sleeps();
    // Counts only the failure pause, because other delays may still be recorded.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), CHidDrv::kTransferPauseMs), 0);
    EXPECT_TRUE(rig.device->Transcript().empty());
    EXPECT_FALSE(TransferCancelScope::Cancelled());  // the scope ended with its block
    // Without a scope every transfer keeps its three tries.
    rig.clock.ClearSleeps();
    EXPECT_NE(rig.drv->FindDev(), 1);
    const auto later = rig.clock.Sleeps();
    // The faults set above are still pending, as the cancelled run used none. One transfer with
    // all its tries accounts for the three pauses.
    EXPECT_GE(std::count(later.begin(), later.end(), CHidDrv::kTransferPauseMs), 3);
}

TEST_F(MouseProtocol, DebounceBelowTheFirstChoiceTakesTheDefault) {
    gVar.ms.nShowDebounce = 3;
    // A reading of 1 lies below the smallest choice, so 3 is stored, whereas the 5 in the tests
    // above is kept.
    MouseRig rig(SimMouseConfig{.debounce = 1});
    EXPECT_EQ(rig.drv->FindDev(), 1);
    EXPECT_EQ(gVar.nDebounce, 3);
}

TEST_F(MouseProtocol, OnlyTheModesOfTheSensorAreRead) {
    gVar.sensor.cfg[0].nMDNUM = 1;
    MouseRig rig;
    EXPECT_EQ(rig.drv->FindDev(), 1);
    // The high digit of the query code is the profile number: 21 asks for the second. With one
    // mode it must not be sent, and the levels of the unread modes stay at -1.
    EXPECT_FALSE(Contains(rig.Transfers(), "cmd SET 05 21"));
    EXPECT_EQ(g_nCurDpiLevel, (std::array<int32_t, 3>{0, -1, -1}));
}

TEST_F(MouseProtocol, Variant4ReadsLiftOffByCommand) {
    test::SaneMouseConfiguration(0x14);
    gVar.ms.nShowLOD = 1;
    MouseRig rig(SimMouseConfig{.variant = 4, .dpiLevel = 2, .lodLevel = 4});
    EXPECT_EQ(rig.drv->FindDev(), 1);
    // With this variant the lift-off level arrives in a data report asked for by command, while
    // the DPI level still comes from the general block.
    EXPECT_TRUE(Contains(rig.Transfers(), "cmd SET 05 51 00 00 00 00"));
    EXPECT_TRUE(Contains(rig.Transfers(), "cmd SET 05 52 00 00 00 00"));
    EXPECT_TRUE(Contains(rig.Transfers(), "data GET 06 51"));
    EXPECT_EQ(g_nCurLODLevel, (std::array<int32_t, 3>{4, 4, 4}));
    EXPECT_EQ(g_nCurDpiLevel, (std::array<int32_t, 3>{2, 2, 2}));
}

// One row of the discovery table: a change to the simulated mouse, a change to the global
// configuration, and the outcome expected of FindDev.
struct Refusal {
    const char* name;
    std::function<void(SimMouseConfig&)> device;
    std::function<void()> config;
    // In these rows 1 means ready; -1 a device turned down for its access code or sensor; 0 no
    // usable device, which includes an unsupported sensor while automatic switching is on.
    int result;
    std::vector<test::Message> messages;
    // True just where the result is 1. Every other outcome must give back both handles, even if
    // they were opened on the way.
    bool handlesOpen;
};

TEST_F(MouseProtocol, DiscoveryChecksAndTheirResults) {
    auto none = [] {};
    // In the last row the mouse speaks variant 4 while the configuration still names 0x10, so the
    // read of the general data fails without a message.
    const Refusal rows[] = {
        {"access code differs",
         [](SimMouseConfig& c) {
             c.psd = {1, 2, 3, 4};
         },
         none,
         -1,
         {{"Warning", "Psd Unmatch"}},
         false},
        {"access code refused",
         [](SimMouseConfig& c) { c.refusePsd = true; },
         none,
         -1,
         {{"Warning", "Psd Unmatch"}},
         false},
        {"no configured code: any code passes",
         [](SimMouseConfig& c) {
             c.psd = {9, 9, 9, 9};
         },
         [] { gVar.ms.aPsd = {}; },
         1,
         {},
         true},
        {"sensor 0",
         [](SimMouseConfig& c) { c.sensorNumber = 0; },
         none,
         -1,
         {{"Warning", "     Senr error    "}},
         false},
        {"sensor 10 is unknown",
         [](SimMouseConfig& c) { c.sensorNumber = 10; },
         none,
         -1,
         {{"Warning", "     Senr error    "}},
         false},
        {"sensor mismatch",
         [](SimMouseConfig& c) { c.sensorNumber = 3; },
         none,
         -1,
         {{"Warning", "Sensor unmatch: dev=0x9800, cfg=0x3050"}},
         false},
        {"AutoSw, unsupported sensor",
         [](SimMouseConfig& c) { c.sensorNumber = 3; },
         [] { gVar.ms.nAutoSw = 1; },
         0,
         {{"",
           "Sensor 9800 is not supported. This program is set up for sensor 3050 "
           "(cfg.ini): connect a mouse of this product."}},
         false},
        {"missing data interface",
         [](SimMouseConfig& c) { c.hasData = false; },
         none,
         0,
         {},
         false},
        {"missing command interface",
         [](SimMouseConfig& c) { c.hasCmd = false; },
         none,
         0,
         {},
         false},
        {"missing event interface is fine",
         [](SimMouseConfig& c) { c.hasEvent = false; },
         none,
         1,
         {},
         true},
        {"general data unreadable", [](SimMouseConfig& c) { c.variant = 4; }, none, 0, {}, false},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the row's own change, because it replaces gVar as a whole and would
        // wipe that change out.
        test::SaneMouseConfiguration();
        row.config();
        SimMouseConfig cfg;
        row.device(cfg);
        MouseRig rig(cfg);
        std::vector<test::Message> messages;
        SetMessageReporter([&](std::string_view caption, std::string_view text) {
            messages.push_back({std::string(caption), std::string(text)});
        });
        // Dialog texts join the same list under an empty caption, so the order of both kinds is
        // checked and a row can tell a dialog from a warning.
        rig.drv->SetDialogs({[&](std::string_view text) {
                                 messages.push_back({"", std::string(text)});
                             },
                             {}});
        EXPECT_EQ(rig.drv->FindDev(), row.result);
        // The reporter refers to the list of this round, so it has to go before that list does.
        SetMessageReporter({});
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(bool(rig.drv->CommandHandle()), row.handlesOpen);
        EXPECT_EQ(bool(rig.drv->DataHandle()), row.handlesOpen);
    }
}

TEST_F(MouseProtocol, AutoSwitchMakesTheReportedSensorCurrent) {
    gVar.ms.nAutoSw = 1;
    // Sensor number 3 reports 0x9800, which the table above refuses. A matching entry in the
    // configuration is all it takes to be accepted.
    gVar.sensor.cfg[1].nSensorId = 0x9800;
    gVar.sensor.cfg[1].nDM = 4;
    gVar.sensor.cfg[1].nMDNUM = 2;
    MouseRig rig(SimMouseConfig{.sensorNumber = 3});
    EXPECT_EQ(rig.drv->FindDev(), 1);
    EXPECT_EQ(gVar.sensor.nSensor, 0x9800u);
    // Compares addresses: the current sensor has to be the second entry itself, not one with equal
    // values.
    EXPECT_EQ(CurrentSensorCfg(), &gVar.sensor.cfg[1]);
    EXPECT_FALSE(Contains(rig.Transfers(), "cmd SET 05 31"));  // two modes
}

TEST_F(MouseProtocol, UnreadableAccessCodeWarnsAndGoesOn) {
    gVar.ms.aPsd = {};
    MouseRig rig;
    rig.device->SetFaults({.failNext = 3});  // the access-code command fails three times
    test::MessageCapture messages;
    EXPECT_EQ(rig.drv->FindDev(), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"GetPsd Err"});

    test::SaneMouseConfiguration();  // with a configured code the zero code does not match
    MouseRig rig2;
    rig2.device->SetFaults({.failNext = 3});
    EXPECT_EQ(rig2.drv->FindDev(), -1);
}

TEST_F(MouseProtocol, TransfersFailingTwiceThenSucceedingStillFindTheDevice) {
    MouseRig rig;
    rig.device->SetFaults({.failNext = 2});
    EXPECT_EQ(rig.drv->FindDev(), 1);
    const auto sleeps = rig.clock.Sleeps();
    // Counts just the 200 ms failure pauses; the reply delays of the queries are 20 here and do
    // not mix in.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 200), 2);
}

TEST_F(MouseProtocol, DisconnectInTheMiddleOfDiscovery) {
    MouseRig rig;
    // The device vanishes during the next transfer, so the retries meet an unplugged mouse and
    // discovery has to end without success.
    rig.device->SetFaults({.disconnectNext = true});
    EXPECT_NE(rig.drv->FindDev(), 1);
    EXPECT_FALSE(rig.backend->Plugged(0));
}

TEST_F(MouseProtocol, ProbeAndStartWithoutAPort) {
    MouseRig rig;
    // Vendor interfaces looked at up to the data interface: the command one, then the data one.
    EXPECT_EQ(rig.drv->Probe(), 2u);
    gVar.ms.nPID = 0x1234;
    // This id is neither the configured one nor a fallback, so no interface is looked at.
    MouseRig absent(SimMouseConfig{.productId = 0x4321});
    EXPECT_EQ(absent.drv->Probe(), 0u);

    const size_t mark = LogMark();
    // A port without any backend stands for a system with no HID access: starting and searching
    // both report 0 and must not fail in another way.
    CDrvDace bare(std::make_shared<HidPort>());
    EXPECT_EQ(bare.Start([](uint32_t) {}), 0);
    EXPECT_TRUE(Contains(LogSince(mark), "load dll failed."));
    EXPECT_EQ(bare.FindDev(), 0);
    EXPECT_EQ(bare.LastDiscovery().reason, "no device");
}

// ---- reader thread -------------------------------------------------------------------------

class EventSink {
public:
    // Runs on the driver's reader thread while the test waits on its own, hence the lock.
    void operator()(uint32_t v) {
        std::lock_guard lock(m_mutex);
        m_values.push_back(v);
        m_changed.notify_all();
    }
    // Takes an index and removes nothing, so an event that arrived before the call is found as
    // well. After five seconds it gives up with an empty value, and the test fails instead of
    // hanging.
    std::optional<uint32_t> WaitNext(size_t index) {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(5),
                                [&] { return m_values.size() > index; }))
            return std::nullopt;
        return m_values[index];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_values;
};

TEST_F(MouseProtocol, ReaderThreadDeliversPackedEventReports) {
    MouseRig rig(SimMouseConfig{.mode = 2});
    auto sink = std::make_shared<EventSink>();
    // The callback holds its own reference to the sink, so the sink outlives any call from the
    // reader thread. The thread may start before discovery; it has nothing to read until the event
    // interface is open.
    ASSERT_EQ(rig.drv->Start([sink](uint32_t v) { (*sink)(v); }), 1);
    ASSERT_EQ(rig.drv->FindDev(), 1);
    std::string reply;
    ASSERT_TRUE(rig.device->Control("press dpi 2", reply)) << reply;
    // Packed value 0x0302: the low byte is the mode, 2, and the next the position, 3, which counts
    // from 1 and so names level 2.
    EXPECT_EQ(sink->WaitNext(0), 0x0302u);  // mode 2, third enabled level
    ASSERT_TRUE(rig.device->Control("input 07 05 02 03 04 05 06 07", reply));
    EXPECT_EQ(sink->WaitNext(1), 0x05040205u);
    EXPECT_EQ(rig.drv->Stop(), 1);
}

TEST_F(MouseProtocol, StoppingEndsAPendingReadAndTheThread) {
    // Repeated because Stop may meet the thread before, during or between reads, and one round
    // would show only one of these cases.
    for (int round = 0; round < 20; ++round) {
        MouseRig rig;
        ASSERT_EQ(rig.drv->Start([](uint32_t) {}), 1);
        ASSERT_EQ(rig.drv->FindDev(), 1);
        EXPECT_EQ(rig.drv->Stop(), 1);  // joins: returns only once the thread has ended
    }
}

TEST_F(MouseProtocol, ReaderIdlesWhileTheDeviceIsAwayAndResumesAfterDiscovery) {
    MouseRig rig;
    auto sink = std::make_shared<EventSink>();
    ASSERT_EQ(rig.drv->Start([sink](uint32_t v) { (*sink)(v); }), 1);
    ASSERT_EQ(rig.drv->FindDev(), 1);
    rig.backend->Unplug(0);
    // Gives up the handles of the device that left, so that the next FindDev opens the new one.
    // The reader thread keeps running all the while; Start is not called again.
    rig.drv->ClearHandle();
    auto device2 = std::make_shared<SimDevice>(std::make_unique<SimMouseModel>(), rig.clock);
    rig.backend->Plug(device2);
    ASSERT_EQ(rig.drv->FindDev(), 1);
    std::string reply;
    ASSERT_TRUE(device2->Control("press dpi 1", reply));
    // Index 0, since the first device sent no event: mode 1 in the low byte, position 2 (level 1)
    // above it.
    EXPECT_EQ(sink->WaitNext(0), 0x0201u);
    rig.drv.reset();  // the destructor stops and joins the thread
}

// ---- garbage answers -----------------------------------------------------------------------

// A device that answers every read with random bytes of a random length and accepts or
// stalls transfers at random.
class GarbageModel : public SimMouseModel {
public:
    // The generator would stay at zero forever from a zero state, so the lowest bit is forced on.
    // Seeds 2 and 3 therefore produce the same bytes, but the test runs them with different
    // variants.
    explicit GarbageModel(uint32_t seed) : m_state(seed | 1) {}
    bool SetFeature(int, std::span<const uint8_t>) override { return Next() % 4 != 0; }
    bool GetFeature(int, std::span<uint8_t> report) override {
        // The length may be anything from 0 to the full report; the rest stays zero, like a short
        // answer.
        const size_t length = Next() % (report.size() + 1);
        std::fill(report.begin(), report.end(), 0);
        for (size_t i = 0; i < length; ++i) report[i] = uint8_t(Next());
        // About one read in five fails, after the buffer has been filled, so the driver also meets
        // failures that leave data behind.
        return Next() % 5 != 0;
    }

private:
    // A 32-bit xorshift generator: the sequence depends on the seed alone, so a failing seed can
    // be run again with the same answers.
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    uint32_t m_state;
};

TEST_F(MouseProtocol, GarbageAnswersNeverCrashDiscovery) {
    gDebugLevel = 0;
    std::map<int, int> results;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // Odd seeds run variant 0 and even ones variant 4, and every third seed adds automatic
        // switching, so the combinations are all covered.
        test::SaneMouseConfiguration(seed % 2 ? 0x10 : 0x14);
        gVar.ms.aPsd = {};
        gVar.ms.nAutoSw = seed % 3 == 0;
        gVar.ms.nShowDebounce = 2;
        ManualClock clock;
        auto backend = std::make_shared<SimLocalBackend>(clock);
        backend->Plug(std::make_shared<SimDevice>(std::make_unique<GarbageModel>(seed), clock));
        CDrvDace drv(std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend}),
                     clock);
        // Takes in the warnings that the refused devices cause.
        test::MessageCapture quiet;
        const int r = drv.FindDev();
        ASSERT_TRUE(r == -1 || r == 0 || r == 1);
        ++results[r];
        // These levels index tables of the program, so whatever the device claims must come out
        // below 10; -1 for an unread mode passes too.
        for (int32_t level : g_nCurDpiLevel) EXPECT_LT(level, 10);
    }
    // Random sensors are mostly refused; some devices get through.
    EXPECT_GT(results[-1] + results[0], 0);
}

}  // namespace
