/*
 * Defines points, rectangles stored as four edges, and colours packed into 32 bits. Points and
 * rectangles compare equal when all their fields do.
 */
#pragma once
#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Colours are 0x00BBGGRR: red in the low byte.
using Colour = uint32_t;
// The masks keep a large component out of its neighbour: 256 becomes 0. Red 255, green 128, blue 0
// give 0x000080FF.
constexpr Colour MakeColour(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
