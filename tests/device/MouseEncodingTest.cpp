// Golden-byte tests of the mouse encoders: device codes, key matrices, macro images, macro
// assignment and the general data block.
#include <gtest/gtest.h>

#include <utility>

#include "config/SensorCfg.h"
#include "device/mouse/GeneralData.h"
#include "device/mouse/MacroAssignment.h"
#include "device/mouse/MacroEncoding.h"
#include "device/mouse/MouseKeyEncoding.h"
#include "device/mouse/VkToHid.h"
#include "profile/MacroStore.h"
#include "support/TestSupport.h"

namespace {

// Packs class and function into FunID, with the class in the top byte: class 1 with function 99 is
// 0x1000063. The matrix position stays unset, because most tests pass positions separately.
KeyInfo Key(uint8_t cls, uint32_t fn, uint32_t param = 0) {
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(cls, fn);
    k.param = param;
    return k;
}

// Events fill the slots from 0 in list order. The defaults, loop mode 0 and one repeat, suit tests
// that look only at the events.
MacroRecord Macro(uint32_t id, std::initializer_list<MacroEvent> events, int loop = 0,
                  uint8_t repeat = 1) {
    MacroRecord m;
    m.SetMagic(MacroRecord::kMagic);
    m.SetId(id);
    m.SetLoopMode(loop);
    m.SetRepeat(repeat);
    size_t i = 0;
    for (const MacroEvent& e : events) m.SetEvent(i++, e);
    return m;
}

// Base for the tests whose results depend on sensor resolutions, such as DPI codes and the sniper
// key. Key usages and macro images need no such table and use plain TEST.
class EncodingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildSensorResolutions(); }
};

// Usages follow the USB HID keyboard page, where 0 comes after 9: '1' is 0x1E and '0' is 0x27. A
// result of 0 means that the key has no usage.
TEST(VkToHidTest, MapsTheUsLayoutAndItsSpecialCodes) {
    EXPECT_EQ(VkToHid('A'), 0x04);
    EXPECT_EQ(VkToHid('Z'), 0x1D);
    EXPECT_EQ(VkToHid('1'), 0x1E);
    EXPECT_EQ(VkToHid('0'), 0x27);
    EXPECT_EQ(VkToHid(0x7B), 0x45);  // F12
    EXPECT_EQ(VkToHid(0x60), 0x62);  // keypad 0
    EXPECT_EQ(VkToHid(0xA2), 0xE0);
    EXPECT_EQ(VkToHid(0x5C), 0xE7);
    EXPECT_EQ(VkToHid(0x5D), 0x65);
    EXPECT_EQ(VkToHid(0xE2), 0x64);
    EXPECT_EQ(VkToHid(0xFD), 0x58);
    EXPECT_EQ(VkToHid(0x6E), 0x63);
    EXPECT_EQ(VkToHid(0xC1), 0x87);
    EXPECT_EQ(VkToHid(0xC3), 0x89);
    EXPECT_EQ(VkToHid(0x07), 0);
    EXPECT_EQ(VkToHid(16), 0);  // the generic Shift has no usage of its own
    int mapped = 0;
    // Counts the mapped codes, so a mapping added or lost anywhere in the 256 values shows up even
    // if no line above names it. The counter is an int because a uint8_t would wrap before
    // reaching 256.
    for (int vk = 0; vk < 256; ++vk) mapped += VkToHid(uint8_t(vk)) != 0;
    EXPECT_EQ(mapped, 108);
}

// An empty code means that the key cannot be expressed for the device, which is different from a
// code of 0.
struct CodeCase {
    const char* name;
    KeyInfo key;
    std::optional<uint32_t> code;
};

