/*
 * Translates key codes between the stored form and the one shown for a keyboard layout, and builds
 * readable names for keys and combinations. A name is made in two steps: DisplayKey maps the
 * stored code through the table of the layout, then KeyNameOfShown names the result. RecordKey
 * searches the same tables the other way for keys that are to be stored. The overloads without a
 * layout argument read gVar.nKbType at each call, so their results change with that setting.
 */
#include "profile/KeyNames.h"

#include <span>
#include <utility>

#include "core/GlobalVar.h"
#include "profile/VirtualKeys.h"
#include "text/Catalogue.h"

namespace {

using KeyPair = std::pair<uint8_t, uint8_t>;  // stored code, shown code

// The shown codes here are the stored codes in another order, so each shown code leads back to
// exactly one stored code. An added pair has to keep that, or RecordKey cannot undo DisplayKey.
constexpr KeyPair kLayout1[] = {{89, 90},   {90, 89},   {186, 192}, {187, 221}, {189, 219},
                                {191, 189}, {192, 220}, {219, 186}, {220, 191}, {221, 187}};
constexpr KeyPair kLayout2[] = {{65, 81},   {81, 65},   {87, 90},   {90, 87},   {77, 188},
                                {186, 77},  {188, 190}, {189, 219}, {190, 191}, {191, 223},
                                {192, 222}, {219, 221}, {221, 186}, {222, 192}};
// The pairs of kLayout1 without the exchange of 89 and 90.
constexpr KeyPair kLayout3[] = {{186, 192}, {187, 221}, {189, 219}, {191, 189},
                                {192, 220}, {219, 186}, {220, 191}, {221, 187}};

std::span<const KeyPair> LayoutPairs(int32_t kbType) {
    switch (kbType) {
        case 1:
            return kLayout1;
        case 2:
            return kLayout2;
        case 3:
            return kLayout3;
        default:
            return {};
    }
}

struct KeyText {
    uint8_t from;
    uint8_t to;
    const char* text;  // a range from..to of digits or function keys is numbered
};

constexpr KeyText kFixedNames[] = {
    {8, 8, "Backspace"},       {9, 9, "Tab"},           {12, 12, "Clr"},
    {13, 13, "Enter"},         {43, 43, "Enter"},       {16, 16, "Shift"},
    {17, 17, "Ctrl"},          {18, 18, "Alt"},         {19, 19, "Pause"},
    {20, 20, "CapsLock"},      {27, 27, "Esc"},         {32, 32, "Space"},
    {33, 33, "PageUp"},        {34, 34, "PageDown"},    {35, 35, "End"},
    {36, 36, "Home"},          {37, 37, "Left"},        {38, 38, "Up"},
    {39, 39, "Right"},         {40, 40, "Down"},        {41, 41, "Select"},
    {42, 42, "Print"},         {44, 44, "PrintScreen"}, {45, 45, "Insert"},
    {46, 46, "Delete"},        {47, 47, "Help"},        {91, 91, "L_Win"},
    {92, 92, "R_Win"},         {93, 93, "App"},         {106, 106, "Num *"},
    {107, 107, "Num +"},       {108, 108, "\\"},        {109, 109, "Num -"},
    {110, 110, "Num ."},       {111, 111, "Num /"},     {144, 144, "NumLock"},
    {145, 145, "Scroll Lock"}, {160, 160, "L_Shift"},   {161, 161, "R_Shift"},
    {162, 162, "L_Ctrl"},      {163, 163, "R_Ctrl"},    {164, 164, "L_Alt"},
    {165, 165, "R_Alt"},
};

// Codes 240 to 244 stand for mouse buttons.
constexpr const char* kMouseButtonTextIds[] = {"tc_click", "tc_menu", "tc_middle", "tc_forward",
                                               "tc_back"};

// Expects a code that is already translated. Digits, number pad and function keys are computed: 96
// gives "Num 0", 112 gives "F1" and 123 gives "F12". Codes found neither there nor in the fixed
// table go to VirtualKeyChar.
std::string KeyNameOfShown(uint8_t code) {
    if (code >= 48 && code <= 57) return std::string(1, char(code));
    if (code >= 96 && code <= 105) return "Num " + std::to_string(code - 96);
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    if (code >= 240 && code <= 244) return Tc(kMouseButtonTextIds[code - 240]);
    if (code == 255) return {};
    for (const KeyText& k : kFixedNames)
        if (k.from == code) return k.text;
    return VirtualKeyChar(code);
}

}  // namespace

// The table is applied once, not followed as a chain: with layout 1, 189 becomes 219 and stops
// there, although 219 has an entry of its own. Codes without an entry pass unchanged.
uint8_t DisplayKey(uint8_t vk, int32_t kbType) {
    for (const auto& [stored, shown] : LayoutPairs(kbType))
        if (stored == vk) return shown;
    return vk;
}

uint8_t RecordKey(uint8_t vk, int32_t kbType) {
    for (const auto& [stored, shown] : LayoutPairs(kbType))
        if (shown == vk) return stored;
    return vk;
}

uint8_t RecordKey(uint8_t vk) {
    return RecordKey(vk, gVar.nKbType);
}

std::string KeyName(uint8_t vk, int32_t kbType) {
    return KeyNameOfShown(DisplayKey(vk, kbType));
}

std::string KeyName(uint8_t vk) {
    return KeyName(vk, gVar.nKbType);
}

// Each mask covers the left and right bit of one modifier, so holding both sides still adds one
// word. Key code 0 means an unused slot and is skipped. Modifiers 0x21 with key 112 give "Ctrl +
// Shift + F1"; nothing set gives an empty string.
std::string ComboName(uint8_t modifiers, uint8_t key1, uint8_t key2, int32_t kbType) {
    std::string text;
    auto append = [&text](const std::string& part) {
        if (!text.empty()) text += " + ";
        text += part;
    };
    if (modifiers & 0x11) append("Ctrl");
    if (modifiers & 0x44) append("Alt");
    if (modifiers & 0x22) append("Shift");
    if (modifiers & 0x88) append("Win");
    if (key1 != 0) append(KeyName(key1, kbType));
    if (key2 != 0) append(KeyName(key2, kbType));
    return text;
}

std::string ComboName(uint8_t modifiers, uint8_t key1, uint8_t key2) {
    return ComboName(modifiers, key1, key2, gVar.nKbType);
}

uint8_t PrimaryKey(const KeyInfo& key) {
    if (key.FunClass() != 2) return 0;
    // An ordinary key counts only when no modifier is set; otherwise the modifier stands for the
    // assignment and key1 is ignored.
    if (key.modifiers == 0 && key.key1 != 0) return key.key1;
    constexpr std::pair<uint8_t, uint8_t> kModifierKeys[] = {
        {0x01, vk::kLControl}, {0x10, vk::kRControl}, {0x02, vk::kLShift}, {0x20, vk::kRShift},
        {0x04, vk::kLMenu},    {0x40, vk::kRMenu},    {0x08, vk::kLWin},   {0x80, vk::kRWin}};
    // Table order decides between several modifiers: 0x12 gives the right Ctrl key, because bit
    // 0x10 is tested before 0x02.
    for (const auto& [bit, code] : kModifierKeys)
        if (key.modifiers & bit) return code;
    return 0;
}
