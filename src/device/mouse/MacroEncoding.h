#pragma once
// Macros in the mouse's form: a 512-byte image (510 bytes are sent) with the event count,
// high byte first, in bytes 0 and 1 and 3-byte events from byte 2:
//   byte 0: bit 7 release, bits 4-6 type (1 button, 2 x move, 3 y move, 4 wheel, 5 key,
//           6 modifier), bits 0-3 delay bits 8-11;  byte 1: delay bits 0-7;  byte 2: value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class MacroRecord;

constexpr size_t kMacroImageSize = 512;
constexpr size_t kMacroImageSent = 510;
constexpr size_t kMacroImageEnd = 506;  // events fill bytes 2 to 505: 168 at most
using MacroImage = std::array<uint8_t, kMacroImageSize>;

// Ordinary macro -> image; returns the bytes written (2 + 3 x events). Bytes after them are
// left as they are.
size_t StMacro_To_HdMacro(const MacroRecord& macro, std::span<uint8_t, kMacroImageSize> out);

// Recoil macro -> image; returns the bytes written.
size_t StMacro_To_HdMacro_Bullet(const MacroRecord& macro, std::span<uint8_t, kMacroImageSize> out);