TEST_F(EncodingTest, DeviceCodeOfEveryClass) {
    KeyInfo combo = Key(2, 0xA1);
    // Both combinations share the type byte 0x21 and the modifiers in the next byte. The usages
    // follow: A is 0x04 in the third byte and B is 0x05 in the top byte, which stays 0 without a
    // second key.
    combo.modifiers = 3;
    combo.key1 = 0x41;
    KeyInfo combo2 = combo;
    combo2.key2 = 0x42;
    // The low byte of a code is its type and the rest is data. Repeat keys show the rearranging
    // best: parameter 0x00410102 holds key A and the bytes 0x01 and 0x02, and becomes 0x02010432,
    // that is type 0x32, usage 0x04, then 0x01 and 0x02. Media keys set a single bit above the
    // type byte. The custom, hardware and extra keys pass their parameter through unchanged.
    const CodeCase cases[] = {
        {"click", Key(1, 17), 0x111},
        {"menu", Key(1, 18), 0x411},
        {"middle", Key(1, 19), 0x211},
        {"forward", Key(1, 20), 0x1011},
        {"back", Key(1, 21), 0x811},
        {"double", Key(1, 22), 0x2320131},
        {"triple", Key(1, 23), 0x3320131},
        {"scroll up", Key(1, 24), 0x112},
        {"scroll down", Key(1, 25), 0xFF12},
        {"class 1 unknown", Key(1, 26), std::nullopt},
        {"ctrl+shift+A", combo, 0x00040321},
        {"ctrl+shift+A+B", combo2, 0x05040321},
        {"media 37", Key(3, 37), 0x122},
        {"media 40 (class 4)", Key(4, 40), 0x22 + 0x10 * 0x100},
        {"media 57", Key(3, 57), 0x22 + (1u << 22) * 0x100},
        {"media 41", Key(3, 41), std::nullopt},
        {"disabled", Key(8, 162), 0x150},
        {"repeat left shift", Key(8, 164, 0x00A00507), 0x07050233},
        {"repeat button 4", Key(8, 164, 0x00F30000), 0x00001031},
        {"repeat button 5", Key(8, 164, 0x00F40000), 0x00000831},
        {"repeat key A", Key(8, 164, 0x00410102), 0x02010432},
        {"rgb toggle", Key(8, 167), 0x250},
        {"dpi up", Key(8, 168), 0x141},
        {"dpi down", Key(8, 169), 0x241},
        {"dpi cycle", Key(8, 170), 0x41},
        {"mode switch", Key(8, 171), 0x650},
        {"report switch", Key(8, 172), 0x450},
        {"custom key", Key(8, 173, 0xDEADBEEF), 0xDEADBEEF},
        {"rgb mode", Key(8, 174), 0x750},
        {"key snipe", Key(8, 175, 0x123456), 0x950},
        {"fire key", Key(8, 192, (25u << 24) | (10u << 16) | 0x21), 0x0A192260},
        {"game aid", Key(8, 194), 0x850},
        {"rate up", Key(8, 208), 0x10450},
        {"rate down", Key(8, 209), 0x20450},
        {"class 8 unknown", Key(8, 176), std::nullopt},
        {"hardware", Key(9, 2, 0x1234), 0x1234},
        {"extra key", Key(11, 0, 0x8765), 0x8765},
        {"class 6", Key(6, 1), std::nullopt},
        {"snipe third resolution", Key(8, 166, 3), 0x342},
        {"snipe outside the list", Key(8, 166, 99), 0x42},
    };
    // Null macro lists are enough here, because no case is of class 5 or 12.
    const KeyEncodeContext ctx{nullptr, nullptr, 0x3050};
    for (const CodeCase& c : cases)
        EXPECT_EQ(keyinfo_to_hardware_code(c.key, ctx), c.code) << c.name;
}

// Above the type byte and a buffer byte of 0 come the loop code and the repeat count. Loop modes
// 0, 1 and 2 become 1, 2 and 4, and the unknown mode 7 becomes 0. A repeat of 0 is raised to 1, so
// loop mode 1 with repeat 0 gives 0x01020070.
TEST_F(EncodingTest, MacroCodesTakeLoopModeAndRepeatAndMissingMacrosFail) {
    MacroList macros, bullets;
    macros.Add(Macro(0x100, {}, 1, 0));
    macros.Add(Macro(0x101, {}, 2, 5));
    bullets.Add(Macro(0x200, {}, 0, 3));
    bullets.Add(Macro(0x201, {}, 7, 1));
    const KeyEncodeContext ctx{&macros, &bullets, 0x3050};
    auto withMacro = [](uint8_t cls, uint32_t id) {
        KeyInfo k = Key(cls, 0);
        k.MacroID = id;
        return k;
    };
    test::DebuggerCapture log;
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(5, 0x100), ctx), 0x01020070u);
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(5, 0x101), ctx), 0x05040070u);
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(12, 0x200), ctx), 0x03010060u);
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(12, 0x201), ctx), 0x01000060u);
    // Each class searches its own list only: 0x200 exists among the recoil macros and 0x100 among
    // the ordinary ones, yet neither is found from the other class.
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(5, 0x200), ctx), std::nullopt);
    EXPECT_EQ(keyinfo_to_hardware_code(withMacro(12, 0x100), ctx), std::nullopt);
}

// Buttons 0 to 19 sit at positions 1 to 20. The 21st entry keeps 0, which is no matrix position.
std::array<int32_t, 21> Positions() {
    std::array<int32_t, 21> p{};
    for (size_t i = 0; i < 20; ++i) p[i] = int32_t(i + 1);
    return p;
}

TEST_F(EncodingTest, EmptyKeySetGivesUnusedEntries) {
    const KeySetKeys keys{};
    const KeyMatrix m = BuildKeyMatrix(keys, Positions(), {});
    // 0x150 is also the code of the disabled key, so an unset button and a disabled one look the
    // same in the matrix.
    for (uint32_t e : m) EXPECT_EQ(e, 0x150u);
}

