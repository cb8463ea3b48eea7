/*
 * Covers reading the mouse description, the effects built in for a device type, colour lists and
 * the table of current button assignments. The order matters: the sensor resolutions are built
 * first, then nMsFw is set, and then the description is read, because that number decides which
 * keys are looked at. The read also selects the current sensor from the SENSOR sections, and the
 * button table takes its rows and default assignments from that selection. Results are left in
 * gVar and gButtonTable and checked together with the captured messages. The last test takes the
 * whole path through ReadSettings.
 */
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "config/ButtonTable.h"
#include "config/IniFile.h"
#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

// Reads section MS (and the sensor sections) from text, with nMsFw set as the settings read
// would have set it.
class MouseDescTest : public testing::Test {
protected:
    // Runs before each test, so no test depends on another one having built the resolutions or
    // filled gVar.
    void SetUp() override {
        BuildSensorResolutions();
        gVar = GlobalVar{};
    }

    // Does not reset gVar, so a second call in one test runs on top of the first. The device
    // number has to be stored before the read, which consults it.
    void Read(const std::string& text, int32_t msFw = 1) {
        gVar.nMsFw = msFw;
        ReadMouseDescription(IniFile::FromText(text));
    }

    // A sensor section for the default sensor, so that set_cur_sensor finds it.
    static std::string WithSensor(const std::string& ms) {
        // 12368 is 0x3050. Without this section the read would raise a message about a missing
        // sensor, which the tests expecting none would trip over.
        return "[MS]\n" + ms + "\n[SENSOR_1]\nSensor=12368\n";
    }

    std::vector<std::string> TextsOtherThan(const std::string& skipped) const {
        std::vector<std::string> texts = messages.texts();
        std::erase(texts, skipped);
        return texts;
    }

    test::MessageCapture messages;
};

TEST_F(MouseDescTest, EmptySectionGivesEveryDefault) {
    Read(WithSensor(""));
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    const MouseDesc& ms = gVar.ms;
    EXPECT_EQ(ms.nVID, 9610);
    EXPECT_EQ(ms.nPID, 0);
    EXPECT_EQ(ms.nDpiRGB, 1);
    EXPECT_EQ(ms.nShowDpiColor, 1);
    EXPECT_EQ(ms.nShowXY, 1);
    EXPECT_EQ(ms.nLedOffVal, 3);
    EXPECT_EQ(ms.nShowPUBGMenu, 1);
    EXPECT_EQ(ms.nShowLED, 1);
    EXPECT_EQ(ms.nShowLED2, 0);
    // The default list has ten values; the last two slots of the twelve stay zero.
    EXPECT_EQ(ms.aDebounceVal, (std::array<uint8_t, 12>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0}));
    EXPECT_EQ(ms.nLOD, 0xA0206);
    EXPECT_EQ(ms.aLODSet[0], 5);
    EXPECT_EQ(ms.aLODSet[15], 20);
    EXPECT_EQ(ms.aLODHw[15], 16);
    // LODVal follows LODSet when it has no key of its own, here for the defaults and further down
    // for a list from the file.
    EXPECT_EQ(ms.aLODVal, ms.aLODSet);
    EXPECT_EQ(ms.ptSensitivity, (Point{150, 60}));
    EXPECT_EQ(ms.ptDebounce, (Point{648, 156}));
    EXPECT_EQ(ms.aRGBIndex, (std::array<uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(ms.nShootSpeed, 1);
    EXPECT_EQ(ms.nShootFudu, 1);
    EXPECT_EQ(ms.nEffectTailCount, 7);
    EXPECT_EQ(ms.nKbIC, kKbChipFamilyA);
    EXPECT_EQ(ms.clrChijiBkg, MakeColour(4, 106, 157));
    EXPECT_EQ(ms.clrDpiMark, MakeColour(255, 0, 0));
    EXPECT_EQ(ms.nShowEx, 0x10101);
    EXPECT_EQ(ms.aDpiSW, (std::array<uint8_t, 3>{1, 2, 0}));
    EXPECT_FALSE(ms.bHasPsd);
    EXPECT_EQ(ms.nPickColorCount, 7);
    // A pick colour is a colour paired with a number, and the defaults end in white with 7.
    EXPECT_EQ(ms.aPickColor[6], (PickColour{MakeColour(255, 255, 255), 7}));
    EXPECT_EQ(ms.nGunColorCount, 7);
    EXPECT_EQ(ms.clrGunColor[5], MakeColour(255, 255, 0));
    EXPECT_EQ(ms.aGunValue[4], 45);
    EXPECT_EQ(gVar.sensor.nSensor, 0x3050u);
    // SENSOR_1 fills slot 0, and the current sensor is a pointer into that array, not a copy.
    EXPECT_EQ(CurrentSensorCfg(), &gVar.sensor.cfg[0]);
}

// 13193 is 0x3389, for which the text has no section. The number is still stored, but the current
// sensor is null, so callers must check for that.
TEST_F(MouseDescTest, MissingSensorSectionIsReported) {
    Read("[MS]\nSensor=13193\n");
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"set_cur_sensor:  pSensorCfg=null for 0x3389"}));
    EXPECT_EQ(CurrentSensorCfg(), nullptr);
    EXPECT_EQ(gVar.sensor.nSensor, 0x3389u);
}

