#pragma once
// The pad's one feature report (id 0x30, 27 bytes): the id, then the 26-byte general block.
//
//  0,1 access code (read only, written back as read)   2 effect number (0 off, else effect + 1)
//  3 speed (bits 0-3) and brightness code (bits 4-7)   4 colour count (effect number 4) or the
//  direction flag 0x80 (effect numbers 1 and 3)   5..25 up to seven colours, red, green, blue

#include <array>
#include <cstdint>
#include <span>

#include "profile/ProfileRecord.h"

constexpr uint8_t kPadReportId = 0x30;
constexpr size_t kPadReportSize = 27;
constexpr size_t kPadBlockSize = 26;
constexpr int32_t kPadEffectOff = 10;
constexpr size_t kPadColours = 7;

using PadBlock = std::array<uint8_t, kPadBlockSize>;

// Entry offsets of the pad settings record used by the report.
namespace pad_entry {
constexpr size_t kSpeedAt = 0;
constexpr size_t kBrightnessAt = 4;
constexpr size_t kDirectionAt = 8;
constexpr size_t kColoursAt = 16;
constexpr size_t kMaskAt = 44;
}  // namespace pad_entry

// Brightness code of a brightness value: 0x20 -> 1, 0x50 -> 2, 0x70 -> 3, any other -> 4.
uint8_t PadBrightnessCode(uint32_t brightness);

// Fills bytes 2 to 25 of the block from the current effect of the pad settings; bytes 0 and 1
// (the access code) keep their value. An effect outside 0 to 10 is sent as off.
void BuildPadBlock(std::span<uint8_t, kPadBlockSize> block, ConstPadSettings pad);
