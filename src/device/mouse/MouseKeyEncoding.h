#pragma once
// Button assignments in the mouse's form: each KeyInfo becomes a 32-bit device code (low byte
// the function type, higher bytes its parameters) and the twenty codes of a mode form its key
// matrix, stored little-endian, entry i for matrix position i + 1.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "profile/KeyInfo.h"
#include "profile/ProfileRecord.h"

class MacroList;

constexpr size_t kMatrixEntries = 20;
constexpr uint32_t kUnusedKeyCode = 0x150;
using KeyMatrix = std::array<uint32_t, kMatrixEntries>;
using KeySetKeys = std::array<KeyInfo, profile_layout::kKeysPerSet>;

// What the encoder looks up besides the assignment itself.
struct KeyEncodeContext {
    const MacroList* macros = nullptr;   // ordinary macros (class 5)
    const MacroList* bullets = nullptr;  // recoil macros (class 12)
    uint32_t sensorId = 0;               // the current sensor (sniper DPI codes)
};

// The device code of one assignment, none when the mouse cannot carry it.
std::optional<uint32_t> keyinfo_to_hardware_code(const KeyInfo& key, const KeyEncodeContext& ctx);

// The key matrix of a key set: 0x150 everywhere, then the code of every assigned button i at
// the matrix position positions[i] (1 to 20). An assignment the mouse cannot carry is reported
// ("Invalid key ...") and leaves its entry. Entries of type 0x60 (recoil macros and fire keys)
// are then numbered 1, 2, ... in matrix order in their low four bits.
KeyMatrix BuildKeyMatrix(const KeySetKeys& keys, std::span<const int32_t, 21> positions,
                         const KeyEncodeContext& ctx);

// Key set `set` (0 to 4, -1 the mode's current one) of mode `mode` (0 to 2, -1 nMode); none for
// any other value.
std::optional<std::span<uint8_t, profile_layout::kKeySetSize>> GetKeySet(ProfileRecord& profile,
                                                                         int mode, int set);
std::optional<std::span<const uint8_t, profile_layout::kKeySetSize>> GetKeySet(
    const ProfileRecord& profile, int mode, int set);
// The 21 assignments of that key set.
std::optional<KeySetKeys> ReadKeySet(const ProfileRecord& profile, int mode, int set);