TEST_F(MouseDescTest, ReadsTheKeysItNames) {
    Read(
        WithSensor("VID=1234\nPID=70000\nPop=1\nLedMask=3\nShowLOD=1\nShowDebounce=4\n"
                   "DebounceVal=1,2,3\nShowLED=513\nAutoSw=1\nPopByte1=3\nDpiUILevels=5\n"
                   "LOD=3\nLODSet=1,2,3\nLODHw=9\nShowFixLine=1,2,300\nptUsbRate=1,2\n"
                   "ShootSpeed=30\nShootFudu=2\nclrChijiBkg=1,2,3\nShowEx=257\nExKey3=66\n"
                   "LedParam=1,2,A,F\nShowUsbRateForPUBG=1,FF\n"));
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    const MouseDesc& ms = gVar.ms;
    EXPECT_EQ(ms.nVID, 1234);
    // 70000 does not fit in 16 bits and is stored as 70000-65536=4464.
    EXPECT_EQ(ms.nPID, uint16_t(70000)) << "16 bits";
    EXPECT_EQ(ms.nPop, 1);
    EXPECT_EQ(ms.nLedMask, 3);
    EXPECT_EQ(ms.nShowLOD, 1);
    EXPECT_EQ(ms.nShowDebounce, 4);
    EXPECT_EQ(ms.aDebounceVal, (std::array<uint8_t, 12>{1, 2, 3}))
        << "a present list replaces the whole default";
    // 513 is 0x201: the low byte 1 goes to nShowLED and the next byte, 2, to nShowLED2.
    EXPECT_EQ(ms.nShowLED, 1);
    EXPECT_EQ(ms.nShowLED2, 2);
    EXPECT_EQ(ms.nAutoSw, 1);
    EXPECT_EQ(ms.nPopByte1, 3);
    EXPECT_EQ(ms.nDpiUILevels, 5);
    EXPECT_EQ(ms.nLOD, 3);
    EXPECT_EQ(ms.aLODSet, (std::array<uint8_t, 16>{1, 2, 3}));
    EXPECT_EQ(ms.aLODHw, (std::array<uint8_t, 16>{9}));
    EXPECT_EQ(ms.aLODVal, ms.aLODSet) << "LODVal defaults to the LODSet read";
    EXPECT_EQ(ms.nFixLine1, 1);
    // 300 is cut to its low byte, 44.
    EXPECT_EQ(ms.nFixLine3, 300 & 0xFF);
    EXPECT_EQ(ms.ptUsbRate, (Point{1, 2}));
    EXPECT_EQ(ms.nShootSpeed, 30);
    EXPECT_EQ(ms.nShootFudu, 2);
    EXPECT_EQ(ms.clrChijiBkg, MakeColour(1, 2, 3));
    EXPECT_EQ(ms.nShowEx, 257);
    // ExKey3 fills index 2, because the key names count from one.
    EXPECT_EQ(ms.aExKey, (std::array<int32_t, 6>{0, 0, 66, 0, 0, 0}));
    // LedParam is a hexadecimal list, so A and F become 10 and 15.
    EXPECT_EQ(ms.aLedParam, (std::array<int32_t, 20>{1, 2, 10, 15}));
    EXPECT_EQ(ms.aLedParam2, ms.aLedParam) << "LedParam2 defaults to LedParam";
    EXPECT_EQ(ms.aShowUsbRateForPUBG, (std::array<int32_t, 4>{1, 255, 0, 0}));
}

