/*
 * Covers reading the keyboard description, its key, FN and gesture tables, the pad description,
 * and the byte layout of a key entry. Text is parsed in memory and passed to a read function, and
 * the outcome is looked up in gVar.kb or gVar.pad and in the captured messages. A bad value is in
 * general reported and then dropped, cut or replaced, so the tests check both the report and what
 * remains. In the FN tests the description is read first, and the FN lines then add to entries of
 * the same key table.
 */
#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "config/KeyboardDesc.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override { gVar = GlobalVar{}; }
    void Read(const std::string& text) { ReadKeyboardDescription(IniFile::FromText(text)); }
    // Lives as long as the test and keeps collecting, so after several reads the expected list
    // holds the messages of all of them in order.
    test::MessageCapture messages;
};

TEST_F(KeyboardTest, EmptySectionGivesEveryDefault) {
    Read("");
    // texts().front() would be invalid on an empty list, but gtest evaluates the message just when
    // the check fails, and then the list has an entry.
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    const KeyboardDesc& kb = gVar.kb;
    EXPECT_EQ(kb.nShowEffect, 65535);
    EXPECT_EQ(kb.nSpeedNum, 4);
    EXPECT_EQ(kb.nBriNum, 4);
    EXPECT_EQ(kb.nFrameKey, 1);
    EXPECT_EQ(kb.nSyncKB, 1);
    EXPECT_EQ(kb.aNeonSpeed, (std::array<uint8_t, 5>{50, 40, 30, 20, 15}));
    // Stored as left, top, right, bottom, although the rcKB key itself is written as x, y, width,
    // height.
    EXPECT_EQ(kb.rcKB, (Rect{330, 70, 975, 422}));
    EXPECT_EQ(kb.nLedModeSelectOffset, 4);
    EXPECT_EQ(kb.nEffectBase, 1);
    EXPECT_EQ(kb.nEffectOffset, 18);
    EXPECT_EQ(kb.nEffectNum, 13);
    EXPECT_EQ(kb.aRGBIndex, (std::array<uint8_t, 3>{2, 1, 0}));
    // The list is made of pairs. The second number is 0x23 in each pair checked; the first is 7,
    // except in pairs 5, 7 and 12, where it is 0.
    for (size_t pair = 0; pair < 14; ++pair) {
        const bool off = pair == 5 || pair == 7 || pair == 12;
        EXPECT_EQ(kb.aLEDParam[2 * pair], off ? 0 : 7) << pair;
        EXPECT_EQ(kb.aLEDParam[2 * pair + 1], 0x23) << pair;
    }
    EXPECT_EQ(kb.nGaoshouIndex, 13);
    EXPECT_EQ(kb.nStartGp, 32);
    EXPECT_EQ(kb.nGaoshouAddr, 172);
    EXPECT_EQ(kb.nGaoshouGroupNum, 5);
    EXPECT_EQ(kb.clrGaoshou, MakeColour(255, 255, 255));
    EXPECT_FALSE(kb.bHasPsd);
    EXPECT_EQ(kb.nKeyNum, 0);
    EXPECT_EQ(kb.nMaxEftKeyIndex, 0);
    EXPECT_EQ(kb.aLedOpt[0].nColours, 7);
}

