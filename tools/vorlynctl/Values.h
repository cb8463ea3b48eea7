#pragma once
// Reading numbers typed by a person and describing the values the product data allows.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A whole decimal number (an optional sign, digits, nothing else).
std::optional<int64_t> ParseWhole(const std::string& text);
// A length in millimetres with at most one decimal ("1.2", "2"), in tenths of a millimetre.
std::optional<int64_t> ParseTenths(const std::string& text);
// "1.2" for 12 tenths.
std::string TenthsText(int64_t tenths);

// The allowed values in words, runs with a common step shortened: "100 to 16000 in steps of
// 100, 17000 to 26000 in steps of 1000"; "125, 250, 500, 1000".
std::string DescribeValues(std::span<const int64_t> values);
std::string DescribeValues(std::span<const uint32_t> values);