struct ShowLedCase {
    const char* value;
    int32_t led;
    int32_t led2;
};

// The value 255 is a special case that means 1 and 0. It applies to the whole number: 767 is 0x2FF
// and splits in the normal way into 255 and 2.
TEST_F(MouseDescTest, ShowLedSplitsIntoTwoSwitches) {
    const ShowLedCase cases[] = {{"255", 1, 0}, {"0", 0, 0}, {"513", 1, 2}, {"767", 255, 2}};
    for (const auto& c : cases) {
        Read(WithSensor(std::string("ShowLED=") + c.value));
        EXPECT_EQ(gVar.ms.nShowLED, c.led) << c.value;
        EXPECT_EQ(gVar.ms.nShowLED2, c.led2) << c.value;
    }
}

// A value given to both index keys, the triple expected in both arrays, and whether both must be
// reported.
struct IndexCase {
    const char* value;
    std::array<uint8_t, 3> expected;
    bool warned;
};

// A triple is refused when it is too short, not numeric or has an entry above 2, and falls back to
// 0,1,2. A fourth number is ignored without a message.
TEST_F(MouseDescTest, RgbIndexOutsideTheTripleIsReportedAndReset) {
    const IndexCase cases[] = {
        {"2,1,0", {2, 1, 0}, false}, {"1,0,2", {1, 0, 2}, false}, {"1,2", {0, 1, 2}, true},
        {"0,1,3", {0, 1, 2}, true},  {"x", {0, 1, 2}, true},      {"0,1,2,3", {0, 1, 2}, false},
    };
    for (const auto& c : cases) {
        // Catches the messages of one row, so rows that expect none are not disturbed by earlier
        // ones.
        test::MessageCapture local;
        Read(WithSensor(std::string("RGBIndex=") + c.value + "\nDPIRGBIndex=" + c.value));
        EXPECT_EQ(gVar.ms.aRGBIndex, c.expected) << c.value;
        EXPECT_EQ(gVar.ms.aDPIRGBIndex, c.expected) << c.value;
        const std::vector<std::string> expected =
            c.warned ? std::vector<std::string>{"Wrong RGBIndex value", "Wrong DPIRGBIndex value"}
                     : std::vector<std::string>{};
        EXPECT_EQ(local.texts(), expected) << c.value;
    }
}

