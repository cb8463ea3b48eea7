// The mouse lighting effect table: built-in variants per device type and the "LedOpt%d" lines.
#include "config/MouseDesc.h"

namespace {

using Opts = std::array<int32_t, 5>;
using Colours = std::array<Colour, 10>;

constexpr Colours kRgbColours{MakeColour(255, 0, 0),   MakeColour(0, 0, 255),
                              MakeColour(0, 255, 0),   MakeColour(128, 0, 255),
                              MakeColour(250, 198, 3), MakeColour(250, 3, 106),
                              MakeColour(250, 0, 250), MakeColour(255, 255, 255),
                              MakeColour(0, 250, 250), MakeColour(0, 128, 250)};

// Eight colours are used; the last two places are zero.
constexpr Colours kBasicColours{MakeColour(255, 0, 0),
                                MakeColour(0, 255, 0),
                                MakeColour(0, 0, 255),
                                MakeColour(0, 255, 255),
                                MakeColour(255, 255, 0),
                                MakeColour(255, 0, 255),
                                MakeColour(255, 255, 255),
                                MakeColour(255, 128, 0),
                                0,
                                0};

// Options of effects 1 to 10 of the full RGB variants.
constexpr Opts kRgbOptions[10] = {
    {1, 0, 1, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 7}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0},
    {0, 0, 0, 0, 8}, {0, 0, 0, 0, 2}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};

// Fills the table from the front, giving each effect the same colours; the places after the last
// option set stay without bPresent. There is no bounds check, so a caller may pass at most
// kLedEffects sets.
std::array<LedEffect, kLedEffects> Make(std::initializer_list<Opts> options,
                                        const Colours& colours) {
    std::array<LedEffect, kLedEffects> table{};
    size_t i = 0;
    for (const Opts& opt : options) {
        table[i].bPresent = true;
        table[i].aOpt = opt;
        table[i].aClr = colours;
        ++i;
    }
    return table;
}

}  // namespace

std::array<LedEffect, kLedEffects> BuiltInLedEffects(int32_t msFw, int32_t showReaction) {
    // The masks below work on the bit pattern, so a negative value is handled as a large unsigned
    // one.
    const uint32_t fw = uint32_t(msFw);
    const uint32_t low = fw & 0x0F;
    const auto& o = kRgbOptions;
    // Applies only below 0x100: 0x12 matches through its low digit 2, but 0x302 does not and falls
    // through to the 0x300 test.
    if ((low == 2 || low == 4) && (fw & ~0xFFu) == 0) {
        return Make({o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], {0, 0, 0, 0, 0}},
                    kRgbColours);
    }
    // The higher bits are not looked at here, so 0x303 takes this branch; moving the 0x300 test
    // ahead would change its table.
    if (low == 3) {
        Colours colours = kRgbColours;
        // This variant has the first eight colours only, so the copy is changed and not the shared
        // constant.
        colours[8] = colours[9] = 0;
        auto table = Make({o[0],
                           o[1],
                           o[2],
                           o[3],
                           o[4],
                           o[5],
                           o[6],
                           o[7],
                           o[8],
                           o[9],
                           {1, 0, 0, 0, 0},
                           {0, 0, 0, 0, 0}},
                          colours);
        // Index 9 is the tenth effect; its options change from {1, 0, 0, 0, 0} to {1, 0, 0, 1, 7}
        // only for a showReaction of exactly 2.
        if (showReaction == 2) table[9].aOpt = {1, 0, 0, 1, 7};
        return table;
    }
    if ((fw & ~0xFFu) == 0x300)
        return Make(
            {{0, 1, 0, 1, 1}, {1, 0, 0, 0, 7}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
            kBasicColours);
    // All remaining values end here, for example 1 or 0x102, with four effects.
    return Make({{0, 1, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
                kBasicColours);
}
