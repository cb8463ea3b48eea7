/*
 * Turns colours, points and rectangles into Json values or text and prints whole documents.
 * Colours swap byte order on the way, as red is the lowest byte in storage but comes first in
 * text.
 */
#include "Json.h"

#include <cctype>

std::string ColourText(uint32_t colour) {
    // Exactly "#RRGGBB" and the terminating zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return buf;
}

bool ParseColourText(const std::string& text, uint32_t& colour) {
    const std::string hex = text.starts_with("#") ? text.substr(1) : text;
    if (hex.size() != 6) return false;
    // Checked before std::stoul, which would accept a sign or blanks and throw on text without
    // digits. On failure colour stays untouched.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const uint32_t rgb = uint32_t(std::stoul(hex, nullptr, 16));
    // Swaps red and blue, green stays: "#FF8000" gives 0x000080FF.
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