// The bytes are hexadecimal and there must be exactly four. Since the reads share gVar, the later
// ones also show that a wrong count clears what an accepted list had set before.
TEST_F(MouseDescTest, PasswordNeedsFourBytes) {
    Read(WithSensor("PSD=12,34,AB,CD"));
    EXPECT_TRUE(gVar.ms.bHasPsd);
    EXPECT_EQ(gVar.ms.aPsd, (std::array<uint8_t, 4>{0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_TRUE(messages.messages().empty());

    Read(WithSensor("PSD=1,2,3,4,5"));
    EXPECT_FALSE(gVar.ms.bHasPsd) << "five bytes are not a password either";
    Read(WithSensor("PSD=12,34"));
    EXPECT_FALSE(gVar.ms.bHasPsd);
    EXPECT_EQ(gVar.ms.aPsd, (std::array<uint8_t, 4>{}));
    // The accepted list raised nothing; the two entries come from the lists of five and of two
    // bytes.
    EXPECT_EQ(messages.messages(), (std::vector<test::Message>{{"Error", "Psd value error"},
                                                               {"Error", "Psd value error"}}));
}

// The second number is the count of entries, 16 here, and is lowered to 15. The sixteen values
// after it fill indexes 2 to 17, and the last one stays in place although the count no longer
// covers it.
TEST_F(MouseDescTest, SnipMenuIsCutToFifteenEntries) {
    Read(WithSensor("SnipMenu=1,16,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"));
    EXPECT_EQ(messages.messages(), (std::vector<test::Message>{{"Error", "Dpi lock menus > 15"}}));
    EXPECT_EQ(gVar.ms.aSnipMenu[0], 1);
    EXPECT_EQ(gVar.ms.aSnipMenu[1], 15);
    EXPECT_EQ(gVar.ms.aSnipMenu[17], 15);
}

// DPILK holds 7 in all eleven places, so the lookup gives 7 wherever 500 sits in the list. The
// hardware code for the same resolution stays 1, which shows that the two codes are kept apart.
TEST_F(MouseDescTest, SniperMenusMakeTheSensorSectionsReadDpiLock) {
    Read("[MS]\nSnipMenu=1,2,0,1\n[SENSOR_1]\nSensor=12368\nDPILK=7,7,7,7,7,7,7,7,7,7,7\n");
    EXPECT_EQ(DpiLockCode(0x3050, 500), 7);
    EXPECT_EQ(HardwareCode(0x3050, 500), 1);
}

TEST_F(MouseDescTest, GameAidListsNeedTheGameBits) {
    const std::string keys = "GunColor=1,1,1,2,2,2,0,0,0,3,3,3\nGunValue=1,2,3";
    // 0x01 has none of bits 4 to 7 set; 0x11 further down adds bit 4, and the same text is then
    // read.
    Read(WithSensor(keys), 0x01);
    EXPECT_EQ(gVar.ms.nGunColorCount, 7) << "not read without bits 4 to 7";
    EXPECT_EQ(gVar.ms.aGunValue[0], 13);
    EXPECT_TRUE(messages.messages().empty());

    Read(WithSensor(keys), 0x11);
    // The colours come in threes. Two are counted, 0,0,0 ends the list, and the 3,3,3 behind it is
    // not stored.
    EXPECT_EQ(gVar.ms.nGunColorCount, 2) << "the black colour ends the list";
    EXPECT_EQ(gVar.ms.clrGunColor[1], MakeColour(2, 2, 2));
    EXPECT_EQ(gVar.ms.clrGunColor[3], 0u);
    // A list of three is reported but not discarded: its numbers overwrite the first three
    // defaults.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"GunValue number!=21"}));
    EXPECT_EQ(gVar.ms.aGunValue[2], 3) << "the numbers read stay";
    EXPECT_EQ(gVar.ms.aGunValue[3], 11) << "the others keep their defaults";
}

// The count must match exactly; 22 numbers are reported just as three are.
TEST_F(MouseDescTest, GunValueWithTwentyOneNumbers) {
    Read(WithSensor("GunValue=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"), 0x10);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(gVar.ms.aGunValue[20], 21);
    Read(WithSensor("GunValue=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22"), 0x10);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"GunValue number!=21"}));
}

// Without ShowEffect the key is ignored and the default red stays. With it, six numbers make two
// colours and the rest of the list is zero.
TEST_F(MouseDescTest, EffectTailIsReadOnlyWithEffects) {
    Read(WithSensor("clrEffectTail=9,9,9"));
    EXPECT_EQ(gVar.ms.clrEffectTail[0], MakeColour(255, 0, 0));
    Read(WithSensor("ShowEffect=1\nclrEffectTail=9,9,9,8,8,8"));
    EXPECT_EQ(gVar.ms.nEffectTailCount, 2);
    EXPECT_EQ(gVar.ms.clrEffectTail[1], MakeColour(8, 8, 8));
    EXPECT_EQ(gVar.ms.clrEffectTail[2], 0u);
}

// Entries are groups of four, three colour parts and a number. The third has a black colour, so
// reading stops there even though its number is 11, and that number is not stored.
TEST_F(MouseDescTest, PickColoursStopAtBlack) {
    Read(WithSensor("PickColor=255,0,0,9,0,0,255,10,0,0,0,11,1,1,1,12"));
    EXPECT_EQ(gVar.ms.nPickColorCount, 2);
    EXPECT_EQ(gVar.ms.aPickColor[1], (PickColour{MakeColour(0, 0, 255), 10}));
    EXPECT_EQ(gVar.ms.aPickColor[2], PickColour{});
}

TEST_F(MouseDescTest, DpiSwitchBytesNeedTheHighDeviceBits) {
    Read(WithSensor("DpiSW=3,4,5"), 0x12);
    EXPECT_EQ(gVar.ms.aDpiSW, (std::array<uint8_t, 3>{1, 2, 0}));
    // 0x112 differs from 0x12 in bit 8, which is what lets the key be read. DpiSW2 has no key here
    // and takes the value of DpiSW.
    Read(WithSensor("DpiSW=3,4,5"), 0x112);
    EXPECT_EQ(gVar.ms.aDpiSW, (std::array<uint8_t, 3>{3, 4, 5}));
    EXPECT_EQ(gVar.ms.aDpiSW2, gVar.ms.aDpiSW);
}