TEST_F(EncodingTest, MatrixPlacesCodesAndNumbersRecoilEntriesInMatrixOrder) {
    MacroList bullets;
    bullets.Add(Macro(0x200, {}));
    KeySetKeys keys{};
    keys[0] = Key(1, 17);
    keys[1] = Key(12, 0);
    keys[1].MacroID = 0x200;
    keys[2] = Key(8, 192, 0x01);
    keys[3] = Key(12, 0);
    keys[3].MacroID = 0x200;
    // Moving buttons leaves positions 9 and 20 claimed twice, the second time by the empty buttons
    // 8 and 19. Those must not overwrite the codes placed there, which the checks of m[8] and
    // m[19] cover.
    auto positions = Positions();
    positions[0] = 20;  // click at the last position
    positions[1] = 9;   // recoil macros and the fire key out of button order
    positions[2] = 4;
    positions[3] = 2;
    const KeyMatrix m = BuildKeyMatrix(keys, positions, {nullptr, &bullets, 0});
    EXPECT_EQ(m[19], 0x111u);
    // Numbers go up with the position, not with the button: button 3 at position 2 gets 1, the
    // fire key at position 4 gets 2 and button 1 at position 9 gets 3. The fire key takes part in
    // the same numbering, added to type 0x60.
    EXPECT_EQ(m[1] & 0xFF, 0x61u);
    EXPECT_EQ(m[3] & 0xFF, 0x62u);
    EXPECT_EQ(m[8] & 0xFF, 0x63u);
    // No button claims position 1 any more, so its entry stays unused.
    EXPECT_EQ(m[0], 0x150u);
}

// Two ways to fail: a macro key without a list to look in, and a function number that class 1 does
// not know. Each gives its own message, and the remaining buttons are still encoded.
TEST_F(EncodingTest, UnassignableButtonIsReportedAndLeftUnused) {
    test::MessageCapture messages;
    KeySetKeys keys{};
    keys[4] = Key(5, 0);
    keys[4].MacroID = 0x77;
    keys[5] = Key(1, 99);
    const KeyMatrix m = BuildKeyMatrix(keys, Positions(), {});
    EXPECT_EQ(m[4], 0x150u);
    EXPECT_EQ(m[5], 0x150u);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].caption, "");
    EXPECT_EQ(
        messages.messages()[0].text.rfind("Invalid key 4: FunID=0x5000000, MacroID=0x77, Name=", 0),
        0u);
    EXPECT_EQ(messages.messages()[1].text.rfind("Invalid key 5: FunID=0x1000063, MacroID=0x0", 0),
              0u);
}

TEST_F(EncodingTest, KeySetLookupFollowsModeAndCurrentSet) {
    ProfileRecord p;
    p.Ms().SetMode(2);
    p.Ms().Mode(2).SetCurKeySet(3);
    p.Ms().Mode(2).SetKey(3, 0, Key(1, 19));
    // -1 stands for the current mode and, within it, the current key set, here mode 2 and set 3.
    const auto keys = ReadKeySet(p, -1, -1);
    ASSERT_TRUE(keys);
    EXPECT_EQ((*keys)[0].FunID, KeyInfo::MakeFunID(1, 19));
    // Explicit numbers must be in range: modes 0 to 2 and sets 0 to 4. -1 is the only negative
    // value with a meaning.
    EXPECT_TRUE(GetKeySet(p, 0, 4));
    EXPECT_FALSE(GetKeySet(p, 3, 0));
    EXPECT_FALSE(GetKeySet(p, 0, 5));
    EXPECT_FALSE(GetKeySet(p, -2, 0));
    // A stored current set can be out of range as well; the lookup then fails instead of reading
    // past the sets.
    p.Ms().Mode(1).SetCurKeySet(7);
    EXPECT_FALSE(GetKeySet(p, 1, -1));
}

// The image starts zeroed, so a test can tell that nothing was written past the returned length.
MacroImage Encode(const MacroRecord& m, size_t* written = nullptr) {
    MacroImage image{};
    const size_t n = StMacro_To_HdMacro(m, image);
    if (written) *written = n;
    return image;
}

TEST(MacroEncodingTest, EventsOfEveryType) {
    // Fields are the key or event code, a parameter, pressed or released, and the delay. Codes
    // from 240 up stand for mouse actions instead of keys.
    const MacroRecord m = Macro(1, {{'A', 0, 1, 0x1234},
                                    {'A', 0, 0, 0},
                                    {160, 0, 1, 5},
                                    {160, 0, 0, 5},
                                    {243, 0, 1, 5},
                                    {244, 0, 0, 5},
                                    {245, 3, 0, 5},
                                    {246, 3, 1, 5},
                                    {247, 2, 0, 5},
                                    {250, 2, 0, 5},
                                    {0x07, 0, 1, 5}});
    size_t written = 0;
    const MacroImage image = Encode(m, &written);
    // After the two count bytes, high byte first, each event takes three: type with the upper
    // delay bits, lower delay bits, value. Delay 0x1234 is cut to 0x234, so pressing A gives 0x52,
    // 0x34, 0x04. A release adds 0x80 to the type, except for wheel and movement, whose negative
    // amounts are stored as two's complement: 3 down is 0xFD.
    const std::vector<uint8_t> expected = {
        0x00, 11,                            // count
        0x52, 0x34, 0x04, 0xD0, 0x01, 0x04,  // key A: delay cut to 12 bits; 0 -> 1
        0x60, 0x05, 0x02, 0xE0, 0x05, 0x02,  // shift press, release
        0x10, 0x05, 0x08, 0x90, 0x05, 0x10,  // button 4 press, button 5 release
        0x40, 0x05, 0x03, 0x40, 0x05, 0xFD,  // wheel up 3, down 3
        0x30, 0x05, 0xFE, 0x20, 0x05, 0x02,  // y -2, x +2 (no release bit)
        0x50, 0x05, 0x00,                    // a key without usage
    };
    EXPECT_EQ(written, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()));
    EXPECT_EQ(image[written], 0);
}

