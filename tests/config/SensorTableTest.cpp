/*
 * Checks how SENSOR_n sections of an ini text become SensorCfg records, and how reading them
 * rewrites the resolution table shared by the lookup functions. A section goes through the
 * fixture's Read; the tests then compare the returned record, the table entry behind
 * FindResolutions and the messages captured on the way. The table and gVar outlive a single test,
 * so SetUp rebuilds both, and a test that needs the built-in list again between two reads calls
 * BuildSensorResolutions itself. Case tables drive the built-in lists, the default levels and the
 * DPIRANGE decisions, and the last tests fill gVar with several records and pick the current one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/IniFile.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

// A fresh built-in table and an empty gVar for every test: sections change the table in place.
class SensorTest : public testing::Test {
protected:
    void SetUp() override {
        BuildSensorResolutions();
        gVar = GlobalVar{};
    }

    // Reads the text as section SENSOR_1 into a record.
    SensorCfg Read(const std::string& keys) {
        // Starts from a fresh record, so a field that no key sets shows its default. The
        // resolution table is not fresh: what one Read changes there is still in place for the
        // next.
        SensorCfg rec;
        ReadSensorSection(IniFile::FromText("[SENSOR_1]\n" + keys), "SENSOR_1", rec);
        return rec;
    }

    // Copies the list into a vector so that it can be compared with a literal. The sensor must be
    // in the table, because the lookup result is used without a null test.
    std::vector<uint32_t> List(uint32_t sensor) {
        const auto list = FindResolutions(sensor)->List();
        return {list.begin(), list.end()};
    }

    test::MessageCapture messages;
};

// ---- Built-in resolution table ----

struct BuiltInCase {
    uint32_t id;
    uint32_t count;
    uint32_t first;
    uint32_t last;
    // Codes rise by one per position, so this number fixes the whole code column: 0x3606 starts at
    // 0, which gives 1700 at position 3 the code 3.
    uint16_t firstCode;
    size_t probePos;  // one more position worth checking
    uint32_t probeDpi;
};

const BuiltInCase kBuiltIn[] = {
    {0x3050, 11, 500, 4000, 1, 7, 2500},     {0x5050, 10, 500, 2750, 1, 4, 1375},
    {0x9800, 21, 500, 16400, 1, 15, 4500},   {0x3310, 100, 50, 5000, 1, 49, 2500},
    {0x3212, 16, 500, 7200, 1, 8, 3200},     {0x3320, 18, 500, 7000, 1, 13, 4000},
    {0x3325, 59, 200, 10000, 1, 49, 5500},   {0x3330, 19, 500, 14400, 1, 17, 7200},
    {0x3360, 21, 500, 24000, 1, 19, 12000},  {0x3610, 14, 400, 6400, 1, 13, 6400},
    {0x7350, 8, 600, 3200, 1, 2, 1000},      {0x3327, 73, 200, 12400, 1, 61, 6500},
    {0x3606, 12, 400, 6800, 0, 3, 1700},     {0x3389, 170, 100, 26000, 1, 160, 17000},
    {0x3335, 160, 100, 16000, 0, 99, 10000},
};

class BuiltInTable : public SensorTest, public testing::WithParamInterface<BuiltInCase> {};

TEST_P(BuiltInTable, ListsAndCodes) {
    const BuiltInCase& c = GetParam();
    const SensorResolution* e = FindResolutions(c.id);
    ASSERT_NE(e, nullptr);
    // Stops the test on a wrong count, since the checks below use the count as an index.
    ASSERT_EQ(e->nCount, c.count);
    EXPECT_EQ(e->aDpi[0], c.first);
    EXPECT_EQ(e->aDpi[c.count - 1], c.last);
    EXPECT_EQ(e->aDpi[c.probePos], c.probeDpi);
    EXPECT_EQ(e->aDpi[c.count], 0u) << "zero after the last resolution";
    // is_sorted fails as soon as the comparison holds for a value and the one before it. With <=
    // that includes equal neighbours, so 500, 500 would fail; a plain < would let duplicates
    // through.
    EXPECT_TRUE(std::is_sorted(e->aDpi.begin(), e->aDpi.begin() + c.count,
                               [](uint32_t a, uint32_t b) { return a <= b; }))
        << "strictly ascending";
    for (size_t p = 0; p < c.count; ++p) {
        EXPECT_EQ(e->aHwCode[p], c.firstCode + p);
        EXPECT_EQ(e->aLockCode[p], e->aHwCode[p]);
    }
    // The two code lookups go from resolution to code, ResolutionAt from position to resolution.
    // For 0x3050 position 7 is 2500, and its code is 1 + 7 = 8.
    EXPECT_EQ(HardwareCode(c.id, c.probeDpi), c.firstCode + c.probePos);
    EXPECT_EQ(DpiLockCode(c.id, c.probeDpi), c.firstCode + c.probePos);
    EXPECT_EQ(ResolutionAt(c.id, c.probePos), c.probeDpi);
}

// Names come from the row index, S0 being 0x3050, so a row inserted in the middle renames the
// tests after it.
INSTANTIATE_TEST_SUITE_P(Sensors, BuiltInTable, testing::ValuesIn(kBuiltIn),
                         [](const auto& info) { return "S" + std::to_string(info.index); });

TEST_F(SensorTest, LookupsOutsideTheTableGiveZero) {
    EXPECT_EQ(FindResolutions(0x1234), nullptr);
    EXPECT_EQ(FindResolutions(0), nullptr);
    // Zero does not tell a miss from a real code: 0x3606 and 0x3335 number their first resolution
    // 0.
    EXPECT_EQ(HardwareCode(0x1234, 1000), 0);
    EXPECT_EQ(HardwareCode(0x3050, 1001), 0) << "a resolution the sensor does not have";
    EXPECT_EQ(ResolutionAt(0x3050, -1), 0u);
    // Position 11 is one past the end of the eleven values; position 10 is the last.
    EXPECT_EQ(ResolutionAt(0x3050, 11), 0u);
    EXPECT_EQ(ResolutionAt(0x3050, 10), 4000u);
    EXPECT_EQ(ResolutionAt(0x1234, 0), 0u);
}

struct LevelsCase {
    uint32_t id;
    std::vector<int32_t> levels;  // empty: none
};

// The lists hold six, seven or eight values. 0x3310 and 0x7350 are in the built-in table yet have
// no default list, and the unknown 0x1234 must give the same empty result.
const LevelsCase kLevels[] = {
    {0x3050, {750, 1000, 1500, 2000, 2500, 3000}},
    {0x5050, {750, 1000, 1500, 2000, 2500, 2750}},
    {0x9800, {1000, 1500, 2000, 3000, 5000, 8200}},
    {0x3212, {750, 1000, 1600, 2400, 3200, 7200}},
    {0x3320, {750, 1000, 1500, 2000, 2500, 3500}},
    {0x3330, {1000, 1500, 2000, 4000, 6000, 7200}},
    {0x3360, {1000, 1600, 2000, 4000, 6000, 8000}},
    {0x3610, {1000, 1600, 2000, 2400, 3000, 4000}},
    {0x3325, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3327, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3335, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3389, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {0x3606, {800, 1200, 2500, 3000, 4200, 5000, 6000}},
    {0x3310, {}},
    {0x7350, {}},
    {0x1234, {}},
};

// Runs without the fixture, so DefaultLevels has to work whether or not the resolution table was
// built before.
TEST(SensorDefaults, DefaultLevelListsHoldTenValues) {
    for (const LevelsCase& c : kLevels) {
        const auto levels = DefaultLevels(c.id);
        if (c.levels.empty()) {
            EXPECT_FALSE(levels.has_value()) << std::hex << c.id;
            continue;
        }
        ASSERT_TRUE(levels.has_value()) << std::hex << c.id;
        // Zero-filled, so the unused slots are compared too: for 0x3050 the last four of the ten
        // must be 0.
        std::array<int32_t, kMaxDpiLevels> expected{};
        std::copy(c.levels.begin(), c.levels.end(), expected.begin());
        EXPECT_EQ(*levels, expected) << std::hex << c.id;
    }
}

TEST(SensorNumbers, GetSenosrTranslatesReportedNumbers) {
    // The last row holds numbers that stand for no sensor: zero, the gaps 10 and 13, and values
    // above 17. They must give 0.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1, 0x5050},  {2, 0x3050},  {3, 0x9800},  {4, 0x3320},  {5, 0x3330},
        {6, 0x3360},  {7, 0x3610},  {8, 0x3212},  {9, 0x3310},  {11, 0x3325},
        {12, 0x7350}, {14, 0x3327}, {15, 0x3389}, {16, 0x3606}, {17, 0x3335},
        {0, 0},       {10, 0},      {13, 0},      {18, 0},      {63, 0},
    };
    for (const auto& [number, id] : cases) EXPECT_EQ(GetSenosr(number), id) << number;
}

TEST(SensorNumbers, GetSenosrLogsTheTranslation) {
    test::DebuggerCapture log;
    const DebugLogFn saved = DebugLog;
    gDebugLevel = 1;
    DebugLog = DebuggerWriter;
    GetSenosr(15);
    // Both globals are put back before the first ASSERT, which leaves the test on failure and
    // would otherwise keep the debug writer active for later tests.
    gDebugLevel = 0;
    DebugLog = saved;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("GetSenosr: nSensor=0x3389, nValue=15"), std::string::npos);
}

// ---- Sensor sections ----

TEST_F(SensorTest, SensorOnlySectionTakesEveryDefault) {
    // The Sensor key is decimal: 13193 is 0x3389, and the 12368 used further down is 0x3050.
    const SensorCfg rec = Read("Sensor=13193\n");
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(rec.nSensorId, 0x3389u);
    // The level count does not follow the default list: six levels are in use although 0x3389
    // brings eight values.
    EXPECT_EQ(rec.nDM, 6);
    EXPECT_EQ(rec.aDPI, (std::array<int32_t, 10>{1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}))
        << "the whole default list is copied";
    EXPECT_EQ(rec.aDC, kDefaultLevelColours);
    EXPECT_EQ(rec.aDC[0], MakeColour(255, 0, 0));
    EXPECT_EQ(rec.aDC[1], MakeColour(0, 0, 255));
    EXPECT_EQ(rec.nKM, 7);
    EXPECT_EQ(rec.nMDNUM, 3);
    EXPECT_EQ(rec.nDefLevel, -1);
    EXPECT_EQ(rec.nDPIH, 14);
    EXPECT_EQ(rec.aDR, (std::array<int32_t, 3>{1280, 1280, 1280}));
    EXPECT_EQ(rec.aRate, (std::array<int32_t, 4>{293, 592, 1280, 4096}));
    EXPECT_EQ(rec.nKEYY, 10);
    EXPECT_EQ(rec.nKEYH, 6);
    EXPECT_EQ(rec.nMOUSEX, 360);
    EXPECT_EQ(rec.nMOUSEY, 50);
}

TEST_F(SensorTest, MissingSensorLeavesTheRecordEmpty) {
    // Without a Sensor key the other keys are not applied: KM=10 leaves nKM at its default 7, and
    // nothing is reported.
    const SensorCfg rec = Read("DM=4\nKM=10\n");
    EXPECT_EQ(rec.nSensorId, 0u);
    EXPECT_EQ(rec.nKM, 7);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SensorTest, UnknownSensorIsReportedAndKeepsItsId) {
    const SensorCfg rec = Read("Sensor=4660\nDM=4\n");
    EXPECT_EQ(messages.messages(),
              (std::vector<test::Message>{
                  {"Error", "Error, Sensor vaulue of SENSOR_1 section is 0x1234"}}));
    // A nonzero id therefore does not prove that the section was accepted.
    EXPECT_EQ(rec.nSensorId, 0x1234u);
    EXPECT_EQ(rec.nDM, 6) << "nothing else is read";
}

TEST_F(SensorTest, RatesAndModeRates) {
    const SensorCfg rec = Read("Sensor=12368\nDR=1000\nDR_3=4096\nRATE2=0x300\nRATE4=2048\n");
    EXPECT_EQ(rec.aDR, (std::array<int32_t, 3>{1000, 1000, 4096})) << "DR_2 defaults to DR";
    // Only a missing key keeps its default. RATE2 is present but unreadable, so it becomes 0
    // instead of 592, while the absent RATE1 and RATE3 stay 293 and 1280.
    EXPECT_EQ(rec.aRate, (std::array<int32_t, 4>{293, 0, 1280, 2048}))
        << "integers are decimal: 0x300 reads as 0";
}

TEST_F(SensorTest, DpiRangeReplacesTheListAndBothCodeTables) {
    // The range reads as first value, last value, step and first code. DPI has to name six levels
    // from the new list, because the built-in defaults, such as 750 and 2000, are not in it and
    // would be reported.
    Read("Sensor=12368\nDPIRANGE=100,1000,100,5\nDPI=100,200,300,400,500,600\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(List(0x3050),
              (std::vector<uint32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    const SensorResolution* e = FindResolutions(0x3050);
    for (size_t p = 0; p < 10; ++p) {
        EXPECT_EQ(e->aHwCode[p], 5 + p);
        EXPECT_EQ(e->aLockCode[p], 5 + p);
    }
    // The built-in list has eleven values, so this position held 4000 and has to be cleared when
    // the shorter list replaces it.
    EXPECT_EQ(e->aDpi[10], 0u);
    // 1000 is at position 9, so its code is 5 + 9 = 14.
    EXPECT_EQ(HardwareCode(0x3050, 1000), 14) << "later lookups see the new list";
}

TEST_F(SensorTest, DpiRangeWinsOverDpiSet) {
    // The three resolutions are listed twice to reach the default count of six levels.
    Read(
        "Sensor=12368\nDPIRANGE=400,800,200,1\nDPISET=1,2,3\nDPIHW=7,7,7\n"
        "DPI=400,600,800,400,600,800\n");
    EXPECT_EQ(List(0x3050), (std::vector<uint32_t>{400, 600, 800}));
    // Position 2 gives 1 + 2 = 3; a 7 here would mean that DPIHW had been applied.
    EXPECT_EQ(HardwareCode(0x3050, 800), 3);
}

struct RangeCase {
    const char* name;
    const char* range;
    // Expected texts in order, without those about default levels, which the test filters out.
    std::vector<std::string> messages;
    size_t count;  // resulting list length (11 = built-in list kept)
    uint32_t last;
};

// A refused range leaves the built-in eleven values ending at 4000. The first row is different: it
// is reported and still replaces the list with 500, 1000, 1500. The two long rows mark the limit:
// 10 to 3500 in steps of 10 is exactly 350 values and passes quietly, while a higher end is cut at
// that same 3500 with a message.
const RangeCase kRangeCases[] = {
    {"three numbers go on with code 0", "500,1500,500", {"Wrong DPIRANGE"}, 3, 1500},
    {"zero step is refused", "100,1000,0,1", {"Wrong DPIRANGE"}, 11, 4000},
    {"negative step is refused", "1000,100,-100,1", {"Wrong DPIRANGE"}, 11, 4000},
    {"two numbers are refused once", "100,1000", {"Wrong DPIRANGE"}, 11, 4000},
    {"garbage is refused", "fast", {"Wrong DPIRANGE"}, 11, 4000},
    {"end below start is refused", "1000,100,100,1", {"Wrong DPIRANGE"}, 11, 4000},
    {"zero start is refused", "0,1000,100,1", {"Wrong DPIRANGE"}, 11, 4000},
    {"more than 350 values are cut",
     "10,100000,10,1",
     {"DPIRANGE gives more than 350 values"},
     350,
     3500},
    {"exactly 350 values fit", "10,3500,10,1", {}, 350, 3500},
};

class DpiRange : public SensorTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(DpiRange, DecidesEveryRange) {
    const RangeCase& c = GetParam();
    Read(std::string("Sensor=12368\nDM=1\nDPI=500\nDPIRANGE=") + c.range + "\n");
    std::vector<std::string> texts = messages.texts();
    // Drops the messages of the level check, so a row may give a list without 500 and still be
    // judged by its range messages alone.
    std::erase_if(texts, [](const std::string& t) { return t.starts_with("Wrong default dpi"); });
    EXPECT_EQ(texts, c.messages);
    const SensorResolution* e = FindResolutions(0x3050);
    ASSERT_EQ(e->nCount, c.count);
    EXPECT_EQ(e->aDpi[c.count - 1], c.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpiRange, testing::ValuesIn(kRangeCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold only letters, digits and underscores, so "zero step is refused" becomes
    // zero_step_is_refused. The cast is needed because isalnum is undefined for negative char
    // values.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(SensorTest, ThreeNumberRangeStartsCodesAtZero) {
    Read("Sensor=12368\nDPIRANGE=500,1500,500\nDPI=500,1000,1500,500,1000,1500\n");
    EXPECT_EQ(HardwareCode(0x3050, 500), 0);
    // Zero is also the answer for a missing resolution, so this second lookup, position 2 with
    // code 2, shows that the codes were really numbered from 0.
    EXPECT_EQ(HardwareCode(0x3050, 1500), 2);
}

TEST_F(SensorTest, DpiSetWithoutCodesNumbersThemFromOne) {
    Read("Sensor=12368\nDM=5\nDPISET=400,800,1600,3200,6400\nDPI=400,800,1600,3200,6400\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(List(0x3050), (std::vector<uint32_t>{400, 800, 1600, 3200, 6400}));
    const SensorResolution* e = FindResolutions(0x3050);
    for (uint16_t p = 0; p < 5; ++p) {
        EXPECT_EQ(e->aHwCode[p], p + 1);
        EXPECT_EQ(e->aLockCode[p], p + 1) << "lock codes follow the new codes";
    }
    // The built-in table had code 6 at this position; codes beyond the new list must not survive.
    EXPECT_EQ(e->aHwCode[5], 0);
}

TEST_F(SensorTest, DpiHwKeepsLowBytesAndReportsACountMismatch) {
    // DPI stands before DPISET but is checked against the new list, so the order of the keys does
    // not matter here: the built-in list begins at 500 and would have reported 400.
    Read("Sensor=12368\nDM=1\nDPI=400\nDPISET=400,800,1600\nDPIHW=16,257,300,4\n");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"DPISET Num != DPIHW Num"}));
    const SensorResolution* e = FindResolutions(0x3050);
    // Only the low byte is kept: 257 is 256 + 1 and gives 1, 300 is 256 + 44 and gives 44. The
    // surplus fourth code is reported but still stored, at a position that has no resolution.
    EXPECT_EQ(e->aHwCode[0], 16);
    EXPECT_EQ(e->aHwCode[1], 1);
    EXPECT_EQ(e->aHwCode[2], 44);
    EXPECT_EQ(e->aHwCode[3], 4);
    EXPECT_EQ(e->aLockCode[1], 1);
}

TEST_F(SensorTest, DpiSetWithoutNumbersKeepsTheBuiltInList) {
    Read("Sensor=12368\nDPISET=many\n");
    // This is the only message, because without DPI the six default levels are taken and the kept
    // built-in list contains them.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong DPISET"}));
    EXPECT_EQ(FindResolutions(0x3050)->nCount, 11u);
    EXPECT_EQ(HardwareCode(0x3050, 4000), 11);
}

TEST_F(SensorTest, DpiLockIsReadOnlyWithSniperMenus) {
    const std::string keys =
        "Sensor=12368\nDM=2\nDPI=400,800\nDPISET=400,800\nDPIHW=1,2\nDPILK=9\n";
    // SetUp left the sniper menus at zero, so DPILK is not read and its wrong count goes
    // unreported.
    Read(keys);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(DpiLockCode(0x3050, 400), 1) << "without sniper menus the codes are copied";
    EXPECT_EQ(DpiLockCode(0x3050, 800), 2);

    // The first read replaced the list and both code tables, so the second has to start again from
    // the built-in ones.
    BuildSensorResolutions();
    gVar.ms.aSnipMenu[0] = 1;
    Read(keys);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"DPISET Num != DPILK Num"}));
    EXPECT_EQ(DpiLockCode(0x3050, 400), 9);
    // A lock code missing from DPILK becomes 0; it is not filled from the hardware code, which
    // stays 2.
    EXPECT_EQ(DpiLockCode(0x3050, 800), 0);
    EXPECT_EQ(HardwareCode(0x3050, 800), 2);
}

TEST_F(SensorTest, DefaultLevelsFromDpi) {
    const SensorCfg rec = Read("Sensor=12368\nDM=3\nDPI=500,1000,4000\n");
    EXPECT_TRUE(messages.messages().empty());
    // The seven slots after the given levels stay 0 and are not filled from the default list.
    EXPECT_EQ(rec.aDPI, (std::array<int32_t, 10>{500, 1000, 4000}));
}

TEST_F(SensorTest, DpiCountDifferentFromDmTakesTheDefaultList) {
    const SensorCfg rec = Read("Sensor=12368\nDPI=500,1000,1500,2000\n");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"DPI != DM."}));
    // Four values against the default count of six discard the whole DPI line: 500 is gone and the
    // sensor's own list takes its place.
    EXPECT_EQ(rec.aDPI, (std::array<int32_t, 10>{750, 1000, 1500, 2000, 2500, 3000}));
}

TEST_F(SensorTest, EveryDefaultLevelOutsideTheListIsReported) {
    const SensorCfg rec = Read("Sensor=12368\nDM=3\nDPI=500,1234,99999\n");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong default dpi value: 1234",
                                                          "Wrong default dpi value: 99999"}));
    EXPECT_EQ(rec.aDPI[1], 1234) << "the value stays";
}

TEST_F(SensorTest, SensorWithoutDefaultListAndNoDpi) {
    // 29520 is 0x7350, which has no default list, so the levels stay 0. The check covers just the
    // levels in use, which gives two messages for DM=2 and not ten.
    const SensorCfg rec = Read("Sensor=29520\nDM=2\n");
    EXPECT_EQ(rec.aDPI, (std::array<int32_t, 10>{}));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong default dpi value: 0",
                                                          "Wrong default dpi value: 0"}));
}

TEST_F(SensorTest, LevelCountIsCutIntoTheTenSlots) {
    SensorCfg rec = Read("Sensor=13193\nDM=12\n");
    // The count is cut to ten first, and the level check then runs over ten slots. The default
    // list fills eight of them, so the last two are reported as 0.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Wrong DM value: 12", "Wrong default dpi value: 0",
                                        "Wrong default dpi value: 0"}))
        << "the default list has eight levels";
    EXPECT_EQ(rec.nDM, 10);
    EXPECT_EQ(rec.aDPI[7], 8000);

    BuildSensorResolutions();
    rec = Read("Sensor=13193\nDM=-3\nDPI=1000\n");
    EXPECT_EQ(rec.nDM, 1);
    EXPECT_EQ(rec.aDPI[0], 1000);
    // The message about the count is the last one, so nothing followed it: the single DPI value
    // was compared with the corrected count of 1, not with -3.
    EXPECT_EQ(messages.texts().back(), "Wrong DM value: -3");
}

TEST_F(SensorTest, DefaultLevelBeyondTheLevelsMeansNone) {
    // The highest accepted value is one below the level count: with the default six levels, 5 is
    // kept and 6 becomes -1.
    EXPECT_EQ(Read("Sensor=12368\nDEFLEVEL=5\n").nDefLevel, 5);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Read("Sensor=12368\nDEFLEVEL=6\n").nDefLevel, -1);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong DEFLEVEL value: 6"}));
}

TEST_F(SensorTest, LevelColoursNeedThreeNumbersPerLevel) {
    SensorCfg rec = Read("Sensor=12368\nDM=2\nDPI=500,1000\nDC=1,2,3,4,5,6\n");
    EXPECT_EQ(rec.aDC[0], MakeColour(1, 2, 3));
    EXPECT_EQ(rec.aDC[1], MakeColour(4, 5, 6));
    EXPECT_EQ(rec.aDC[2], MakeColour(0, 255, 0)) << "the others keep their defaults";

    rec = Read("Sensor=12368\nDM=2\nDPI=500,1000\nDC=1,2,3,4,5\n");
    // Five numbers are one short for two levels, and the whole line is dropped, including the
    // complete first triple.
    EXPECT_EQ(rec.aDC, kDefaultLevelColours);
}

struct StopCase {
    const char* keys;
    int32_t modes;
    int32_t keysPerMode;
};

TEST_F(SensorTest, InvalidModeOrKeyCountEndsTheSectionSilently) {
    // A bad count leaves the defaults of 3 modes and 7 keys. The last row is the one accepted
    // pair, with 6 and 42 stored as 2 and 21.
    const StopCase cases[] = {
        {"MDNUM=4\n", 3, 7}, {"MDNUM=0\n", 3, 7}, {"MDNUM=x\n", 3, 7}, {"KM=15\n", 3, 7},
        {"KM=44\n", 3, 7},   {"KM=0\n", 3, 7},    {"KM=-2\n", 3, 7},   {"MDNUM=6\nKM=42\n", 2, 21},
    };
    for (const StopCase& c : cases) {
        // The key and mark lines stand before the bad count in the text, yet they must stay
        // unread, so the counts are checked before either is processed.
        const SensorCfg rec =
            Read(std::string("Sensor=12368\nK1_1=1,11,0,1\nMark1=1,2,3,4\n") + c.keys);
        EXPECT_EQ(rec.nMDNUM, c.modes) << c.keys;
        EXPECT_EQ(rec.nKM, c.keysPerMode) << c.keys;
        const bool complete = c.keysPerMode == 21;
        EXPECT_EQ(rec.aDefKey[0][0].FunID != 0, complete) << c.keys;
        EXPECT_EQ(rec.aMark[0].IsZero(), !complete) << c.keys;
    }
    // This comes from the accepted row, where one key line is too few for 21 keys. Its second mode
    // has no lines and adds no message.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Key num to small"}));
}

TEST_F(SensorTest, ModesWithoutLinesRepeatModeOne) {
    // In K2_3 the first number is the key and the second the mode, stored zero-based as
    // aDefKey[2][1]. The first value goes into the top byte of FunID and the second is read as
    // hex: 8,A8 gives 0x080000A8. The fourth value becomes MatrixInx.
    const SensorCfg rec =
        Read("Sensor=12368\nKM=4\nK1_1=1,11,0,1\nK2_1=1,13,0,2\nK1_3=8,A8,0,5\nK2_3=8,A9,0,6\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(rec.aDefKey[1], rec.aDefKey[0]);
    EXPECT_EQ(rec.aDefKey[0][1].FunID, 0x01000013u);
    EXPECT_EQ(rec.aDefKey[2][0].FunID, 0x080000A8u);
    EXPECT_EQ(rec.aDefKey[2][1].MatrixInx, 6);
}

TEST_F(SensorTest, FewerValidLinesThanKeysIsReportedPerMode) {
    // Modes one and two have one valid line each where seven are needed. Mode three has no lines,
    // so it repeats mode one and is not reported, which leaves two messages.
    Read("Sensor=12368\nK1_1=1,11,0,1\nK2_1=1,12,0\nK1_2=1,11,0,1\n");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Key num to small", "Key num to small"}))
        << "the three-number line does not count";
}

TEST_F(SensorTest, MarksStopAtTheFirstMissingOne) {
    const SensorCfg rec =
        Read("Sensor=12368\nMark1=10,20,30,40\nMark2=1,2,3\nMark3=5,6,7,8\nMark5=9,9,9,9\n");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Mark value error"}));
    // A mark is given as position and size but stored as edges: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(rec.aMark[0], (Rect{10, 20, 40, 60}));
    EXPECT_TRUE(rec.aMark[1].IsZero());
    // The malformed Mark2 is reported and its slot stays zero, but reading goes on; only an absent
    // key ends it.
    EXPECT_EQ(rec.aMark[2], (Rect{5, 6, 12, 14}));
    EXPECT_TRUE(rec.aMark[4].IsZero()) << "Mark4 is missing";
}

TEST_F(SensorTest, HugeNumbersWrapInsteadOfOverflowing) {
    const SensorCfg rec = Read(
        "Sensor=12368\nMark1=2147483647,-2147483648,1,-1\n"
        "DPIRANGE=100,300,100,2147483647\n");
    // The edges wrap in 32 bits: 2147483647 + 1 becomes -2147483648, and -2147483648 - 1 becomes
    // 2147483647.
    EXPECT_EQ(rec.aMark[0], (Rect{2147483647, -2147483648, -2147483648, 2147483647}));
    // Range codes keep 16 bits, unlike the single byte kept from DPIHW: 0x7FFFFFFF gives 0xFFFF,
    // and the next code, 0x80000000, gives 0.
    EXPECT_EQ(HardwareCode(0x3050, 100), 0xFFFF);
    EXPECT_EQ(HardwareCode(0x3050, 200), 0x0000);
}

TEST_F(SensorTest, ReadSensorSectionsFillsNineRecordsAndSetCurSensorPicksTheFirst) {
    // SENSOR_n fills record n - 1, and a missing section leaves its record empty. Sections 2 and 5
    // name the same sensor; the DM=4 in section 2 shows which of them was picked.
    ReadSensorSections(IniFile::FromText(
        "[SENSOR_2]\nSensor=13193\nDM=4\nDPI=400,800,1600,3200\n[SENSOR_5]\nSensor=13193\n"
        "[SENSOR_9]\nSensor=13152\n[SENSOR_10]\nSensor=12368\n"));
    EXPECT_EQ(gVar.sensor.cfg[0].nSensorId, 0u);
    EXPECT_EQ(gVar.sensor.cfg[1].nSensorId, 0x3389u);
    EXPECT_EQ(gVar.sensor.cfg[8].nSensorId, 0x3360u);

    set_cur_sensor(0x3389);
    EXPECT_EQ(gVar.sensor.nSensor, 0x3389u);
    ASSERT_EQ(CurrentSensorCfg(), &gVar.sensor.cfg[1]);
    EXPECT_EQ(CurrentSensorCfg()->nDM, 4);
    EXPECT_EQ(FindSensorCfg(0x3360), &gVar.sensor.cfg[8]);
    EXPECT_EQ(FindSensorCfg(0x3050), nullptr) << "SENSOR_10 is not read";
    EXPECT_TRUE(messages.messages().empty());

    set_cur_sensor(0x3050);
    EXPECT_EQ(
        messages.messages(),
        (std::vector<test::Message>{{"Error", "set_cur_sensor:  pSensorCfg=null for 0x3050"}}));
    // The number is stored even though no record matches, and the current record becomes null
    // instead of staying on the previous sensor.
    EXPECT_EQ(gVar.sensor.nSensor, 0x3050u);
    EXPECT_EQ(CurrentSensorCfg(), nullptr);
}

TEST_F(SensorTest, SensorZeroNeverMatchesAnEmptyRecord) {
    // Unread records carry the id 0, so a plain comparison would return the first of them.
    EXPECT_EQ(FindSensorCfg(0), nullptr);
    set_cur_sensor(0);
    EXPECT_EQ(CurrentSensorCfg(), nullptr);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"set_cur_sensor:  pSensorCfg=null for 0x0000"}));
}

}  // namespace
