#pragma once
// Lighting data of the keyboard: the profile part of the configuration block (effect
// selection and per-effect speed, brightness, direction and colour index), the colour table of
// the effects and the per-key colour groups (LED matrix transfers).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "config/KeyboardDesc.h"
#include "device/keyboard/KbSettings.h"

constexpr size_t kKbConfigBlockSize = 136;
constexpr size_t kKbProfilePartAt = 8;
constexpr size_t kKbProfilePartSize = 64;
constexpr size_t kKbColourTableEntry = 21;
constexpr size_t kKbLedPlane = 132;
constexpr size_t kKbLedGroupBytes = 3 * kKbLedPlane;          // 396
constexpr size_t kKbLedTransferBytes = 2 * kKbLedGroupBytes;  // 792

using KbConfigBlock = std::array<uint8_t, kKbConfigBlockSize>;

// Writes the profile part (block bytes 8 to 71); the other bytes keep their value.
void KbBuildProfilePart(std::span<uint8_t, kKbConfigBlockSize> block, ConstKbSettings kb,
                        const KeyboardDesc& desc);

// The colour table: 21 bytes per effect, colour j of effect i at i * 21 + j * 3, its red,
// green and blue bytes placed by RGBIndex.
std::vector<uint8_t> KbBuildColourTable(ConstKbSettings kb, const KeyboardDesc& desc);

struct KbLedTransfer {
    uint8_t address = 0;
    std::array<uint8_t, kKbLedTransferBytes> bytes{};
};

// The LED matrix transfers: every pair of key colour groups, or only the pair holding the
// custom group index when customPairOnly is set.
std::vector<KbLedTransfer> KbBuildLedTransfers(ConstKbSettings kb, const KeyboardDesc& desc,
                                               bool customPairOnly);

// True when the current effect (its low byte) is the key-group effect.
bool KbIsGroupEffect(ConstKbSettings kb, const KeyboardDesc& desc);
