/*
 * Turns key codes and media functions into the numbers the mouse expects, using tables fixed at
 * compile time. The key pairs are first listed one by one and then spread into a 256-entry array,
 * so a key lookup is a single array read. Media functions are looked up by scanning a short list
 * of pairs instead. Nothing here changes at run time, so both lookups can be called from several
 * threads without a lock.
 */
#include "device/mouse/VkToHid.h"

#include <array>
#include <utility>

namespace {

struct VkUsage {
    uint8_t vk;
    uint8_t usage;
};

// The 108 keys the mouse can send; everything on the US layout of a full keyboard.
constexpr auto kVkUsages = [] {
    std::array<VkUsage, 108> t{};
    size_t n = 0;
    // Appends one pair and moves n on. A write past the last slot is not allowed in a constant
    // expression, so one entry too many stops the build.
    auto add = [&](int vk, int usage) { t[n++] = {uint8_t(vk), uint8_t(usage)}; };
    // Letters run without gaps in both codes: i = 0 maps 0x41 to 0x04 and i = 25 maps 0x5A to
    // 0x1D.
    for (int i = 0; i < 26; ++i) add('A' + i, 0x04 + i);  // letters
    // HID places the digit 0 after 9, while the key codes place it before 1, so 0 needs its own
    // entry: '1' gives 0x1E, '9' gives 0x26 and '0' follows with 0x27.
    for (int i = 1; i <= 9; ++i) add('0' + i, 0x1D + i);  // 1 to 9
    add('0', 0x27);
    for (int i = 0; i < 12; ++i) add(0x70 + i, 0x3A + i);  // F1 to F12
    add(0x0D, 0x28);                                       // Enter
    add(0x1B, 0x29);                                       // Escape
    add(0x08, 0x2A);                                       // Backspace
    add(0x09, 0x2B);                                       // Tab
    add(0x20, 0x2C);                                       // Space
    add(0xBD, 0x2D);                                       // - _
    add(0xBB, 0x2E);                                       // = +
    add(0xDB, 0x2F);                                       // [ {
    add(0xDD, 0x30);                                       // ] }
    add(0xDC, 0x31);                                       // \ |
    add(0xBA, 0x33);                                       // ; :
    add(0xDE, 0x34);                                       // ' "
    add(0xC0, 0x35);                                       // ` ~
    add(0xBC, 0x36);                                       // , <
    add(0xBE, 0x37);                                       // . >
    add(0xBF, 0x38);                                       // / ?
    add(0x14, 0x39);                                       // Caps Lock
    add(0x2C, 0x46);                                       // Print Screen
    add(0x91, 0x47);                                       // Scroll Lock
    add(0x13, 0x48);                                       // Pause
    add(0x2D, 0x49);                                       // Insert
    add(0x24, 0x4A);                                       // Home
    add(0x21, 0x4B);                                       // Page Up
    add(0x2E, 0x4C);                                       // Delete
    add(0x23, 0x4D);                                       // End
    add(0x22, 0x4E);                                       // Page Down
    add(0x27, 0x4F);                                       // Right
    add(0x25, 0x50);                                       // Left
    add(0x28, 0x51);                                       // Down
    add(0x26, 0x52);                                       // Up
    add(0x90, 0x53);                                       // Num Lock
    add(0x6F, 0x54);                                       // keypad /
    add(0x6A, 0x55);                                       // keypad *
    add(0x6D, 0x56);                                       // keypad -
    add(0x6B, 0x57);                                       // keypad +
    // Same order as the digit row: 0x61 gives 0x59, 0x69 gives 0x61, and keypad 0 comes last with
    // 0x62.
    for (int i = 1; i <= 9; ++i) add(0x60 + i, 0x58 + i);  // keypad 1 to 9
    add(0x60, 0x62);                                       // keypad 0
    add(0xA2, 0xE0);                                       // left Ctrl
    add(0xA0, 0xE1);                                       // left Shift
    add(0xA4, 0xE2);                                       // left Alt
    add(0x5B, 0xE3);                                       // left Windows
    add(0xA3, 0xE4);                                       // right Ctrl
    add(0xA1, 0xE5);                                       // right Shift
    add(0xA5, 0xE6);                                       // right Alt
    add(0x5C, 0xE7);                                       // right Windows
    add(0x5D, 0x65);                                       // Application
    add(0xE2, 0x64);                                       // non-US backslash
    // Windows reports both Enter keys as 0x0D, which the main key already uses here, so keypad
    // Enter is reached through the separate code 0xFD.
    add(0xFD, 0x58);                                       // keypad Enter
    add(0x6E, 0x63);                                       // keypad decimal
    add(0xC1, 0x87);
    add(0xC2, 0x85);
    add(0xC3, 0x89);
    // Reaching a throw during constant evaluation is a compile error, so a list shorter than the
    // array cannot build. When adding or removing a key, change the array size with it.
    if (n != t.size()) throw "table size";
    return t;
}();

// Inverts the pair list into an array indexed by key code. Slots that no pair fills stay 0, which
// is the "no usage" answer.
constexpr auto kHidOfVk = [] {
    std::array<uint8_t, 256> map{};
    // If a key code were listed twice, the later pair would win.
    for (const VkUsage& p : kVkUsages) map[p.vk] = p.usage;
    return map;
}();

// Media function -> consumer usage -> mask bit.
constexpr std::pair<uint32_t, int> kConsumerBits[] = {
    {37, 0},  {36, 1},  {35, 2},  {34, 3},  {40, 4},  {38, 6},  {39, 7},  {33, 8},  {50, 9},
    {48, 12}, {49, 13}, {51, 16}, {52, 17}, {53, 18}, {54, 19}, {55, 20}, {56, 21}, {57, 22},
};

}  // namespace

uint8_t VkToHid(uint8_t vk) {
    // A uint8_t cannot exceed 255, so the index needs no range check.
    return kHidOfVk[vk];
}

// The optional is needed because 0 is a real bit: function 37 returns bit 0, while function 41 is
// not in the list and returns nothing.
std::optional<int> ConsumerMaskBit(uint32_t function) {
    for (const auto& [fn, bit] : kConsumerBits)
        if (fn == function) return bit;
    return std::nullopt;
}
