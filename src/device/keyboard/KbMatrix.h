#pragma once
// The key matrix the keyboard receives: 256 codes (positions 0 to 131 the keys, 132 to 179 the
// FN single-key table, 180 to 227 the FN combination table, the rest 0) and the images of the
// macros the keys use, built from the keyboard settings record.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "config/KeyboardDesc.h"
#include "device/keyboard/KbMacroImage.h"
#include "device/keyboard/KbSettings.h"

class MacroList;

constexpr size_t kKbMatrixCodes = 256;
constexpr size_t kKbFnSingleAt = 132;
constexpr size_t kKbFnComboAt = 180;
constexpr size_t kKbFnCount = 48;
constexpr size_t kKbMatrixBytes = kKbMatrixCodes * 4;  // 1024
// Macro buffers the keyboard offers; further macros are left out.
constexpr size_t kKbMacroBuffers = 10;

using KbCodeMatrix = std::array<uint32_t, kKbMatrixCodes>;

struct KbMatrixResult {
    KbCodeMatrix codes{};
    std::vector<KbMacroImage> macros;  // image i is macro buffer i + 1
};

// Builds the matrix, the FN tables and the macro images. Buffer numbers are given to macros
// for this build only; the macro records are not changed.
KbMatrixResult KbFillMatrix(ConstKbSettings kb, const KeyboardDesc& desc, const MacroList* macros);

// Codes to the 1024 bytes of a SetKeyMatrix block (each code most significant byte first),
// and back.
std::array<uint8_t, kKbMatrixBytes> KbMatrixToBytes(const KbCodeMatrix& codes);
KbCodeMatrix KbMatrixFromBytes(std::span<const uint8_t, kKbMatrixBytes> bytes);
