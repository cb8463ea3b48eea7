#pragma once
// The stored forms of a macro record. Files hold the record enciphered with TEA (32 rounds,
// every 8-byte block on its own, each block two little-endian 32-bit halves) under the macro
// key, a setting (cfg.ini OPT "MacroKey") whose default is the program's key. Two older forms
// are read as well: plain records (the magic in the first four bytes) and the legacy form, in
// which every byte is rotated right by two bits (its first four bytes read 0xBEFE2228).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "profile/MacroRecord.h"

using MacroKey = std::array<uint32_t, 4>;

void TeaEncipherBlock(uint32_t& v0, uint32_t& v1, const MacroKey& key);
void TeaDecipherBlock(uint32_t& v0, uint32_t& v1, const MacroKey& key);

// The bytes as stored: changed bits cleared, every block enciphered.
MacroRecord::Bytes EncipherMacro(const MacroRecord& record, const MacroKey& key);
MacroRecord DecipherMacro(std::span<const uint8_t, MacroRecord::kSize> stored, const MacroKey& key);

enum class MacroForm { Enciphered, Plain, Legacy };

struct StoredMacro {
    MacroRecord record;
    MacroForm form = MacroForm::Enciphered;
};

constexpr uint32_t kLegacyMacroMark = 0xBEFE2228;

// Reads the stored bytes by their form; the result is valid (magic right) or nothing. Plain
// records pass only when `acceptPlain` is set.
std::optional<StoredMacro> ReadStoredMacro(std::span<const uint8_t, MacroRecord::kSize> stored,
                                           const MacroKey& key, bool acceptPlain);
// Same for bytes of any length: anything but 1480 bytes gives nothing.
std::optional<StoredMacro> ReadStoredMacroBytes(std::span<const uint8_t> stored,
                                                const MacroKey& key, bool acceptPlain);

// The key the program uses when cfg.ini gives none.
MacroKey DefaultMacroKey();
// The key in force: gVar's MacroKey setting.
MacroKey CurrentMacroKey();