// The text mixes decimal and hexadecimal lists, short lists and numbers too large for their field,
// so one read covers the conversion rules. Direct2 shows that [OPT] is consulted too.
TEST_F(KeyboardTest, ReadsTheKeysItNames) {
    Read(
        "[OPT]\nDirect2=3,4,5\n[KB]\nVID=9610\nPID=4096\nShowGest=1\nClrKeyOv=1,2,3\n"
        "RespireType=258\nNeonSpeed=9,8\nPSD=0,0,0,0,0,1\nrcKB=10,20,100,50\n"
        "DefLed=1,2,FF\nDefCfg=4\nOurCfg=5\nCustomGp=3,4\nGaoshouGroupNum=3\n"
        "GaoshouKey1=1,2,FF\nGaoshouKey3=9\nLedOpt2=1,2,3,4,5,10,20,30,40\n"
        "MaxEftKeyIndex=99\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    const KeyboardDesc& kb = gVar.kb;
    EXPECT_EQ(kb.nVID, 9610);
    EXPECT_EQ(kb.nPID, 4096);
    EXPECT_EQ(kb.nShowGest, 1);
    EXPECT_EQ(kb.clrKeyOv, MakeColour(1, 2, 3));
    // 258 is 0x102, and the low byte 2 is what is stored.
    EXPECT_EQ(kb.nRespireType, 2) << "a byte";
    // A list that is present replaces the default as a whole: the three numbers not given become
    // 0, not 30, 20 and 15.
    EXPECT_EQ(kb.aNeonSpeed, (std::array<uint8_t, 5>{9, 8, 0, 0, 0}));
    EXPECT_EQ(kb.aDirect[1], (std::array<uint8_t, 3>{3, 4, 5}));
    EXPECT_TRUE(kb.bHasPsd) << "any non-zero byte";
    EXPECT_EQ(kb.aPsd[5], 1);
    EXPECT_EQ(kb.rcKB, (Rect{10, 20, 110, 70})) << "x, y, width, height";
    // FF is read as hexadecimal, giving 255, and the rest of the 20 slots are zero.
    EXPECT_EQ(kb.aDefLed, (std::array<int32_t, 20>{1, 2, 255}));
    EXPECT_EQ(kb.nDefCfg, 4);
    EXPECT_EQ(kb.nOurCfg, 5);
    EXPECT_EQ(kb.aCustomGp, (std::array<uint8_t, 2>{3, 4}));
    // GaoshouKey1 holds three numbers. GaoshouKey2 is absent, so GaoshouKey3 is not reached even
    // though the group count is 3.
    EXPECT_EQ(kb.aGaoshouKeyCount, (std::array<int32_t, 10>{3, 0, 0}))
        << "reading stops at the first missing group";
    EXPECT_EQ(kb.aGaoshouKey[0][2], 0xFF);
    EXPECT_EQ(kb.aLedOpt[1].aOpt, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
    // Five options come first, then colours in threes: 10,20,30 makes one colour and the single 40
    // is left over.
    EXPECT_EQ(kb.aLedOpt[1].nColours, 1) << "a partial colour is dropped";
    EXPECT_EQ(kb.aLedOpt[1].aClr[0], MakeColour(10, 20, 30));
    EXPECT_EQ(kb.nMaxEftKeyIndex, 99);
}

// One faulty key, the single message it must raise, and a test of what the description holds
// afterwards.
struct CheckCase {
    const char* keys;
    const char* message;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*holdsDefault)(const KeyboardDesc&);
};

// What remains after a fault differs by key. Effect offset, effect count and RGB index return to
// their defaults, but a group count of 11 is cut to 10. A short LEDParam keeps the numbers given
// and takes defaults for the rest, and an outline that does not close is reported yet still stored
// with its four points.
const CheckCase kChecks[] = {
    {"EffectOffset=61", "Invalid nEffectOffset",
     [](const KeyboardDesc& kb) { return kb.nEffectOffset == 18; }},
    {"EffectOffset=-1", "Invalid nEffectOffset",
     [](const KeyboardDesc& kb) { return kb.nEffectOffset == 18; }},
    {"EffectNum=18", "Invalid nEffectNum",
     [](const KeyboardDesc& kb) { return kb.nEffectNum == 13; }},
    {"RGBIndex=1,1,0", "R G B Index Error",
     [](const KeyboardDesc& kb) {
         return kb.aRGBIndex == std::array<uint8_t, 3>{2, 1, 0};
     }},
    {"RGBIndex=3,0,0", "R G B Index Error",
     [](const KeyboardDesc& kb) {
         return kb.aRGBIndex == std::array<uint8_t, 3>{2, 1, 0};
     }},
    {"ColorIndex=7", "Invalid gVar.nColorIndex",
     [](const KeyboardDesc& kb) { return kb.nColorIndex == 0; }},
    {"GaoshouGroupNum=11", "Invalid GaoshouGroupNum",
     [](const KeyboardDesc& kb) { return kb.nGaoshouGroupNum == 10; }},
    {"LEDParam=1,2,3,4", "Invalid LEDParam",
     [](const KeyboardDesc& kb) { return kb.aLEDParam[1] == 2 && kb.aLEDParam[5] == 0x23; }},
    {"UnRectKey=4,0,0,10,0,10,10,0,10", "EnterPt[0]!=EnterPt[Last] ",
     [](const KeyboardDesc& kb) { return kb.aEnterPt.size() == 4; }},
};

TEST_F(KeyboardTest, ChecksReportAndKeepValuesInRange) {
    for (const CheckCase& c : kChecks) {
        // A new capture for each row keeps the expected list to one message. gVar is not reset
        // between rows, so the value checked has to come from this read.
        test::MessageCapture local;
        Read(std::string("[KB]\n") + c.keys + "\n");
        EXPECT_EQ(local.texts(), std::vector<std::string>{c.message}) << c.keys;
        EXPECT_TRUE(c.holdsDefault(gVar.kb)) << c.keys;
    }
}

// The counterpart of the table above, at the upper limits: 60, 17 and 6 pass where 61, 18 and 7
// are reported. LEDParam needs 34 numbers, written in hexadecimal, so the last one, 22, is 0x22.
TEST_F(KeyboardTest, ValuesInsideTheirRangesPassTheChecks) {
    Read(
        "[KB]\nEffectOffset=60\nEffectNum=17\nRGBIndex=0,1,2\nColorIndex=6\n"
        "LEDParam=1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11,12,13,14,15,16,17,18,19,1A,1B,1C,1D,1E,"
        "1F,20,21,22\nUnRectKey=4,0,0,10,0,10,10,0,0\n");
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(gVar.kb.nEffectNum, 17);
    EXPECT_EQ(gVar.kb.aLEDParam[33], 0x22);
    EXPECT_EQ(gVar.kb.aEnterPt.size(), 4u);
}

// The first number is a count of points. Three points give no outline and no message; a count of 9
// followed by eight numbers is lowered to the four pairs present.
TEST_F(KeyboardTest, EnterOutlineNeedsMoreThanThreePoints) {
    Read("[KB]\nUnRectKey=3,0,0,10,0,0,0\n");
    EXPECT_TRUE(gVar.kb.aEnterPt.empty());
    Read("[KB]\nUnRectKey=9,0,0,10,0,10,10,0,0\n");
    EXPECT_EQ(gVar.kb.aEnterPt.size(), 4u) << "the count is cut to the pairs given";
    EXPECT_TRUE(messages.messages().empty());
}

// A line holds left, top, right, bottom, class, code, parameter, matrix position and LED position.
// K5 fails on its matrix position and K6 is too short, but both still use up their slots.
TEST_F(KeyboardTest, KeyTable) {
    Read(
        "[KBKEY]\nK1=10,20,40,50,1,11,0,5,7\nK2=0,0,1,1,2,41,3,6,8\nK3=0,0,1,1,2,A0,0,9,10\n"
        "K4=0,0,1,1,9,2,ABC,11,12\nK5=0,0,1,1,8,A8,77,150,1\nK6=0,0,1,1,3,26\nK8=1,1,1,1,1,11,0,1,"
        "1\n");
    const auto& k = gVar.kb.aKey;
    // K7 is absent and ends the table, so K8 is never counted. The dropped K5 and K6 are included
    // in the six.
    EXPECT_EQ(gVar.kb.nKeyNum, 6) << "up to the first missing key";
    // Without a MaxEftKeyIndex key the value follows the number of keys.
    EXPECT_EQ(gVar.kb.nMaxEftKeyIndex, 6);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Wrong matrix index value!", "Wrong KBKEY value: K6"}));
    EXPECT_EQ(k[0].FunID, 0x01000011u);
    // These are edges, unlike rcKB: 40,50 is the lower right corner, not a size.
    EXPECT_EQ(k[0].rect, (Rect{10, 20, 40, 50}));
    EXPECT_EQ(k[0].MatrixInx, 5);
    EXPECT_EQ(k[0].LedPosition(), 7);
    EXPECT_EQ(k[0].FnPosition(), -1);
    // In this table a combo has the low byte A0, where the default mouse lines use A1.
    EXPECT_EQ(k[1].FunID, 0x020000A0u);
    EXPECT_EQ(k[1].key1, 0x41);
    EXPECT_EQ(k[1].modifiers, 3);
    EXPECT_EQ(k[2].key1, 0) << "a lone modifier key (160) becomes a modifier bit";
    EXPECT_EQ(k[2].modifiers, 0x02);
    EXPECT_EQ(k[2].modifierKey, 0xA0);
    EXPECT_EQ(k[3].FunID, 0x09000002u);
    EXPECT_EQ(k[3].param, 0xABCu) << "class 9 keeps its parameter";
    EXPECT_EQ(k[4].FunID, 0u) << "the line with matrix 150 is dropped";
    EXPECT_EQ(k[5].FunID, 0u);
}

// An empty K2 ends the key table just as a missing one does, without a message, so K3 is not read.
// The FN table treats an empty line differently and goes on to the next.
TEST_F(KeyboardTest, AnEmptyKeyEndsTheKeyTable) {
    Read("[KBKEY]\nK1=10,20,40,50,1,11,0,5,7\nK2=\nK3=0,0,1,1,2,41,3,6,8\n");
    EXPECT_EQ(gVar.kb.nKeyNum, 1);
    EXPECT_TRUE(messages.messages().empty());
    ReadKeyboardFnTable(IniFile::FromText("[FN]\nK1=\nK2=3,22,0,4\n"));
    EXPECT_TRUE(messages.messages().empty()) << "empty FN lines are skipped";
    // The FN line for K2 reaches slot 1 although nKeyNum is 1, so the FN pass is not bounded by
    // the key count.
    EXPECT_EQ(gVar.kb.aKey[1].FnPosition(), 4);
}

TEST_F(KeyboardTest, SameMatrixPositionsAreReportedInDebugRuns) {
    // K1 has no function but is a key; K4 is dropped and so takes no part.
    const std::string keys =
        "[KBKEY]\nK1=0,0,1,1,0,0,0,5,0\nK2=0,0,1,1,1,12,0,6,0\n"
        "K3=0,0,1,1,1,13,0,5,0\nK4=0,0,1,1,1,13,0,150,0\nK5=0,0,1,1,1,14,0,0,0\n";
    // The first read runs before debugging is switched on and must stay silent about the shared
    // position 5.
    Read(keys);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong matrix index value!"}));
    gDebugLevel = 1;
    Read(keys);
    // Put back before the checks, because the level is global and would carry over to later tests.
    gDebugLevel = 0;
    // One message comes from the first read and two from the second, since the capture was not
    // restarted. K2 and K5 have positions of their own and are not named.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Wrong matrix index value!", "Wrong matrix index value!",
                                        "Key1 and Key3 has the same matrix index"}));
}