// The record holds more events than the device takes. The count must state the shortened number,
// 0x00A8 = 168, and the length is 2 + 3 * 168 = 506, so byte 506 is the first one left untouched.
TEST(MacroEncodingTest, LongMacroIsCutTo168Events) {
    MacroRecord m = Macro(1, {});
    for (size_t i = 0; i < MacroRecord::kMaxEvents; ++i)
        m.SetEvent(i, {'B', 0, uint16_t(i % 2), 10});
    size_t written = 0;
    const MacroImage image = Encode(m, &written);
    EXPECT_EQ(image[0], 0x00);
    EXPECT_EQ(image[1], 0xA8);
    EXPECT_EQ(written, 2u + 3 * 168);
    EXPECT_EQ(image[506], 0);
}

// Counterpart of Encode for recoil macros, which have their own event rules.
MacroImage EncodeBullet(const MacroRecord& m, size_t* written = nullptr) {
    MacroImage image{};
    const size_t n = StMacro_To_HdMacro_Bullet(m, image);
    if (written) *written = n;
    return image;
}

TEST(MacroEncodingTest, RecoilEventsAndTheFinalDelayFix) {
    // One recoil event can give two, one or no device events. These eight give 2 + 2 + 1 + 1 + 1 +
    // 0 + 1 + 1 = 9, which is the count in the header, and 2 + 3 * 9 = 29 bytes.
    const MacroRecord m = Macro(1, {{240, 0, 30, 10},         // hold 30 ms: press + release
                                    {252, 0, 0xFD02, 0x120},  // x +2 then y -3
                                    {252, 0, 0x0004, 7},      // x only, with the delay
                                    {252, 0, 0, 9},           // a pause
                                    {245, 0, 0x0003, 4},      // wheel with byte 2
                                    {246, 5, 0x0000, 4},      // wheel without byte 2: nothing
                                    {'K', 1, 1, 0x105},       // key with parameter: one event
                                    {'K', 0, 0, 0x100}});     // hold 0: one event, delay low byte 0
    size_t written = 0;
    const MacroImage image = EncodeBullet(m, &written);
    // For a button, the third field is the time held and the fourth the delay after release. A
    // movement packs x in the low byte and y in the high byte: 0xFD02 becomes x +2, then y -3.
    // When both are present only y carries the delay, so the pause is not counted twice.
    const std::vector<uint8_t> expected = {
        0x00, 9,    0x10, 30,   0x01, 0x90, 10, 0x01,  // press held 30 ms, release after 10
        0x20, 0x00, 0x02, 0x31, 0x20, 0xFD,            // x without delay, y with 0x120
        0x20, 0x07, 0x04,                              // x alone carries the delay
        0x20, 0x09, 0x00,                              // pause as x 0
        0x40, 0x04, 0x03,                              // wheel
        0x51, 0x05, 0x0E,                              // key K pressed, delay 0x105
        0xD0, 0x01, 0x0E,  // hold 0: no release bit; delay 0 raised to 1 at the end
    };
    // The last event: type x 16 only, delay low byte 0 -> fixed to 1 by the end marker.
    EXPECT_EQ(written, expected.size());
    // The last event is left out of this comparison and checked byte by byte below.
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + written - 3),
              std::vector<uint8_t>(expected.begin(), expected.end() - 3));
    EXPECT_EQ(image[written - 3], 0x50);
    EXPECT_EQ(image[written - 2], 0x01);
    EXPECT_EQ(image[written - 1], 0x0E);
}

// Differs from the ordinary encoder, which still writes an event with usage 0 for such a key. Here
// it is neither written nor counted: 2 header bytes plus one event make 5, and the only event is
// A.
TEST(MacroEncodingTest, RecoilKeyWithoutUsageWritesNothing) {
    test::DebuggerCapture log;
    const MacroRecord m = Macro(1, {{0x07, 1, 1, 5}, {'A', 1, 1, 5}});
    size_t written = 0;
    const MacroImage image = EncodeBullet(m, &written);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(image[1], 1);
    EXPECT_EQ(image[4], 0x04);
}

TEST(MacroEncodingTest, RecoilPairsStopAtTheOutputLimit) {
    MacroRecord m = Macro(1, {});
    for (size_t i = 0; i < MacroRecord::kMaxEvents; ++i) m.SetEvent(i, {240, 0, 20, 5});
    size_t written = 0;
    const MacroImage image = EncodeBullet(m, &written);
    // Pairs while the offset is at most 500: offsets 2, 8, ... 500 -> 84 pairs.
    EXPECT_EQ(written, 2u + 6 * 84);
    // Each pair counts as two events, so 84 pairs give 168, the same number at which an ordinary
    // macro is cut.
    EXPECT_EQ(image[0] * 256 + image[1], 168);
}

