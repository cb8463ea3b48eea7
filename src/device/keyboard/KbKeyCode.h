#pragma once
// Device codes of keyboard key assignments (family A key matrix), most significant byte first
// on the wire. An assignment the keyboard cannot carry has no code.

#include <cstdint>
#include <optional>

#include "profile/KeyInfo.h"

class MacroList;

// The 32-bit code of an assignment; none when the keyboard cannot carry it (or its macro is
// missing from the list). `macros` may be null (then every macro is missing).
std::optional<uint32_t> KbKeyCode(const KeyInfo& key, const MacroList* macros);

// The HID usage a macro event or rapid-fire target sends for a virtual-key code: the modifier
// keys map to their left-hand usages, mouse-button codes 240 to 242 are kept, other keys go
// through the virtual-key table (0 when there is none).
uint8_t KbMacroKeyUsage(uint8_t vkCode);

// Codes the key matrix carries besides the key assignments.
namespace kbcode {
constexpr uint32_t kFnLayer = 0x02000000;    // | FN position: the key uses the FN tables
constexpr uint32_t kKeySwitch = 0x04003000;  // + virtual-key code: key-switch code
constexpr uint32_t kFnKey = 0x20000000;
constexpr uint32_t kMacro = 0x10000000;  // | loop-mode bits | buffer number - 1
}  // namespace kbcode
