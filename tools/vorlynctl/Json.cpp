/*
 * Converts colours, points and rectangles to and from the forms used in the JSON output, and
 * prints the finished document. The two colour functions mirror each other, swapping the byte
 * order between number and text.
 */
#include "Json.h"

#include <cctype>

std::string ColourText(uint32_t colour) {
    // A profile holds hundreds of colours: formatted by hand, not through printf.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#000000";
    for (int i = 0; i < 3; ++i) {
        // Red is the lowest byte but comes first in the text: 0x000080FF yields FF, 80, 00, so
        // "#FF8000".
        const uint32_t byte = (colour >> (8 * i)) & 0xFF;
        text[size_t(1 + 2 * i)] = kDigits[byte >> 4];
        text[size_t(2 + 2 * i)] = kDigits[byte & 0xF];
    }
    return text;
}

bool ParseColourText(const std::string& text, uint32_t& colour) {
    const std::string hex = text.starts_with("#") ? text.substr(1) : text;
    if (hex.size() != 6) return false;
    // stoul alone would also take blanks, a sign or "0x"; a refused text leaves colour untouched.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const uint32_t rgb = uint32_t(std::stoul(hex, nullptr, 16));
    colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    return true;
}

Json PointJson(const Point& p) {
    return Json::array({p.x, p.y});
}

Json RectJson(const Rect& r) {
    return Json::array({r.left, r.top, r.right, r.bottom});
}

std::string JsonText(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void PrintJson(const Json& j) {
    std::fputs(JsonText(j).c_str(), stdout);
}