// ---- FN and GEST ----

TEST_F(KeyboardTest, FnTablePositions) {
    // Gives key 1 a function of its own, so that the test can show the FN line does not overwrite
    // it.
    Read("[KBKEY]\nK1=0,0,1,1,1,11,0,1,0\n");
    test::DebuggerCapture log;
    // K1 takes position 0 and K3 asks for 60, which becomes 47. K2 and K5 carry 255 and receive
    // the free positions 1 and 2. The gap at K4 does not end the table, and the x in K7 makes that
    // line fail.
    ReadKeyboardFnTable(IniFile::FromText(
        "[FN]\nK1=2,41,1,0\nK2=3,26,0,255\nK3=8,A8,0,60\nK5=1,12,0,255\nK7=1,x,0,3\n"));
    const auto& k = gVar.kb.aKey;
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Data parse error!"}));
    EXPECT_EQ(k[0].FnPosition(), 0);
    EXPECT_EQ(k[0].FnFunction().FunID, 0x020000A0u);
    EXPECT_EQ(k[0].FnFunction().key1, 0x41);
    EXPECT_EQ(k[0].FnFunction().modifiers, 1);
    EXPECT_EQ(k[0].FunID, 0x01000011u) << "the key's own function stays";
    EXPECT_EQ(k[2].FnPosition(), 47) << "positions above 47 become 47";
    EXPECT_EQ(k[1].FnPosition(), 1) << "255: the first position not yet used";
    EXPECT_EQ(k[4].FnPosition(), 2);
    EXPECT_EQ(k[1].FnFunction().FunID, 0x03000026u);
    EXPECT_EQ(k[6].FnPosition(), -1) << "a line that does not parse is not taken";
    EXPECT_EQ(k[3].FnPosition(), -1);
}