// The KB section is read for its VID and PID when key-switch keys are given. KeySwVk is
// hexadecimal, while the matrix list beside it is decimal.
TEST_F(MouseDescTest, CompanionKeyboardIdentity) {
    Read(
        "[MS]\nKeySwVk=7B,7C\nKeySwVkMatrix=10,11\nKbIC=23297\n[KB]\nVID=1\nPID=2\n"
        "[SENSOR_1]\nSensor=12368\n");
    EXPECT_EQ(gVar.ms.aKeySwVk, (std::array<uint8_t, 3>{0x7B, 0x7C, 0}));
    EXPECT_EQ(gVar.ms.aKeySwVkMatrix, (std::array<uint8_t, 3>{10, 11, 0}));
    EXPECT_EQ(gVar.ms.nKbIC, 23297);
    EXPECT_EQ(gVar.kb.nPID, 2);
    EXPECT_TRUE(messages.messages().empty());

    // The PID of 2 from the first read does not hide the fault: the missing KB section sets it to
    // zero again, and that is reported.
    Read("[MS]\nKeySwVk=7B\n[SENSOR_1]\nSensor=12368\n");
    EXPECT_EQ(messages.messages(), (std::vector<test::Message>{{"Error", "KB PID is Null"}}));
    // Cleared so that a PID of 2 could come from nowhere but the next read.
    gVar.kb = {};
    Read("[MS]\n[KB]\nPID=2\n[SENSOR_1]\nSensor=12368\n");
    EXPECT_EQ(gVar.kb.nPID, 0) << "without key-switch keys the identity is not read here";
}

// ---- Effect table ----

struct EffectCase {
    int32_t msFw;
    int32_t showReaction;
    size_t present;
    std::array<int32_t, 5> opt3;  // options of entry 3
    std::array<int32_t, 5> last;  // options of the last present entry
    Colour colour2;               // second colour of every present entry
    Colour colour9;               // ninth colour
};

// Four variants, two device numbers for each. The upper digits do not decide alone: 0x313 belongs
// with 0x13, while 0x301 and 0x302 share a shorter table.
const EffectCase kEffectCases[] = {
    {0x02, 0, 11, {1, 0, 0, 0, 7}, {0, 0, 0, 0, 0}, MakeColour(0, 0, 255), MakeColour(0, 250, 250)},
    {0x34, 0, 11, {1, 0, 0, 0, 7}, {0, 0, 0, 0, 0}, MakeColour(0, 0, 255), MakeColour(0, 250, 250)},
    {0x13, 0, 12, {1, 0, 0, 0, 7}, {0, 0, 0, 0, 0}, MakeColour(0, 0, 255), 0},
    {0x313, 0, 12, {1, 0, 0, 0, 7}, {0, 0, 0, 0, 0}, MakeColour(0, 0, 255), 0},
    {0x301, 0, 5, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, MakeColour(0, 255, 0), 0},
    {0x302, 0, 5, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, MakeColour(0, 255, 0), 0},
    {0x01, 0, 4, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, MakeColour(0, 255, 0), 0},
    {0x102, 0, 4, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, MakeColour(0, 255, 0), 0},
};

TEST(MouseEffects, BuiltInVariantsFollowTheDeviceType) {
    for (const EffectCase& c : kEffectCases) {
        const auto table = BuiltInLedEffects(c.msFw, c.showReaction);
        size_t present = 0;
        while (present < table.size() && table[present].bPresent) ++present;
        // The present entries must be contiguous from the start; one after a gap would be missed
        // by the count above and is caught here.
        for (size_t i = present; i < table.size(); ++i)
            EXPECT_FALSE(table[i].bPresent) << std::hex << c.msFw << " " << i;
        // Stops on a wrong count, because the checks below index with present - 1.
        ASSERT_EQ(present, c.present) << std::hex << c.msFw;
        EXPECT_EQ(table[2].aOpt, c.opt3) << std::hex << c.msFw;
        EXPECT_EQ(table[present - 1].aOpt, c.last) << std::hex << c.msFw;
        EXPECT_EQ(table[0].aClr[1], c.colour2) << std::hex << c.msFw;
        EXPECT_EQ(table[present - 1].aClr[8], c.colour9) << std::hex << c.msFw;
    }
}

