#pragma once
// Values of the simulator's settings ("--set key=value", "set key value") and commands, shared
// by the device models.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole text as a number in the base (0: decimal, or hexadecimal after "0x"), within
// [low, high]; none otherwise.
std::optional<long> ParseSimNumber(std::string_view text, int base, long low, long high);
// Exactly `digits` hexadecimal digits, no prefix.
std::optional<unsigned long> ParseSimHex(std::string_view text, size_t digits);

// The identity settings every model takes: "vid" and "pid" (4 hexadecimal digits) and
// "product". None when the key is another one; otherwise whether the value was taken (`error`
// says why not).
std::optional<bool> SetSimIdentity(std::string_view key, std::string_view value, uint16_t& vendorId,
                                   uint16_t& productId, std::string& product, std::string& error);