TEST_F(KeyboardTest, FnTableTakesSixtyFourLines) {
    Read("");
    std::string text = "[FN]\n";
    for (int k = 1; k <= 66; ++k) text += "K" + std::to_string(k) + "=1,11,0,255\n";
    test::DebuggerCapture log;
    const int level = gDebugLevel;
    // DebugLog is a global function pointer; it is saved so that the writer used for this capture
    // does not stay installed.
    const DebugLogFn saved = DebugLog;
    gDebugLevel = 1;
    DebugLog = DebuggerWriter;
    ReadKeyboardFnTable(IniFile::FromText(text));
    // Level and writer are restored before the first expectation, so a failing check cannot leave
    // them changed.
    gDebugLevel = level;
    DebugLog = saved;
    // One message for each of the two lines past the limit.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"k>=64", "k>=64"}));
    EXPECT_EQ(gVar.kb.aKey[47].FnPosition(), 47);
    EXPECT_EQ(gVar.kb.aKey[48].FnPosition(), -1) << "only 48 positions exist";
    EXPECT_EQ(gVar.kb.aKey[64].FnPosition(), -1);
    size_t errors = 0;
    for (const auto& line : log.lines())
        if (line.find("ERROR: Get wrong index for g_defKEY[") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 16u);
}

// Gesture lines reuse the class, code, parameter and position layout. The missing K2 does not stop
// the reading, so K3 still lands in slot 2.
TEST_F(KeyboardTest, GestureTable) {
    ReadKeyboardGestureTable(
        IniFile::FromText("[GEST]\nK1=1,11,0,3\nK3=2,41,2,4\nK4=1,11,0,-1\nK8=1,11,0,1\n"));
    const auto& g = gVar.kb.aGest;
    EXPECT_EQ(g[0].FunID, 0x01000011u);
    EXPECT_EQ(g[0].MatrixInx, 3);
    EXPECT_EQ(g[2].FunID, 0x020000A0u);
    EXPECT_EQ(g[2].modifiers, 2);
    EXPECT_EQ(g[2].MatrixInx, 4);
    EXPECT_EQ(g[3].FunID, 0u) << "a negative value is not all digits";
    EXPECT_EQ(gVar.kb.nGestNum, 3);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Data parse error!"}));
}