class AssignmentTest : public EncodingTest {
protected:
    // Stores a macro key in key set 0 of the given mode. The position is a separate argument so
    // that a test can give one that does not match the button or is outside the matrix.
    void SetKey(int mode, size_t i, uint8_t cls, uint32_t macroId, int32_t pos) {
        KeyInfo k = Key(cls, 0);
        k.MacroID = macroId;
        k.MatrixInx = pos;
        profile.Ms().Mode(size_t(mode)).SetKey(0, i, k);
    }
    // Starts with unused entries only, so an entry still at 0x150 afterwards shows that the button
    // received no macro.
    std::array<KeyMatrix, 3> Matrices() {
        std::array<KeyMatrix, 3> m;
        for (auto& x : m) x.fill(0x150);
        return m;
    }
    ProfileRecord profile;
    MacroList macros, bullets;
};

// Buffers are handed out in order of first use: 0x10 gets 1 and 0x11 gets 2, and mode index 1
// reuses 1 for 0x10. The recoil macro continues after both ordinary ones and gets 3.
TEST_F(AssignmentTest, SharedMacroIsEncodedOnceAndRecoilNumbersFollow) {
    macros.Add(Macro(0x10, {{'A', 0, 1, 5}}));
    macros.Add(Macro(0x11, {{'B', 0, 1, 5}}));
    bullets.Add(Macro(0x20, {{240, 0, 0, 5}}));
    SetKey(0, 0, 5, 0x10, 1);
    SetKey(0, 1, 5, 0x11, 2);
    SetKey(1, 0, 5, 0x10, 5);
    SetKey(1, 1, 12, 0x20, 6);
    SetKey(2, 2, 5, 0x99, 3);  // a macro that no longer exists
    auto matrices = Matrices();
    // A code as the matrix step leaves it, with recoil number 1 in the type byte. It shows that
    // the assignment changes only the buffer byte, from 0x00 to 0x83, and keeps loop, repeat and
    // number.
    matrices[1][5] = 0x01010061;
    MacroImages images;
    test::DebuggerCapture log;
    const int r = AssignMacros(profile, 3, matrices, macros, bullets, 0, images);
    // The result packs both counts: ordinary macros in the low 16 bits and recoil macros above
    // them. The missing macro 0x99 is in neither.
    EXPECT_EQ(r, 2 + 65536 * 1);
    ASSERT_EQ(images.ordinary.size(), 2u);
    EXPECT_EQ(images.ordinary[0][4], 0x04);
    EXPECT_EQ(images.ordinary[1][4], 0x05);
    EXPECT_EQ(matrices[0][0] >> 8 & 0xFF, 1u);
    EXPECT_EQ(matrices[0][1] >> 8 & 0xFF, 2u);
    EXPECT_EQ(matrices[1][4] >> 8 & 0xFF, 1u);
    EXPECT_EQ(matrices[1][5], 0x01018361u);  // recoil buffer 3 + 0x80, low byte kept
    EXPECT_EQ(matrices[2][2], 0x150u);
    EXPECT_EQ(macros.Find(0x10)->Buffer(), 1);
    EXPECT_EQ(bullets.Find(0x20)->Buffer(), 3);
    // Buffer numbers are kept in the macro records themselves and stay after the assignment until
    // they are cleared, so both lists need this call.
    ClearMacroBuffers(macros);
    ClearMacroBuffers(bullets);
    EXPECT_EQ(macros.Find(0x10)->Buffer(), 0);
    EXPECT_EQ(bullets.Find(0x20)->Buffer(), 0);
}

TEST_F(AssignmentTest, Variant2NumbersRecoilMacrosFromOneAndOnlyCountedModesAreWalked) {
    macros.Add(Macro(0x10, {}));
    bullets.Add(Macro(0x20, {}));
    SetKey(0, 0, 5, 0x10, 1);
    SetKey(0, 1, 12, 0x20, 2);
    SetKey(2, 0, 5, 0x10, 1);
    auto matrices = Matrices();
    MacroImages images;
    test::DebuggerCapture log;
    // Two modes are walked, so the key in mode index 2 stays unused although its macro already has
    // a buffer. The recoil macro gets 1 + 0x80 = 0x81; continuing after the ordinary one would
    // have given 0x82.
    EXPECT_EQ(AssignMacros(profile, 2, matrices, macros, bullets, 2, images), 1 + 65536);
    EXPECT_EQ(matrices[0][1] >> 8 & 0xFF, 0x81u);
    EXPECT_EQ(matrices[2][0], 0x150u);
}

TEST_F(AssignmentTest, WrongMatrixPositionWarnsAndAreaCapacityIsKept) {
    test::MessageCapture messages;
    test::DebuggerCapture log;
    // Two more macros than the 14 that fit. The buttons are served in order, so positions 1 to 14
    // get buffers and position 15 stays unused.
    for (uint32_t i = 0; i < 16; ++i) macros.Add(Macro(0x100 + i, {}));
    for (size_t i = 0; i < 16; ++i)
        SetKey(size_t(i) < 16 ? 0 : 1, i, 5, 0x100 + uint32_t(i), int32_t(i + 1));
    // Position 0 lies outside the matrix, which counts from 1, and brings up the position warning.
    SetKey(1, 0, 5, 0x100, 0);
    auto matrices = Matrices();
    MacroImages images;
    EXPECT_EQ(AssignMacros(profile, 2, matrices, macros, bullets, 0, images), 14);
    EXPECT_TRUE(messages.Has("Matrix inx warning"));
    EXPECT_TRUE(messages.Has("Too many macros: some buttons are left unassigned"));
    EXPECT_EQ(matrices[0][14], 0x150u);
    EXPECT_EQ(matrices[0][13] >> 8 & 0xFF, 14u);
}