// Index 9 is entry ten. The switch acts in just one of these calls, with value 2 on device 0x03;
// value 1, or device 0x02, leaves the options plain.
TEST(MouseEffects, ReactionSwitchChangesEntryTen) {
    EXPECT_EQ(BuiltInLedEffects(0x03, 2)[9].aOpt, (std::array<int32_t, 5>{1, 0, 0, 1, 7}));
    EXPECT_EQ(BuiltInLedEffects(0x03, 1)[9].aOpt, (std::array<int32_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(BuiltInLedEffects(0x02, 2)[9].aOpt, (std::array<int32_t, 5>{1, 0, 0, 0, 0}));
}

TEST_F(MouseDescTest, LedOptLinesOverrideAndAddEntries) {
    // Device 0x01 has four built-in entries. LedOpt2 changes one of them, while LedOpt7 and
    // LedOpt15 add entries past the end and leave the ones between absent.
    Read(WithSensor("LedOpt2=5,4,3,2,1\nLedOpt7=1,1,1,1,1,10,20,30\nLedOpt15=9"), 0x01);
    const auto& fx = gVar.ms.aLedEffect;
    EXPECT_EQ(fx[1].aOpt, (std::array<int32_t, 5>{5, 4, 3, 2, 1}));
    EXPECT_EQ(fx[1].aClr[0], MakeColour(255, 0, 0)) << "five numbers keep the colours";
    EXPECT_TRUE(fx[6].bPresent);
    EXPECT_EQ(fx[6].aClr[0], MakeColour(10, 20, 30));
    EXPECT_EQ(fx[6].aClr[1], 0u);
    EXPECT_TRUE(fx[14].bPresent);
    // A single number is accepted, with the other four options set to zero.
    EXPECT_EQ(fx[14].aOpt, (std::array<int32_t, 5>{9}));
    EXPECT_FALSE(fx[5].bPresent);
}

TEST(MouseColours, ColourListStoresTheBlackEndButDoesNotCountIt) {
    // The nines are filler, so an element that was not written can be told from one set to black.
    std::array<Colour, 4> out{9, 9, 9, 9};
    // Returns 1 for 1,2,3. The black that ends the list is written to the second element, and the
    // last two keep their 9.
    EXPECT_EQ(ReadColourList("1,2,3,0,0,0,4,5,6", out.data(), 4), 1);
    EXPECT_EQ(out, (std::array<Colour, 4>{MakeColour(1, 2, 3), 0, 9, 9}));
    // Five colours are offered for room of four, so the result stops at the limit.
    EXPECT_EQ(ReadColourList("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", out.data(), 4), 4);
    EXPECT_EQ(ReadColourList("1,2", out.data(), 4), 0);
}

// ---- Current button table ----

class ButtonTableTest : public MouseDescTest {};

// A row is 24 high and KEYH adds a gap of 4, so tops lie 28 apart: row 6 starts at 20+168=188 and
// ends at 212. With seven rows in view, row 7 takes the place of row 0 again.
TEST_F(ButtonTableTest, RowsPageByViewKeyNum) {
    Read("[MS]\n[SENSOR_1]\nSensor=12368\nKEYY=20\nKEYH=4\nKM=42\n");
    gVar.nViewKeyNum = 7;
    BuildButtonTable(nullptr);
    EXPECT_EQ(gButtonTable[0][0].rect, (Rect{45, 20, 250, 44}));
    EXPECT_EQ(gButtonTable[0][6].rect, (Rect{45, 20 + 6 * 28, 250, 20 + 6 * 28 + 24}));
    for (size_t i = 7; i < 21; ++i)
        EXPECT_EQ(gButtonTable[2][i].rect, gButtonTable[2][i % 7].rect) << i;

    // Zero rows in view means no paging, a case that must not reach a division by the count. Row
    // 20 then starts at 20+560=580.
    gVar.nViewKeyNum = 0;
    BuildButtonTable(nullptr);
    EXPECT_EQ(gButtonTable[1][20].rect.top, 20 + 20 * 28);
}

// Two sources are merged. Without a key configuration the functions come from the sensor section;
// with one they come from there, while matrix positions and rectangles are still taken from the
// description.
TEST_F(ButtonTableTest, AssignmentsFromTheKeyConfigurationMatrixFromCfg) {
    Read("[MS]\n[SENSOR_1]\nSensor=12368\nKM=4\nK1_1=1,11,0,1\nK2_1=1,13,0,2\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    gVar.nViewKeyNum = 21;
    BuildButtonTable(nullptr);
    EXPECT_EQ(gButtonTable[0][1].FunID, 0x01000013u);
    EXPECT_EQ(gButtonTable[2][1].FunID, 0x01000013u) << "modes without lines repeat mode 1";

    ModeKeyTable keyConfig{};
    keyConfig[0][1].FunID = 0x080000A8;
    // This position and the rectangle below are wrong on purpose, to show that neither is carried
    // over from the key configuration.
    keyConfig[0][1].MatrixInx = 9;
    keyConfig[0][1].rect = {1, 1, 1, 1};
    BuildButtonTable(&keyConfig);
    EXPECT_EQ(gButtonTable[0][1].FunID, 0x080000A8u);
    EXPECT_EQ(gButtonTable[0][1].MatrixInx, 2) << "matrix positions always come from cfg.ini";
    EXPECT_EQ(gButtonTable[0][1].rect, ButtonRowRect(CurrentSensorCfg(), 21, 1));
    // The empty first entry of the key configuration replaces the function that K1_1 gave, so an
    // unset entry does not fall back to the description.
    EXPECT_EQ(gButtonTable[0][0].FunID, 0u);
    EXPECT_TRUE(messages.messages().empty());
}

// K1 agrees in both modes. K2 has position 2 against 3, and K3 has a position in mode 2 but no
// line in mode 1, which makes two warnings.
TEST_F(ButtonTableTest, MatrixDifferencesBetweenModeOneAndTwoAreReported) {
    Read(
        "[MS]\n[SENSOR_1]\nSensor=12368\nKM=4\nK1_1=1,11,0,1\nK2_1=1,13,0,2\n"
        "K1_2=1,11,0,1\nK2_2=1,13,0,3\nK3_2=1,13,0,4\n");
    BuildButtonTable(nullptr);
    EXPECT_EQ(messages.messages(),
              (std::vector<test::Message>{{"Warning", "Matrix index repeat"},
                                          {"Warning", "Matrix index repeat"}}));
}

TEST_F(ButtonTableTest, FarAwayRowsWrap) {
    Read("[MS]\n[SENSOR_1]\nSensor=12368\nKEYY=2147483000\nKEYH=2147483000\n");
    BuildButtonTable(nullptr);
    EXPECT_EQ(gButtonTable[0][0].rect.top, 2147483000);
    // 2147483024 still fits in 32 signed bits. The step from row to row is just as large, however,
    // so the sum for the next row exceeds that range.
    EXPECT_EQ(gButtonTable[0][0].rect.bottom, int32_t(2147483000u + 24u));
}

// gButtonTable is global and not cleared by the fixture, so a build without a sensor has to empty
// the entries itself. The rows then use built-in positions, with row 1 from 40 to 64.
TEST_F(ButtonTableTest, WithoutACurrentSensorTheTableIsEmptyWithDefaultRows) {
    Read("[MS]\nSensor=13193\n");
    BuildButtonTable(nullptr);
    EXPECT_EQ(gButtonTable[0][0].FunID, 0u);
    EXPECT_EQ(gButtonTable[0][1].rect, (Rect{45, 40, 250, 64}));
}

// ---- Through the settings read ----

TEST(MouseSettings, SettingsReadCallsTheMouseDescription) {
    // This test has no fixture, so it must build the resolutions itself before the settings are
    // read.
    BuildSensorResolutions();
    test::TempDir dir;
    test::MessageCapture messages;
    test::DebuggerCapture quiet;
    // The device number comes from MsFw in OPT here instead of being set by hand, so the settings
    // read has to store it and then read the mouse description.
    ReadSettings(IniFile::FromText("[OPT]\nappdir=V\nMacProtocol=1\nMsFw=1\n[MS]\nPID=4660\n"
                                   "Sensor=13193\n[SENSOR_3]\nSensor=13193\nDM=2\nDPI=400,800\n"),
                 dir.path());
    // Puts the global debug level at 0 after the settings read, so that later tests do not run
    // with another one.
    gDebugLevel = 0;
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(gVar.ms.nPID, 0x1234);
    // The sensor is matched by its number, not by its place: 13193 is found in SENSOR_3, which is
    // slot 2.
    EXPECT_EQ(CurrentSensorCfg(), &gVar.sensor.cfg[2]);
    EXPECT_EQ(CurrentSensorCfg()->aDPI[1], 800);
}

}  // namespace
