#pragma once
// The character of a virtual-key code on the US keyboard layout: letters give their upper-case
// letter, digits and the OEM punctuation keys their unshifted character; other keys none.
#include <cstdint>
#include <string>

// Windows virtual-key codes used by name.
namespace vk {
constexpr uint8_t kShift = 16;
constexpr uint8_t kControl = 17;
constexpr uint8_t kMenu = 18;
constexpr uint8_t kLWin = 91;
constexpr uint8_t kRWin = 92;
constexpr uint8_t kLShift = 160;
constexpr uint8_t kRShift = 161;
constexpr uint8_t kLControl = 162;
constexpr uint8_t kRControl = 163;
constexpr uint8_t kLMenu = 164;
constexpr uint8_t kRMenu = 165;
constexpr uint8_t kFn = 250;  // the "Fn" key of keyboard tables
}  // namespace vk

// The character as UTF-8 (one ASCII character), or empty when the key has none.
std::string VirtualKeyChar(uint8_t code);
