#pragma once
// JSON output (nlohmann-json): objects keep their keys in the order they were added, output is
// pretty-printed with two-space indents, and text that is not valid UTF-8 is replaced rather
// than refused.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Geometry.h"

using Json = nlohmann::ordered_json;

// A colour stored as 0x00BBGGRR, as "#RRGGBB".
std::string ColourText(uint32_t colour);
// "#RRGGBB" (or "RRGGBB") as 0x00BBGGRR; false when the text is not a colour.
bool ParseColourText(const std::string& text, uint32_t& colour);
Json PointJson(const Point& p);
Json RectJson(const Rect& r);
template <typename List>
Json NumbersJson(const List& list) {
    Json a = Json::array();
    for (auto v : list) a.push_back(int64_t(v));
    return a;
}
template <typename List>
Json ColoursJson(const List& list) {
    Json a = Json::array();
    for (auto v : list) a.push_back(ColourText(uint32_t(v)));
    return a;
}

// The document as printed: two-space indents and a final newline.
std::string JsonText(const Json& j);
void PrintJson(const Json& j);
