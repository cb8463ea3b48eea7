/*
 * Checks how one line of four hexadecimal numbers (class, code, parameter, matrix position)
 * becomes a KeyInfo, and how numbered lines fill the table of a mode. The parser is not a pure
 * function: it takes gun values, colours, fire rate and extra key codes from gVar.ms, and stores a
 * custom key code there. The tests therefore reset gVar before parsing and capture the messages
 * the parser raises. A line can raise a message and still be valid, so both results are compared.
 * The last test covers the helper that turns lone modifier keys into modifier bits.
 */
#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "config/KeyLines.h"
#include "config/MouseDesc.h"
#include "core/GlobalVar.h"
#include "support/TestSupport.h"

namespace {

// One input line with the entry it must produce. In the recoil rows the parameter splits by bytes:
// 0x7050321 gives rate 7, strength 5, colour index 3 and gun selector 0x21. The gun value index is
// three times the selector's low digit plus its high digit, so 0x26 gives 3*6+2=20 and 0x7F gives
// 3*15+7=52, which is out of range and leaves the strength 0.
struct LineCase {
    const char* name;
    const char* line;
    // False means the line is rejected; the expected fields after it are then not compared.
    bool valid;
    // The class sits in the top byte and the code in the low byte: "1,13" gives 0x01000013. Combos
    // differ, because their code is a key and the low byte is fixed at A1.
    uint32_t funId;
    int32_t matrix;
    uint8_t modifiers;
    uint8_t key1;
    uint8_t key2;
    uint32_t param;
    uint32_t macroId;
    Colour colour;
    // Message texts in the order raised, empty when the line must pass silently.
    std::vector<std::string> messages;
};

// Expected gun colours for index 0 and, below, index 3, as in the parameters 0x21 and 0x321.
constexpr Colour kRed = MakeColour(255, 0, 0);
constexpr Colour kCyan = MakeColour(0, 255, 255);

// gVar.ms as the tests below see it: default gun values and colours, extra key 2 set.
const LineCase kLines[] = {
    {"combo ctrl shift A", "2,41,3,3", true, 0x020000A1, 3, 0x03, 0x41, 0, 0, 0, 0, {}},
    {"combo two keys four modifiers",
     "2,4241,F,1",
     true,
     0x020000A1,
     1,
     0x0F,
     0x41,
     0x42,
     0,
     0,
     0,
     {}},
    {"combo keeps only left modifiers",
     "2,41,FF,1",
     true,
     0x020000A1,
     1,
     0x0F,
     0x41,
     0,
     0,
     0,
     0,
     {}},
    {"mouse function", "1,13,0,2", true, 0x01000013, 2, 0, 0, 0, 0, 0, 0, {}},
    {"code and matrix keep their low byte",
     "1,111,0,105",
     true,
     0x01000011,
     5,
     0,
     0,
     0,
     0,
     0,
     0,
     {}},
    {"class keeps its low byte", "101,11,0,1", true, 0x01000011, 1, 0, 0, 0, 0, 0, 0, {}},
    {"media parameter is not stored", "3,26,99,4", true, 0x03000026, 4, 0, 0, 0, 0, 0, 0, {}},
    {"macro", "5,7,1234ABCD,2", true, 0x05000000, 2, 0, 0, 0, 0, 0x1234ABCD, 0, {}},
    {"bullet", "C,7,55,4", true, 0x0C000000, 4, 0, 0, 0, 0, 0x55, 0, {}},
    {"rapid fire keeps its parameter",
     "8,A4,F10203,1",
     true,
     0x080000A4,
     1,
     0,
     0,
     0,
     0xF10203,
     0,
     0,
     {}},
    {"sniper keeps its parameter", "8,A6,3,2", true, 0x080000A6, 2, 0, 0, 0, 3, 0, 0, {}},
    {"key sniper keeps its parameter", "8,AF,44,2", true, 0x080000AF, 2, 0, 0, 0, 0x44, 0, 0, {}},
    {"other special drops its parameter", "8,A8,99,1", true, 0x080000A8, 1, 0, 0, 0, 0, 0, 0, {}},
    {"recoil aid with defaults",
     "8,C0,21,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (25u << 24) | (10u << 16) | 0x21,
     0,
     kRed,
     {}},
    {"recoil aid colour index",
     "8,C0,321,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (25u << 24) | (10u << 16) | 0x21,
     0,
     kCyan,
     {}},
    {"recoil aid explicit strength and rate",
     "8,C0,7050321,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (7u << 24) | (5u << 16) | 0x21,
     0,
     kCyan,
     {}},
    {"recoil aid weapon 6 scope 2 is the last value",
     "8,C0,26,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (25u << 24) | (8u << 16) | 0x26,
     0,
     kRed,
     {}},
    {"recoil aid index beyond the gun values",
     "8,C0,7F,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (25u << 24) | 0x7F,
     0,
     kRed,
     {"Wrong gun value index: 52"}},
    {"recoil aid colour index beyond the colours",
     "8,C0,A00,1",
     true,
     0x080000C0,
     1,
     0,
     0,
     0,
     (25u << 24) | (13u << 16),
     0,
     0,
     {"Wrong gun colour index: 10"}},
    {"hardware function", "9,2,77,1", true, 0x09000002, 1, 0, 0, 0, 0x77, 0, 0, {}},
    {"hardware index beyond 3 is stored",
     "9,5,1234,2",
     true,
     0x09000005,
     2,
     0,
     0,
     0,
     0x1234,
     0,
     0,
     {"Wrong FUN_HW Index"}},
    {"extra key takes its code", "B,2,0,1", true, 0x0B000002, 1, 0, 0, 0, 0x99, 0, 0, {}},
    {"extra key without code",
     "B,1,0,1",
     true,
     0x0B000001,
     1,
     0,
     0,
     0,
     0,
     0,
     0,
     {"UnSet ExKey Value"}},
    {"extra key index 5 has a code but no function",
     "B,5,0,1",
     true,
     0x0B000005,
     1,
     0,
     0,
     0,
     7,
     0,
     0,
     {"Wrong ExKey Index"}},
    {"extra key index beyond the table",
     "B,9,0,1",
     true,
     0x0B000009,
     1,
     0,
     0,
     0,
     0,
     0,
     0,
     {"Wrong ExKey Index"}},
    {"three numbers", "1,11,0", false, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"five numbers", "1,11,0,1,2", false, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"text after a number", "1,11,0,1 x", false, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"empty", "", false, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {"garbage", "left click", false, 0, 0, 0, 0, 0, 0, 0, 0, {}},
};

class KeyLine : public testing::TestWithParam<LineCase> {
protected:
    // Parsing depends on gVar, so a fresh copy keeps one row from influencing the next. The
    // defaults that the recoil rows expect come from this reset.
    void SetUp() override {
        gVar = GlobalVar{};
        // Index 1 stays at zero for the row about an unset key, while 2 has a code to be copied
        // into param.
        gVar.ms.aExKey[2] = 0x99;
        // Index 5 gets a code so that its row can tell two things apart: the code is still copied,
        // yet the index is reported as wrong.
        gVar.ms.aExKey[5] = 7;
    }
};

TEST_P(KeyLine, ParsesEveryClass) {
    const LineCase& c = GetParam();
    // Must exist before the parse call, or the messages would not be caught.
    test::MessageCapture messages;
    KeyInfo key;
    ASSERT_EQ(ParseDefaultAssignment(c.line, key), c.valid);
    EXPECT_EQ(messages.texts(), c.messages);
    if (!c.valid) {
        // Comparing with a default KeyInfo covers the whole entry, including fields the table does
        // not list.
        EXPECT_EQ(key, KeyInfo{}) << "an invalid line leaves the entry alone";
        return;
    }
    EXPECT_EQ(key.FunID, c.funId);
    EXPECT_EQ(key.MatrixInx, c.matrix);
    EXPECT_EQ(key.modifiers, c.modifiers);
    EXPECT_EQ(key.key1, c.key1);
    EXPECT_EQ(key.key2, c.key2);
    EXPECT_EQ(key.param, c.param);
    EXPECT_EQ(key.MacroID, c.macroId);
    EXPECT_EQ(key.colour, c.colour);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyLine, testing::ValuesIn(kLines), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The rate in the top byte comes from nShootSpeed when the line gives none. A setting of 40 is
// used as it is, while 0 falls back to 25.
TEST(KeyLines, RecoilRateFollowsShootSpeedAboveOne) {
    gVar = GlobalVar{};
    KeyInfo key;
    gVar.ms.nShootSpeed = 40;
    ASSERT_TRUE(ParseDefaultAssignment("8,C0,21,1", key));
    EXPECT_EQ(key.param >> 24, 40u);
    gVar.ms.nShootSpeed = 0;
    ASSERT_TRUE(ParseDefaultAssignment("8,C0,21,1", key));
    EXPECT_EQ(key.param >> 24, 25u);
}

// Code AD keeps its parameter in the global nCustomKey, so the second line replaces 1E with 2F.
// The A8 line has a parameter too, but must change neither the global nor its own entry.
TEST(KeyLines, CustomKeyCodeIsTheLastOneRead) {
    gVar = GlobalVar{};
    KeyInfo key;
    ParseDefaultAssignment("8,AD,1E,2", key);
    ParseDefaultAssignment("8,AD,2F,3", key);
    KeyInfo other;
    ParseDefaultAssignment("8,A8,3A,3", other);
    EXPECT_EQ(gVar.ms.nCustomKey, 0x2Fu);
    EXPECT_EQ(other.param, 0u);
}

// K<n>_<mode> fills slot n-1. Of the five lines two count: K1_2 and K21_2. K2_2 has three numbers,
// K22_2 lies past the table and K3_1 names another mode.
TEST(KeyLines, ModeTableCountsValidLines) {
    gVar = GlobalVar{};
    const IniFile cfg = IniFile::FromText(
        "[S]\nK1_2=1,11,0,1\nK2_2=1,12,0\nK21_2=1,13,0,15\nK22_2=1,14,0,16\nK3_1=1,12,0,3\n");
    ModeKeys table;
    // A leftover value, to show that slots without a valid line are cleared instead of kept.
    table[1].FunID = 0x12345678;
    EXPECT_EQ(ParseDefaultAssignments(cfg, "S", 2, table), 2);
    EXPECT_EQ(table[0].FunID, 0x01000011u);
    EXPECT_EQ(table[1], KeyInfo{}) << "the table starts cleared";
    // The matrix number is hexadecimal as well, so the text 15 means 0x15.
    EXPECT_EQ(table[20].MatrixInx, 0x15);
    EXPECT_EQ(table[2], KeyInfo{}) << "K3_1 belongs to mode 1";
}

// A Windows virtual-key code and its modifier bit. The low four bits are left Ctrl, Shift, Alt and
// Win, the high four the right-hand keys; the codes 16 to 18, which name no side, count as left.
struct ModifierCase {
    uint8_t vk;
    uint8_t bit;
};

TEST(KeyLines, LoneModifierKeysBecomeModifierBits) {
    const ModifierCase cases[] = {{16, 0x02},  {160, 0x02}, {17, 0x01}, {162, 0x01}, {18, 0x04},
                                  {164, 0x04}, {91, 0x08},  {92, 0x80}, {161, 0x20}, {163, 0x10},
                                  {165, 0x40}, {65, 0},     {0, 0},     {93, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoneModifierBit(c.vk), c.bit) << int(c.vk);
        KeyInfo key;
        // The combo starts with bit 0x01, so the new bit must be added to it: key 16 gives 0x03.
        // Key 17 has the same bit and leaves 0x01.
        SetKeyboardCombo(key, c.vk, 0x01);
        EXPECT_EQ(key.FunID, 0x020000A0u);
        EXPECT_EQ(key.modifiers, uint8_t(0x01 | c.bit)) << int(c.vk);
        // A key goes to one place or the other: 65 stays in key1 with modifierKey 0, while 160
        // leaves key1 empty and is remembered in modifierKey.
        EXPECT_EQ(key.key1, c.bit ? 0 : c.vk) << int(c.vk);
        EXPECT_EQ(key.modifierKey, c.bit ? c.vk : 0) << int(c.vk);
    }
}

}  // namespace
