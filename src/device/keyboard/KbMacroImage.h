#pragma once
// The keyboard's 128-byte macro image: a 16-bit repeat count (most significant byte first),
// then the events, two bytes each ([release flag | delay][usage]) or six bytes for delays above
// 127 ms ([release flag | delay mod 100][usage][0][3][delay / 100, two bytes]).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "profile/MacroRecord.h"

constexpr size_t kKbMacroImageSize = 128;
using KbMacroImage = std::array<uint8_t, kKbMacroImageSize>;

// Encodes the macro into out (all 128 bytes written); returns the bytes used.
size_t KbEncodeMacro(const MacroRecord& macro, std::span<uint8_t, kKbMacroImageSize> out);
