/*
 * Turns setting text into checked values: both parsers answer bad text with an empty optional
 * instead of an exception, and SetSimIdentity relies on the fixed-width hex parser for its two
 * ids.
 */
#include "device/sim/SimSettings.h"

#include <cctype>
#include <stdexcept>

std::optional<long> ParseSimNumber(std::string_view text, int base, long low, long high) {
    // std::stol would skip leading blanks, so they are refused first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    try {
        size_t used = 0;
        const std::string s(text);
        const long v = std::stol(s, &used, base);
        // A partial parse is refused: "12a" in base 10 stops with used at 2 of 3 characters.
        if (used != s.size() || v < low || v > high) return std::nullopt;
        return v;
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

std::optional<unsigned long> ParseSimHex(std::string_view text, size_t digits) {
    if (text.size() != digits) return std::nullopt;
    unsigned long v = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return v;
}

std::optional<bool> SetSimIdentity(std::string_view key, std::string_view value, uint16_t& vendorId,
                                   uint16_t& productId, std::string& product, std::string& error) {
    if (key == "vid" || key == "pid") {
        // Four digits reach at most 0xFFFF, so the narrowing to uint16_t below loses nothing; on
        // bad text both ids stay as they were.
        const auto v = ParseSimHex(value, 4);
        if (!v) {
            error = std::string(key) + ": expected 4 hex digits";
            return false;
        }
        (key == "vid" ? vendorId : productId) = uint16_t(*v);
        return true;
    }
    if (key == "product") {
        product = std::string(value);
        return true;
    }
    return std::nullopt;
}
