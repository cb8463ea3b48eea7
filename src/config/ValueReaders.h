#pragma once
// Value readers shared by every cfg.ini section: points, rectangles, colours and number lists.
// Numbers are parsed one comma-separated token at a time; a token that is not entirely a
// number ends the parsing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/IniFile.h"
#include "core/Geometry.h"

// Up to maxCount numbers of the list in base 10 or 16.
std::vector<int32_t> SplitNumbers(std::string_view text, int base, size_t maxCount);

// The default, or the two numbers of the key; "Wrong POINT num" when a present, non-empty value
// does not give exactly two.
Point ReadPoint(const IniFile& ini, std::string_view section, std::string_view key, Point def);
// The four numbers of the key; nothing when it is missing or empty, and nothing after showing
// "Wrong rect num" when it does not give four.
std::optional<Rect> ReadRect(const IniFile& ini, std::string_view section, std::string_view key);
// Red, green, blue (each modulo 256, missing components 0); the default when missing or empty.
Colour ReadColour(const IniFile& ini, std::string_view section, std::string_view key, Colour def);
// Fills bytes from a list, keeping the low 8 bits of each number; returns how many were parsed.
// Bytes past the parsed ones keep their value.
size_t ReadByteList(const IniFile& ini, std::string_view section, std::string_view key, int base,
                    uint8_t* out, size_t count);