// --- general data ---

class GeneralTest : public EncodingTest {
protected:
    GeneralTest() {
        in.desc = &desc;
        in.sensorId = 0x3050;
        mode().SetReportRate(0x500);
        // The y values run opposite to the x values, so a mix-up of the axes shows. Each level's
        // colour is a multiple of 0x030201, giving three different bytes, and levels 6 and up
        // carry the flag that disables them.
        const int dpis[] = {500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 3000, 3500};
        for (size_t i = 0; i < 10; ++i)
            mode().SetDpi(i, {dpis[i], dpis[9 - i], 0x00030201u * uint32_t(i + 1), i >= 6});
    }
    // Gives access to the stored mode rather than a copy of it: what a test sets through it is
    // what Build encodes.
    MouseMode mode() { return profile.Ms().Mode(0); }
    // Works on a fresh copy of the device block each time, so repeated builds in one test do not
    // build on each other. The mode number counts from 1 while the profile is always read at index
    // 0.
    std::array<uint8_t, kGeneralWorkSize> Build(int number = 1) {
        std::array<uint8_t, kGeneralWorkSize> b = device;
        BuildGeneralData(b, std::as_const(profile).Ms().Mode(0), number, in);
        return b;
    }
    ProfileRecord profile;
    MouseDesc desc;
    GeneralDataInputs in;
    std::array<uint8_t, kGeneralWorkSize> device{};
};

TEST_F(GeneralTest, DpiLevelsRateAndColours) {
    in.curDpiLevel = 2;
    device[2] = 0x70;
    device[130] = 0xAB;  // a byte no rule touches
    const auto b = Build();
    EXPECT_EQ(b[0], 0x64);
    // The upper digit 7 comes from the device and is kept; the rate 0x500 only sets the lower
    // digit to 3. In byte 3, level index 2 becomes position 3 in the upper digit, next to the
    // level count 6.
    EXPECT_EQ(b[2], 0x73);
    EXPECT_EQ(b[3], 0x36);
    // Bits 6 and 7 stand for the two disabled levels among the first eight.
    EXPECT_EQ(b[4], 0xC0);
    const std::vector<uint8_t> codes = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(
        std::equal(codes.begin(), codes.end(), b.begin() + 5));  // 6 and 7 although disabled
    EXPECT_EQ(b[13], 0);
    // The first level's colour 0x030201 with its low byte, red, first.
    EXPECT_EQ(b[21], 0x01);
    EXPECT_EQ(b[22], 0x02);
    EXPECT_EQ(b[23], 0x03);
    EXPECT_EQ(b[130], 0xAB);
}

TEST_F(GeneralTest, SeparateXYAndColourOrderAndUnknownRate) {
    mode().SetSeparateXY(1);
    mode().SetReportRate(0x750);
    desc.aDPIRGBIndex = {2, 0, 1};
    const auto b = Build();
    // The 0x80 marks separate axes. The rate 0x750 is not known and falls back to 3, the digit
    // that 0x500 gives.
    EXPECT_EQ(b[2], 0x83);
    // X and y codes alternate per level: the first level has 500 and 3500, which are codes 1 and
    // 10.
    const std::vector<uint8_t> codes = {1, 10, 2, 9, 3, 8, 4, 7, 5, 6, 6, 5, 7, 4, 8, 3};
    EXPECT_TRUE(std::equal(codes.begin(), codes.end(), b.begin() + 5));
    EXPECT_EQ(b[21], 0x02);  // green
    EXPECT_EQ(b[22], 0x03);  // blue
    EXPECT_EQ(b[23], 0x01);  // red at position 2
}

TEST_F(GeneralTest, CurrentLevelPositionCases) {
    struct Case {
        int device, defaultLevel, position;
    };
    // The device's level comes first, the default level is used when the device gives -1, and
    // position 6 when both are missing. The position is the level plus 1 and at most 6, so level 7
    // also ends at 6.
    const Case cases[] = {{7, -1, 6}, {0, -1, 1}, {5, -1, 6}, {-1, 3, 4}, {-1, -1, 6}};
    for (const Case& c : cases) {
        in.curDpiLevel = c.device;
        in.defaultLevel = c.defaultLevel;
        EXPECT_EQ(Build()[3], 0x06 + 16 * c.position) << c.device << "," << c.defaultLevel;
    }
}

TEST_F(GeneralTest, ResetClearsTheLightingOffByte) {
    in.reset = true;
    // Both bytes get a recognisable value first, so a byte that was cleared can be told from one
    // left alone. Byte 114 is kept with lower digit 0 and cleared with lower digit 3, while byte
    // 122 keeps its value there.
    device[122] = 0x55;
    device[114] = 0x66;
    desc.nShowLOD = 0;
    in.msFw = 0x100;  // lighting variant 1, off effect sets 122 itself: use variant 0 below
    in.msFw = 0x000;
    mode().SetCurEffect(2);
    EXPECT_EQ(Build()[114], 0x66);
    in.msFw = 0x003;
    const auto b = Build();
    EXPECT_EQ(b[114], 0);
    EXPECT_EQ(b[122], 0x55);
}

