/*
 * Checks how stored key and function codes become the texts a user sees. A stored key goes through
 * the layout translation of DisplayKey before KeyName names it, ComboName puts such names behind
 * the modifiers, and FunctionName adds catalogue texts, sensor resolutions or macro names for a
 * whole KeyInfo. RecordKey runs the other way, from the key pressed to the key stored. The global
 * gVar supplies the layout when none is passed and also the current sensor, and the macro lookups
 * are global too, so tests that depend on them set them up first.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "profile/KeyFunctions.h"
#include "profile/KeyNames.h"
#include "profile/VirtualKeys.h"
#include "text/Catalogue.h"

namespace {

// Texts from the catalogue are written as Tc(id) so the expectations hold with any catalogue.
std::string T(const char* id) {
    // Returns a std::string so that expectations can be built with +, as in T("tc_fire") + " - A".
    return Tc(id);
}

// ---- KeyName ----

struct NameCase {
    uint8_t vk;
    std::string name;
};

// Several codes share a name (13 and 43 are both Enter; 108, 220 and 226 are all a backslash), so
// a name cannot be turned back into its code. Codes without a name give an empty string. Passing
// layout 0 keeps the global setting out of the result.
TEST(KeyName, FixedNamesAndCharacters) {
    const NameCase cases[] = {
        {8, "Backspace"},
        {9, "Tab"},
        {12, "Clr"},
        {13, "Enter"},
        {43, "Enter"},
        {16, "Shift"},
        {17, "Ctrl"},
        {18, "Alt"},
        {19, "Pause"},
        {20, "CapsLock"},
        {27, "Esc"},
        {32, "Space"},
        {33, "PageUp"},
        {34, "PageDown"},
        {35, "End"},
        {36, "Home"},
        {37, "Left"},
        {38, "Up"},
        {39, "Right"},
        {40, "Down"},
        {41, "Select"},
        {42, "Print"},
        {44, "PrintScreen"},
        {45, "Insert"},
        {46, "Delete"},
        {47, "Help"},
        {48, "0"},
        {57, "9"},
        {65, "A"},
        {77, "M"},
        {90, "Z"},
        {91, "L_Win"},
        {92, "R_Win"},
        {93, "App"},
        {96, "Num 0"},
        {101, "Num 5"},
        {105, "Num 9"},
        {106, "Num *"},
        {107, "Num +"},
        {108, "\\"},
        {109, "Num -"},
        {110, "Num ."},
        {111, "Num /"},
        {112, "F1"},
        {117, "F6"},
        {123, "F12"},
        {144, "NumLock"},
        {145, "Scroll Lock"},
        {160, "L_Shift"},
        {161, "R_Shift"},
        {162, "L_Ctrl"},
        {163, "R_Ctrl"},
        {164, "L_Alt"},
        {165, "R_Alt"},
        {186, ";"},
        {187, "="},
        {188, ","},
        {189, "-"},
        {190, "."},
        {191, "/"},
        {192, "`"},
        {219, "["},
        {220, "\\"},
        {221, "]"},
        {222, "'"},
        {226, "\\"},
        {0, ""},
        {1, ""},
        {124, ""},
        {250, ""},
        {255, ""},
        {97 - 32, "A"},
    };
    // The cast prints a number; a uint8_t would be streamed as a character.
    for (const NameCase& c : cases) EXPECT_EQ(KeyName(c.vk, 0), c.name) << int(c.vk);
}

// Here 241 is the menu button and 242 the middle one, the reverse of the function ids, where
// 0x01000012 is middle and 0x01000013 is menu. Do not derive one numbering from the other.
TEST(KeyName, MouseButtonCodesUseCatalogueTexts) {
    EXPECT_EQ(KeyName(240, 0), T("tc_click"));
    EXPECT_EQ(KeyName(241, 0), T("tc_menu"));
    EXPECT_EQ(KeyName(242, 0), T("tc_middle"));
    EXPECT_EQ(KeyName(243, 0), T("tc_forward"));
    EXPECT_EQ(KeyName(244, 0), T("tc_back"));
}

TEST(KeyName, UsesTheLayoutOfTheSettings) {
    // Clears whatever an earlier test left in the global before the layout is chosen.
    gVar = GlobalVar{};
    gVar.nKbType = 2;
    // Layout 2 swaps 65 and 81. A stored 65 is shown as 81, named Q, and pressing 81 stores 65, so
    // the recorded key shows as the one pressed.
    EXPECT_EQ(KeyName(65), "Q");
    EXPECT_EQ(RecordKey(81), 65);
    gVar.nKbType = 0;
    // The setting is read at each call, so a change takes effect at once.
    EXPECT_EQ(KeyName(65), "A");
    EXPECT_EQ(RecordKey(81), 81);
}

// ---- Layout translations ----

using Pairs = std::map<uint8_t, uint8_t>;

struct LayoutCase {
    int32_t kbType;
    Pairs pairs;  // stored -> shown
};

// Within a layout no shown code appears twice, which is what makes recording reversible; a new
// pair has to keep that. Layout 3 is layout 1 without the swap of 89 and 90.
const LayoutCase kLayouts[] = {
    {1,
     {{89, 90},
      {90, 89},
      {186, 192},
      {187, 221},
      {189, 219},
      {191, 189},
      {192, 220},
      {219, 186},
      {220, 191},
      {221, 187}}},
    {2,
     {{65, 81},
      {81, 65},
      {87, 90},
      {90, 87},
      {77, 188},
      {186, 77},
      {188, 190},
      {189, 219},
      {190, 191},
      {191, 223},
      {192, 222},
      {219, 221},
      {221, 186},
      {222, 192}}},
    {3,
     {{186, 192},
      {187, 221},
      {189, 219},
      {191, 189},
      {192, 220},
      {219, 186},
      {220, 191},
      {221, 187}}},
};

TEST(KeyLayouts, DisplayTranslationMapsEveryListedPairAndNothingElse) {
    for (const LayoutCase& c : kLayouts) {
        // An int counter, because a uint8_t wraps from 255 to 0 and the loop would not end.
        // Covering the whole byte range also catches a translation that is missing from the table.
        for (int v = 0; v < 256; ++v) {
            const auto it = c.pairs.find(uint8_t(v));
            const uint8_t shown = it == c.pairs.end() ? uint8_t(v) : it->second;
            EXPECT_EQ(DisplayKey(uint8_t(v), c.kbType), shown) << c.kbType << " " << v;
        }
    }
}

TEST(KeyLayouts, RecordKeyUndoesTheDisplayTranslation) {
    for (const LayoutCase& c : kLayouts) {
        std::set<uint8_t> targets;
        for (const auto& [stored, shown] : c.pairs) {
            EXPECT_EQ(RecordKey(shown, c.kbType), stored) << c.kbType << " " << int(shown);
            targets.insert(shown);
        }
        // A key pressed and recorded is shown as the key that was pressed.
        for (uint8_t shown : targets)
            EXPECT_EQ(DisplayKey(RecordKey(shown, c.kbType), c.kbType), shown);
        // Codes that no key is shown as are stored unchanged. In layout 2 that includes 189: it is
        // itself shown as 219, but nothing is shown as 189. Showing the recorded 189 would
        // therefore give 219, which is why the check above covers only the listed targets.
        for (int v = 0; v < 256; ++v) {
            if (targets.count(uint8_t(v)) == 0) {
                EXPECT_EQ(RecordKey(uint8_t(v), c.kbType), v) << c.kbType << " " << v;
            }
        }
    }
}

TEST(KeyLayouts, OtherLayoutValuesTranslateNothing) {
    // One value on each side of the known 1 to 3, a negative one and a large one: an unexpected
    // setting must fall back to no translation.
    for (int32_t kbType : {0, 4, -1, 1000})
        for (int v = 0; v < 256; ++v) {
            EXPECT_EQ(DisplayKey(uint8_t(v), kbType), v);
            EXPECT_EQ(RecordKey(uint8_t(v), kbType), v);
        }
}

TEST(KeyLayouts, NamesFollowTheLayout) {
    // The translation comes first and the name is looked up for its result. Layout 1 turns 220
    // into 191, so the name is a slash; layout 2 turns 191 into 223, which has no name, so the
    // text is empty.
    const std::tuple<int32_t, uint8_t, std::string> cases[] = {
        {1, 89, "Z"},  {1, 90, "Y"}, {1, 186, "`"}, {1, 220, "/"}, {2, 65, "Q"},  {2, 77, ","},
        {2, 186, "M"}, {2, 191, ""}, {3, 89, "Y"},  {3, 187, "]"}, {0, 186, ";"},
    };
    for (const auto& [kbType, vk, name] : cases)
        EXPECT_EQ(KeyName(vk, kbType), name) << kbType << " " << int(vk);
}

// ---- ComboName and PrimaryKey ----

struct ComboCase {
    // The low four bits are left Ctrl, Shift, Alt and Win, the high four the same keys on the
    // right, as the PrimaryKey cases below bear out: 0x01 gives 162 and 0x10 gives 163.
    uint8_t modifiers;
    uint8_t key1;
    uint8_t key2;
    int32_t kbType;
    std::string text;
};

// Left and right count as one, so 0x11 is a single Ctrl. The text order is Ctrl, Alt, Shift, Win,
// which differs from the bit order, where Shift comes before Alt. A key of 0 is skipped together
// with its separator, but a nonzero key without a name, such as 250, still leaves "Ctrl + "
// behind.
TEST(ComboName, ModifiersInFixedOrderThenKeys) {
    const ComboCase cases[] = {
        {0x03, 0x41, 0, 0, "Ctrl + Shift + A"},
        {0x11, 0, 0, 0, "Ctrl"},
        {0x22, 0x70, 0, 0, "Shift + F1"},
        {0xFF, 0x41, 0x42, 0, "Ctrl + Alt + Shift + Win + A + B"},
        {0x80, 0, 0, 0, "Win"},
        {0x40, 0, 0x2E, 0, "Alt + Delete"},
        {0, 0x41, 0, 0, "A"},
        {0, 0, 0x42, 0, "B"},
        {0, 0, 0, 0, ""},
        {0x01, 250, 0, 0, "Ctrl + "},
        {0, 89, 0, 1, "Z"},
    };
    for (const ComboCase& c : cases)
        EXPECT_EQ(ComboName(c.modifiers, c.key1, c.key2, c.kbType), c.text) << c.text;
}

// A modifier wins over key1: 0x01 with 0x41 gives 162, not 0x41. Ctrl comes before Shift whichever
// side it is on, so 0x12, right Ctrl with left Shift, gives 163. Ids outside the 0x02 group give 0
// even when modifiers and key1 are filled.
TEST(PrimaryKey, OneKeyStandsForACombination) {
    const std::tuple<uint32_t, uint8_t, uint8_t, uint8_t> cases[] = {
        {0x020000A1, 0, 0x41, 0x41}, {0x020000A1, 0x01, 0x41, 162}, {0x020000A1, 0x10, 0, 163},
        {0x020000A1, 0x12, 0, 163},  {0x020000A1, 0x02, 0, 160},    {0x020000A1, 0x20, 0, 161},
        {0x020000A1, 0x04, 0, 164},  {0x020000A1, 0x40, 0, 165},    {0x020000A1, 0x08, 0, 91},
        {0x020000A1, 0x80, 0, 92},   {0x020000A1, 0, 0, 0},         {0x020000A0, 0, 0x20, 0x20},
        {0x01000011, 0, 0x41, 0},    {0x080000A4, 0x01, 0x41, 0},
    };
    for (const auto& [funId, modifiers, key1, expected] : cases) {
        KeyInfo key;
        key.FunID = funId;
        key.modifiers = modifiers;
        key.key1 = key1;
        EXPECT_EQ(PrimaryKey(key), expected) << std::hex << funId << " " << int(modifiers);
    }
}

// ---- Function text ids ----

struct TextIdCase {
    uint32_t funId;
    std::string_view textId;
};

// The top byte selects the group and the low byte the function within it. The low byte 0xA4 is the
// exception: it gives the fire text under each group listed with it, even 0x07, which otherwise
// has no text here. Opposite directions such as 0x080000B2 and 0x080000B3 share one id, and
// FunctionName tells them apart with a plus or minus.
const TextIdCase kTextIds[] = {
    {0x01000011, "tc_click"},
    {0x01000012, "tc_middle"},
    {0x01000013, "tc_menu"},
    {0x01000014, "tc_forward"},
    {0x01000015, "tc_back"},
    {0x01000016, "tc_dclick"},
    {0x01000017, "tc_three"},
    {0x01000018, "tc_scrollup"},
    {0x01000019, "tc_scrolldown"},
    {0x0100001A, ""},
    {0x01000010, ""},
    {0x03000021, "tc_kbmedia_msel"},
    {0x03000022, "tc_PL"},
    {0x03000023, "tc_stop"},
    {0x03000024, "tc_pre_media"},
    {0x03000025, "tc_next_media"},
    {0x03000026, "tc_vol_up"},
    {0x03000027, "tc_vol_dw"},
    {0x03000028, "tc_mute"},
    {0x03000029, ""},
    {0x03000030, "tc_kbmedia_mail"},
    {0x03000031, "tc_kbmedia_cal"},
    {0x03000032, "tc_kbmedia_explore"},
    {0x03000033, "tc_kbmedia_search"},
    {0x03000034, "tc_kbmedia_main"},
    {0x03000035, "tc_back"},
    {0x03000036, "tc_forward"},
    {0x03000037, "tc_kbmedia_stop"},
    {0x03000038, "tc_kbmedia_refresh"},
    {0x03000039, "tc_kbmedia_favor"},
    {0x04000022, "tc_PL"},
    {0x04000039, "tc_kbmedia_favor"},
    {0x0400003A, ""},
    {0x080000A2, "tc_key_off"},
    {0x080000A3, ""},
    {0x080000A4, "tc_fire"},
    {0x080000A5, ""},
    {0x080000A6, "tc_snipe"},
    {0x080000A7, "tc_rgb"},
    {0x080000A8, "tc_dpiadd"},
    {0x080000A9, "tc_dpisub"},
    {0x080000AA, "tc_dpiloop"},
    {0x080000AB, "tc_mdsw"},
    {0x080000AC, "tc_reportsw"},
    {0x080000AD, "tc_customkey"},
    {0x080000AE, "tc_rgbsw"},
    {0x080000AF, "tc_keysnipe"},
    {0x080000B0, "tc_msg16"},
    {0x080000B1, "tc_msg17"},
    {0x080000B2, "tc_speed"},
    {0x080000B3, "tc_speed"},
    {0x080000B4, "tc_msg20"},
    {0x080000B5, "tc_brightness"},
    {0x080000B6, "tc_brightness"},
    {0x080000B7, "tc_msg20"},
    {0x080000B8, ""},
    {0x080000BF, ""},
    {0x080000C0, "tc_chiji14"},
    {0x080000C1, ""},
    {0x080000C2, "tc_chiji3"},
    {0x080000C3, ""},
    {0x080000D0, "tc_reportsw"},
    {0x080000D1, "tc_reportsw"},
    {0x080000D2, ""},
    {0x09000000, "tc_hw1"},
    {0x09000001, "tc_hw2"},
    {0x09000002, "tc_hw3"},
    {0x09000003, "tc_hw4"},
    {0x09000004, ""},
    {0x0B000000, "tc_ex1"},
    {0x0B000003, "tc_ex4"},
    {0x0B000004, ""},
    {0x05000000, "tc_mac_def"},
    {0x0C000000, "tc_bullet14"},
    {0x020000A1, ""},
    {0x010000A4, "tc_fire"},
    {0x030000A4, "tc_fire"},
    {0x090000A4, "tc_fire"},
    {0x070000A4, "tc_fire"},
    {0x07000011, ""},
    {0x00000000, ""},
};

TEST(FunctionTextId, EveryFunctionHasItsText) {
    for (const TextIdCase& c : kTextIds)
        EXPECT_EQ(FunctionTextId(c.funId), c.textId) << std::hex << c.funId;
}

TEST(FunctionTextId, FireTargetsWeaponsAndScopes) {
    const std::string_view targets[] = {"tc_click", "tc_menu",   "tc_middle", "tc_forward",
                                        "tc_back",  "tc_titlt1", "tc_titlt2"};
    // 0xF0 to 0xF4 are the mouse codes 240 to 244 that KeyName knows, in the same order; the two
    // tilt codes follow them.
    for (uint8_t t = 0xF0; t <= 0xF6; ++t) EXPECT_EQ(FireTargetTextId(t), targets[t - 0xF0]);
    EXPECT_EQ(FireTargetTextId(0xF7), "");
    // An ordinary key has no target text; FunctionName uses the key's own name instead, as in its
    // " - A" case.
    EXPECT_EQ(FireTargetTextId(0x41), "");
    const std::string_view weapons[] = {"M4",      "AKM", "M16", "UMP9", "SCAR-L",
                                        "TOMPSON", "UZI", "",    ""};
    for (uint32_t w = 0; w < 9; ++w) EXPECT_EQ(WeaponName(w), weapons[w]) << w;
    EXPECT_EQ(ScopeName(0), T("tc_chiji15"));
    EXPECT_EQ(ScopeName(1), "4X");
    EXPECT_EQ(ScopeName(2), T("tc_chiji6"));
    EXPECT_EQ(ScopeName(3), "");
}

// ---- FunctionName ----

KeyInfo Key(uint32_t funId, uint32_t param = 0, uint8_t modifiers = 0, uint8_t key1 = 0,
            uint8_t key2 = 0) {
    // MacroID is not a parameter, so the macro tests set it on the result.
    KeyInfo k;
    k.FunID = funId;
    k.param = param;
    k.modifiers = modifiers;
    k.key1 = key1;
    k.key2 = key2;
    return k;
}

class FunctionNameTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first, as it would also wipe the sensor chosen below.
        gVar = GlobalVar{};
        BuildSensorResolutions();
        gVar.sensor.nSensor = 0x3606;  // resolutions 400, 800, 1200, ...
    }
    // The lookups outlive a test, so they are replaced by empty ones to keep these macros out of
    // later tests.
    void TearDown() override { SetMacroNameLookups({}, {}); }
};

TEST_F(FunctionNameTest, NamesOfEveryKind) {
    // The meaning of param depends on the function. Fire takes its target from bits 16 to 23, so
    // 0xF6FFFF is target 0xF6. Sniper takes a resolution counted from 1: 3 gives 1200, while 0 and
    // 13 fall outside the list and give 0. For 0x080000C0 the lowest four bits are the weapon and
    // the next four the scope: 0x21 is weapon 1, AKM, with scope 2. Higher bits are ignored, and
    // an unknown weapon or scope leaves a gap in the text.
    const std::pair<KeyInfo, std::string> cases[] = {
        {Key(0x01000013), T("tc_menu")},
        {Key(0x01000012), T("tc_middle")},
        {Key(0x01000020), ""},
        {Key(0x020000A1, 0, 0, 0xFA), "Fn"},
        {Key(0x020000A1, 0, 0x01, 0xFA), "Ctrl + "},
        {Key(0x020000A1, 0, 0x11, 0x41), "Ctrl + A"},
        {Key(0x020000A0, 0, 0x03, 0x41), "Ctrl + Shift + A"},
        {Key(0x03000026), T("tc_vol_up")},
        {Key(0x04000035), T("tc_back")},
        {Key(0x03000040), ""},
        {Key(0x080000A4, 0xF10000), T("tc_fire") + " - " + T("tc_menu")},
        {Key(0x080000A4, 0x410000), T("tc_fire") + " - A"},
        {Key(0x080000A4, 0xF6FFFF), T("tc_fire") + " - " + T("tc_titlt2")},
        {Key(0x010000A4, 0x700000), T("tc_fire") + " - F1"},
        {Key(0x080000A6, 3), T("tc_snipe") + " - 1200"},
        {Key(0x080000A6, 1), T("tc_snipe") + " - 400"},
        {Key(0x080000A6, 0), T("tc_snipe") + " - 0"},
        {Key(0x080000A6, 13), T("tc_snipe") + " - 0"},
        {Key(0x080000A3), "Shift"},
        {Key(0x080000A2), T("tc_key_off")},
        {Key(0x080000B2), T("tc_speed") + " +"},
        {Key(0x080000B3), T("tc_speed") + " -"},
        {Key(0x080000B5), T("tc_brightness") + " +"},
        {Key(0x080000B6), T("tc_brightness") + " -"},
        {Key(0x080000D0), T("tc_reportsw") + " +"},
        {Key(0x080000D1), T("tc_reportsw") + " -"},
        {Key(0x080000C0, 0x21), T("tc_chiji14") + " AKM + " + T("tc_chiji6")},
        {Key(0x080000C0, 0x12), T("tc_chiji14") + " M16 + 4X"},
        {Key(0x080000C0, 0x0A0B1036), T("tc_chiji14") + " UZI + "},
        {Key(0x080000C0, 0x09), T("tc_chiji14") + "  + " + T("tc_chiji15")},
        {Key(0x080000C2), T("tc_chiji3")},
        {Key(0x080000C1), ""},
        {Key(0x080000B8), ""},
        {Key(0x09000002), T("tc_hw3")},
        {Key(0x09000004), ""},
        {Key(0x0B000000), T("tc_ex1")},
        {Key(0x0B000004), ""},
        {Key(0x07000011), ""},
        {Key(0x05000000), ""},
        {Key(0x0C000000), ""},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(FunctionName(key), text) << std::hex << key.FunID << " " << key.param;
}

TEST_F(FunctionNameTest, MacrosAreNamedFromTheirLists) {
    // The first lookup serves group 0x05 and the second group 0x0C. Each knows an id the other
    // does not, so asking the wrong list would show up below.
    SetMacroNameLookups(
        [](uint32_t id) -> std::optional<std::string> {
            if (id == 7) return "Burst";
            return std::nullopt;
        },
        [](uint32_t id) -> std::optional<std::string> {
            if (id == 9) return "AKM slow";
            return std::nullopt;
        });
    KeyInfo macro = Key(0x05000000);
    macro.MacroID = 7;
    EXPECT_EQ(FunctionName(macro), T("tc_mac_def") + " - Burst");
    macro.MacroID = 9;
    // An id its list does not know empties the whole text; the prefix is not shown alone.
    EXPECT_EQ(FunctionName(macro), "") << "a macro that no longer exists";
    KeyInfo bullet = Key(0x0C000000);
    bullet.MacroID = 9;
    EXPECT_EQ(FunctionName(bullet), T("tc_bullet14") + " - AKM slow");
    bullet.MacroID = 7;
    EXPECT_EQ(FunctionName(bullet), "");
}

TEST_F(FunctionNameTest, SniperFollowsTheCurrentSensor) {
    gVar.sensor.nSensor = 0x3050;
    // Entry 11 of this sensor's list is 4000. The list is chosen when the name is asked for, so
    // the same stored key reads differently after a change of sensor.
    EXPECT_EQ(FunctionName(Key(0x080000A6, 11)), T("tc_snipe") + " - 4000");
    gVar.sensor.nSensor = 0;
    // With sensor 0 even the first entry gives 0 instead of a resolution kept from the sensor
    // before.
    EXPECT_EQ(FunctionName(Key(0x080000A6, 1)), T("tc_snipe") + " - 0");
}

}  // namespace