// ---- PAD ----

TEST(PadDescription, DefaultsAndKeys) {
    gVar = GlobalVar{};
    test::MessageCapture messages;
    ReadPadDescription(IniFile::FromText(""));
    EXPECT_EQ(gVar.pad.ptPadDlg, (Point{380, 60}));
    EXPECT_EQ(gVar.pad.ptEft1, (Point{66, 31}));
    EXPECT_EQ(gVar.pad.ptEft2, (Point{454, 304}));
    EXPECT_EQ(gVar.pad.nEftGridW, 18);
    EXPECT_FALSE(gVar.pad.bHasPsd);

    // This read follows the default read without a reset, so keys absent from the text are set to
    // their defaults again rather than kept.
    ReadPadDescription(
        IniFile::FromText("[PAD]\nVID=1\nPID=2\nShowEffect=1\nLedMask=6\nPSD=AB,CD\nptPadDlg=1,2\n"
                          "LedParam=A,B\nptEft1=3\nEftGridW=20\n"));
    EXPECT_EQ(gVar.pad.nPID, 2);
    EXPECT_EQ(gVar.pad.nLedMask, 6);
    EXPECT_TRUE(gVar.pad.bHasPsd);
    // PSD bytes are hexadecimal, and so are the LedParam numbers, where B gives 11.
    EXPECT_EQ(gVar.pad.aPsd, (std::array<uint8_t, 2>{0xAB, 0xCD}));
    EXPECT_EQ(gVar.pad.ptPadDlg, (Point{1, 2}));
    EXPECT_EQ(gVar.pad.aLedParam[1], 11);
    EXPECT_EQ(gVar.pad.ptEft1, (Point{66, 31})) << "a malformed point keeps its default";
    EXPECT_EQ(gVar.pad.nEftGridW, 20);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Wrong POINT num"}));
}

}  // namespace

namespace {

// The keyboard key table keeps its FN and LED values inside the 88-byte entry.
TEST(KeyboardKeyEntry, FnAndLedValuesLieAtTheirOffsets) {
    // The fields get different values, so that two swapped offsets would show up as a wrong
    // number.
    KeyInfo fn;
    fn.FunID = 0x020000A0;
    fn.MacroID = 0x11223344;
    fn.modifiers = 0x05;
    fn.key1 = 0x41;
    fn.key2 = 0x42;
    fn.param = 0xA1B2C3D4;
    fn.rect = {1, 2, 3, 4};
    KeyInfo key;
    key.FunID = 0x01000011;
    key.SetFnPosition(-1);
    key.SetFnFunction(fn);
    key.SetLedPosition(131);
    std::array<uint8_t, KeyInfo::kSize> b{};
    key.Encode(b);
    // -1 means no FN position and is stored as a signed 32-bit number, so it must come back
    // negative.
    EXPECT_EQ(le::I32(b, 36), -1);
    EXPECT_EQ(le::U32(b, 40), 0x020000A0u);
    EXPECT_EQ(le::U32(b, 64), 0x11223344u);
    EXPECT_EQ(b[68], 0x05);
    EXPECT_EQ(b[69], 0x41);
    EXPECT_EQ(b[70], 0x42);
    EXPECT_EQ(le::U32(b, 72), 0xA1B2C3D4u);
    EXPECT_EQ(le::I32(b, 76), 131);
    EXPECT_EQ(le::U32(b, 0), 0x01000011u) << "the key's own function is untouched";
    // The round trip checks that decoding uses the offsets that encoding wrote.
    const KeyInfo back = KeyInfo::Decode(b);
    EXPECT_EQ(back.FnFunction().param, fn.param);
    EXPECT_EQ(back.FnFunction().key2, 0x42);
    EXPECT_EQ(back.FnPosition(), -1);
    EXPECT_EQ(back.LedPosition(), 131);
}

}  // namespace