TEST_F(GeneralTest, LightingVariant0OffEffectAndColourMask) {
    for (size_t i = 0; i < 8; ++i) desc.aLedEffect[i].bPresent = true;
    desc.nLedOffVal = 3;
    // Effect 7 turns the light off here: the effect byte is 0 and byte 122 takes the mouse's own
    // off value.
    mode().SetCurEffect(7);
    EXPECT_EQ(Build()[45], 0);
    EXPECT_EQ(Build()[122], 3);

    LightEffect e;
    e.speed = 0x12;
    e.brightness = 3;
    // Bits 0 and 2 choose the first and third colour, and the chosen ones are stored without a
    // gap. The count in byte 53 is 2, replacing the 0xEE from the device, and the list ends with
    // 0.
    e.colourMask = 0x05;
    e.colours = {0x0000FF, 0x00FF00, 0xFF0000};
    mode().SetEffect(2, e);
    mode().SetCurEffect(2);
    device[53] = 0xEE;
    auto b = Build();
    EXPECT_EQ(b[45], 3);
    EXPECT_EQ(b[122], 0);
    // Brightness 3 is the upper digit, and only the lower digit of speed 0x12 fits beside it. The
    // effect byte above is the index plus 1.
    EXPECT_EQ(b[52], 0x32);
    EXPECT_EQ(b[53], 2);
    const std::vector<uint8_t> list = {0xFF, 0, 0, 0, 0, 0xFF, 0};
    EXPECT_TRUE(std::equal(list.begin(), list.end(), b.begin() + 54));

    e.direction = 3;
    mode().SetEffect(0, e);
    mode().SetCurEffect(0);
    b = Build();
    EXPECT_EQ(b[45], 1);
    EXPECT_EQ(b[46], 0x32);
    EXPECT_EQ(b[47], 1);
}

TEST_F(GeneralTest, LightingVariants1And2Kinds) {
    LightEffect e;
    e.speed = 2;
    e.brightness = 4;
    e.colours[0] = 0x00332211;
    e.value64 = 0x30403;
    // The same values go into five slots, so differences between the builds come from the chosen
    // effect and the variant, not from the settings.
    for (size_t k = 0; k < 5; ++k) mode().SetEffect(k, e);
    in.msFw = 0x200;
    mode().SetCurEffect(1);
    device[45] = 0x07;
    auto b = Build();
    // The effect takes the upper digit of byte 45 and the device's 7 stays in the lower one. Once
    // the DPI colour is hidden, the next build gives 0x20 without it.
    EXPECT_EQ(b[45], 0x17);
    EXPECT_EQ(b[48], 4);
    EXPECT_EQ(b[49], 0x11);
    EXPECT_EQ(b[51], 0x33);
    EXPECT_EQ(b[46], 1);
    desc.nShowDpiColor = 0;
    mode().SetCurEffect(3);
    b = Build();
    EXPECT_EQ(b[45], 0x20);
    EXPECT_EQ(b[46], 3);
    EXPECT_EQ(b[52], 2);
    mode().SetCurEffect(0);
    b = Build();
    // Slot 0 is the off effect in this variant, unlike slot 7 in variant 0.
    EXPECT_EQ(b[45], 0);
    EXPECT_EQ(b[122], 1);

    in.msFw = 0x100;
    mode().SetCurEffect(4);
    b = Build();
    EXPECT_EQ(b[45], 0x33);
    EXPECT_EQ(b[46], 2);
    EXPECT_EQ(b[76], 2);
    EXPECT_EQ(b[77], 0x04);
    EXPECT_EQ(b[78], 0x03);
}

TEST_F(GeneralTest, LightingVariant3TwoZones) {
    in.msFw = 0x300;
    // Speed and brightness differ between the zones, 1 and 2 against 5 and 6, so values written to
    // the wrong zone are noticed.
    LightEffect zone2, zone1;
    zone2.speed = 1;
    zone2.brightness = 2;
    zone2.colourMask = 0x3;
    zone2.colours = {0x000001, 0x000002};
    zone1.speed = 5;
    zone1.brightness = 6;
    zone1.colours[0] = 0x00030201;
    mode().SetEffect(0, zone2);
    mode().SetEffect(1, zone1);
    mode().SetCurEffect(0x00000002);  // zone 2 effect 2, zone 1 effect 0
    const auto b = Build();
    EXPECT_EQ(b[79], 0x30);
    EXPECT_EQ(b[80], 2);
    EXPECT_EQ(b[81], 2);
    EXPECT_EQ(b[85], 1);
    EXPECT_EQ(b[108], 1);
    // Mask 0x3 chooses two colours for zone 2; their first bytes are at 87 and 90, three bytes
    // apart.
    EXPECT_EQ(b[86], 2);
    EXPECT_EQ(b[87], 1);
    EXPECT_EQ(b[90], 2);
    EXPECT_EQ(b[45], 0x10);
    EXPECT_EQ(b[46], 1);
    EXPECT_EQ(b[49], 1);
    EXPECT_EQ(b[51], 3);
    EXPECT_EQ(b[48], 6);
    EXPECT_EQ(b[76], 5);
    EXPECT_EQ(b[53], 0);
}

