/*
 * Translates a key assignment into the 32-bit code that the keyboard's matrix stores. KbKeyCode
 * chooses a translator by function class, and each one returns no value for a function it does not
 * know. That differs from code 0, which is a valid answer, for instance for a disabled key. Macro
 * assignments also need the macro list, from which only the loop mode is read.
 */
#include "device/keyboard/KbKeyCode.h"

#include "core/Log.h"
#include "device/mouse/VkToHid.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"
#include "profile/VirtualKeys.h"

namespace {

constexpr uint8_t kEnter = 13;

std::optional<uint32_t> MouseButtonCode(uint32_t id) {
    switch (id) {
        case fun::kClick:
            return 0x070000F0;
        case fun::kMiddle:
            return 0x070000F2;
        case fun::kMenu:
            return 0x070000F1;
        case fun::kForward:
            return 0x070000F3;
        case fun::kBack:
            return 0x070000F4;
        case fun::kTripleClick:
            return 0x130;
        default:
            return std::nullopt;
    }
}

// Expects a single modifier bit. Both Win bits give the same code, and a mix such as 0x03 falls
// through to 0.
uint32_t LoneModifierCode(uint8_t modifierBit) {
    switch (modifierBit) {
        case 0x01:
            return 0x060000E0;
        case 0x02:
            return 0x060000E1;
        case 0x04:
            return 0x060000E2;
        case 0x08:
        case 0x80:
            return 0x060000E3;
        case 0x10:
            return 0x060000E4;
        case 0x20:
            return 0x060000E5;
        case 0x40:
            return 0x060000E6;
        default:
            return 0;
    }
}

// Covers three cases in order: the FN key, a modifier on its own, and a key with optional
// modifiers. The first two must come before the table lookup, because they have no ordinary key to
// look up.
uint32_t ComboCode(const KeyInfo& key) {
    if (key.modifiers == 0 && key.key1 == vk::kFn) return kbcode::kFnKey;
    if (key.modifiers != 0 && key.key1 == 0) return LoneModifierCode(key.modifiers);
    uint32_t usage = VkToHid(key.key1);
    // Enter has two keys on a full keyboard: the main one and the keypad one.
    if (key.key1 == kEnter && key.MatrixInx == 81) usage = 0x28;
    if (key.key1 == kEnter && key.MatrixInx == 130) usage = 0x58;
    // Modifiers go in the second byte and the usage in the lowest: modifiers 0x01 with usage 0x06
    // give 0x0106.
    return (uint32_t(key.modifiers) << 8) | usage;
}

constexpr uint32_t kConsumerKey = 0x04000000;

// HID consumer-page usage of a media function.
std::optional<uint32_t> ConsumerUsage(uint32_t id) {
    switch (id) {
        case fun::kMediaSelect:
            return 0x183;
        case fun::kPlayPause:
            return 0xCD;
        case fun::kStop:
            return 0xB7;
        case fun::kPrevTrack:
            return 0xB6;
        case fun::kNextTrack:
            return 0xB5;
        case fun::kVolumeUp:
            return 0xE9;
        case fun::kVolumeDown:
            return 0xEA;
        case fun::kMute:
            return 0xE2;
        case fun::kMail:
            return 0x18A;
        case fun::kCalculator:
            return 0x192;
        case fun::kExplorer:
            return 0x194;
        case fun::kSearch:
            return 0x221;
        case fun::kBrowserHome:
            return 0x223;
        case fun::kBrowserBack:
            return 0x224;
        case fun::kBrowserForward:
            return 0x225;
        case fun::kBrowserStop:
            return 0x226;
        case fun::kBrowserRefresh:
            return 0x227;
        case fun::kBrowserFavourites:
            return 0x22A;
        default:
            return std::nullopt;
    }
}

std::optional<uint32_t> MediaCode(uint32_t id) {
    const auto usage = ConsumerUsage(id);
    if (!usage) return std::nullopt;
    // Volume up, usage 0xE9, becomes 0x040000E9.
    return kConsumerKey + *usage;
}

std::optional<uint32_t> MacroKeyCode(const KeyInfo& key, const MacroList* macros) {
    // A null list is treated like a list without the macro: the miss is logged and the key gets no
    // code.
    const MacroRecord* macro = macros ? macros->Find(key.MacroID) : nullptr;
    if (!macro) {
        DebugLog("keyinfo_to_hardware_code can't find macro id 0x%x", key.MacroID);
        return std::nullopt;
    }
    // The code carries only the macro marker and the loop-mode bits: mode 1 is kMacro with 0x500
    // added. No buffer number is included here. Modes other than 0 to 2 give the bare marker.
    switch (macro->LoopMode()) {
        case 0:
            return 0x10000100;
        case 1:
            return 0x10000500;
        case 2:
            return 0x10000400;
        default:
            return kbcode::kMacro;
    }
}

// Modifier keys keep their left or right side here, unlike in KbMacroKeyUsage, which folds both
// sides into one usage.
uint8_t FireTarget(uint8_t code) {
    switch (code) {
        case vk::kLWin:
            return 0xE3;
        case vk::kRWin:
            return 0xE7;
        case vk::kLShift:
            return 0xE1;
        case vk::kRShift:
            return 0xE5;
        case vk::kLControl:
            return 0xE0;
        case vk::kRControl:
            return 0xE4;
        case vk::kLMenu:
            return 0xE2;
        case vk::kRMenu:
            return 0xE6;
        default:
            break;
    }
    // Codes in the fire range are passed on unchanged and must not reach the key table, which
    // would treat them as virtual keys.
    if (code >= fun::kFireLeft && code <= fun::kFireTiltRight) return code;
    return VkToHid(code);
}

std::optional<uint32_t> SpecialCode(const KeyInfo& key) {
    switch (key.FunIndex()) {
        case fun::kTripleClick:
            return 0x130;
        case fun::kDisabled:
            // Returns a real code of 0, so the caller can tell a disabled key from one that cannot
            // be carried.
            return 0;
        case fun::kFire: {
            // The parameter holds three bytes, and the code stores them in another order with 0x20
            // at the bottom. With 0x03 in the lowest byte, 0x0A in the next and right Shift in the
            // third, the target is 0xE5 and the result is 0x030AE520.
            const uint32_t p = key.param;
            const uint32_t target = FireTarget(uint8_t(p >> 16));
            return ((p & 0xFF) << 24) | (((p >> 8) & 0xFF) << 16) | (target << 8) | 0x20;
        }
        case fun::kSnipe:
            return 0x8140;
        case fun::kRgbToggle:
            return 0x250;
        case fun::kDpiUp:
            return 0x2040;
        case fun::kDpiDown:
            return 0x4040;
        case fun::kDpiCycle:
            return 0x40;
        case fun::kModeSwitch:
            return 0x650;
        case fun::kNamed16:
            return 0x0B000300;
        case fun::kNamed17:
            return 0x12000300;
        case fun::kSpeedUp:
            return 0x0D000100;
        case fun::kSpeedDown:
            return 0x0D000200;
        case fun::kNamed20:
            return 0x0D000300;
        case fun::kBrightnessUp:
            return 0x0C000100;
        case fun::kBrightnessDown:
            return 0x0C000200;
        case fun::kNamed20b:
            return 0x0C000300;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<uint32_t> KbKeyCode(const KeyInfo& key, const MacroList* macros) {
    // Mouse and Special both accept the triple click and give the same code, 0x130, so it works
    // under either class.
    switch (FunClass(key.FunClass())) {
        case FunClass::Mouse:
            return MouseButtonCode(key.FunIndex());
        case FunClass::Combo:
            return ComboCode(key);
        case FunClass::Media:
        case FunClass::Media2:
            return MediaCode(key.FunIndex());
        case FunClass::Macro:
            return MacroKeyCode(key, macros);
        case FunClass::Special:
            return SpecialCode(key);
        case FunClass::Hardware:
            // The parameter already is the device code and is passed on without any check.
            return key.param;
        default:
            return std::nullopt;
    }
}

uint8_t KbMacroKeyUsage(uint8_t vkCode) {
    switch (vkCode) {
        case vk::kShift:
        case vk::kLShift:
        case vk::kRShift:
            return 0xE1;
        case vk::kControl:
        case vk::kLControl:
        case vk::kRControl:
            return 0xE0;
        case vk::kMenu:
        case vk::kLMenu:
        case vk::kRMenu:
            return 0xE2;
        case vk::kLWin:
        case vk::kRWin:
            return 0xE3;
        // The values 0xF0 to 0xF2 equal the low bytes that MouseButtonCode uses for click, menu
        // and middle, so they need no translation.
        case 240:
        case 241:
        case 242:
            return vkCode;
        default:
            return VkToHid(vkCode);
    }
}