TEST_F(GeneralTest, LiftOffRuleAndGameModeRate) {
    desc.nShowLOD = 1;
    // Three value bytes are to be sent, so values 10 to 12 land in bytes 124 to 126 and byte 127
    // keeps the device's 0x77. Only the lower digit of the count 0x13 is used.
    mode().SetLod(MouseMode::kLodBytesAt, 3);
    mode().SetLod(MouseMode::kLodCountAt, 0x13);
    mode().SetLod(MouseMode::kLodMaskAt, 0xF8);
    for (size_t i = 0; i < 5; ++i) mode().SetLodValue(i, uint8_t(10 + i));
    device[122] = 0x20;
    device[127] = 0x77;
    auto b = Build();
    EXPECT_EQ(b[122] & 0x0F, 3);
    EXPECT_EQ(b[123], 0xF8);
    EXPECT_EQ(b[124], 10);
    EXPECT_EQ(b[126], 12);
    EXPECT_EQ(b[127], 0x77);

    b[2] = 0x8F;
    // A game value together with the game bits in msFw lowers the rate digit from 0xF to 2; the
    // upper digit 8 is not part of the rate and stays.
    ApplyGameModeRate(b, 1, 0x10, desc);
    EXPECT_EQ(b[2], 0x82);
    b[2] = 0x8F;
    // Three calls that must each do nothing: no game value, no game bits, and a mouse that shows
    // its own rate for the game mode. One check at the end is enough, since a change by any of
    // them would remain in the byte.
    ApplyGameModeRate(b, 0, 0x10, desc);
    ApplyGameModeRate(b, 1, 0x00, desc);
    desc.aShowUsbRateForPUBG[0] = 1;
    ApplyGameModeRate(b, 1, 0x10, desc);
    EXPECT_EQ(b[2], 0x8F);
}

TEST_F(GeneralTest, Variant4BlockAndLiftOffBlock) {
    in.msFw = 4;
    in.curDpiLevel = 1;
    mode().SetDpiLevelCount(6);
    mode().SetSeparateXY(1);
    for (size_t i = 0; i < 8; ++i) desc.aLedEffect[i].bPresent = true;
    LightEffect e;
    e.speed = 1;
    e.brightness = 2;
    // In this variant the number of colours comes from here and not from the mask. With 2, the
    // third colour is not written and byte 90 stays 0.
    e.value64 = 2;
    e.colours = {0x0000AA, 0x0000BB, 0x0000CC};
    mode().SetEffect(2, e);
    mode().SetCurEffect(2);
    mode().SetTripleIndex(1);
    mode().SetTriple(1, {9, 8, 0x00030201});
    device[100] = 0xEE;
    const auto b = Build();
    EXPECT_EQ(b[2], 0x83);
    EXPECT_EQ(b[3], 0x26);
    // The axes are kept apart instead of alternating: ten x codes fill bytes 5 to 14, from 1 for
    // 500 to 10 for 3500, and the y codes start at byte 25 with 10 for 3500.
    EXPECT_EQ(b[5], 1);
    EXPECT_EQ(b[14], 10);
    EXPECT_EQ(b[15], 0);
    EXPECT_EQ(b[25], 10);
    EXPECT_EQ(b[45], 0x01);
    EXPECT_EQ(b[75], 3);
    EXPECT_EQ(b[82], 0x21);
    EXPECT_EQ(b[83], 2);
    EXPECT_EQ(b[84], 0xAA);
    EXPECT_EQ(b[87], 0xBB);
    EXPECT_EQ(b[90], 0);
    // The device's 0xEE is cleared, whereas the shorter block of the other variants leaves bytes
    // no rule touches.
    EXPECT_EQ(b[100], 0);
    EXPECT_EQ(b[153], 1);
    EXPECT_EQ(b[154], 9);
    EXPECT_EQ(b[155], 1);
    EXPECT_EQ(b[157], 3);

    mode().SetLod(MouseMode::kLodCountAt, 4);
    mode().SetLodValue(0, 7);
    mode().SetLodValue(1, 99);
    // Height 7 becomes code 3 and 20 becomes 16, each 4 less. Height 99 is outside the range and
    // gives 1.
    const auto lod = BuildLiftOffBlock(std::as_const(profile).Ms().Mode(0), 2, desc);
    EXPECT_EQ(lod[0], 1);
    EXPECT_EQ(lod[1], 0x34);
    EXPECT_EQ(lod[2], 3);
    EXPECT_EQ(lod[3], 1);
    EXPECT_EQ(LiftOffCode(20, desc), 16);
}

// An encoded block would have 0x64 in byte 0, so a result equal to the zeroed device block shows
// that nothing was written for mode numbers 0 and 4.
TEST_F(GeneralTest, ModeNumbersOutsideOneToThreeChangeNothing) {
    EXPECT_EQ(Build(0), device);
    EXPECT_EQ(Build(4), device);
}

}  // namespace
