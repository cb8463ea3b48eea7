/*
 * Maps an effect number to its text id, with the table length and firmware variant settling the
 * exceptions.
 */
#include "config/EffectNames.h"

std::string StandardEffectTextId(int effect, int count, bool tailVariant) {
    // Tested first, so the last effect overrides its number: effect 6 of 7 gives "tc_ms_led10",
    // not "tc_ms_led7".
    if (effect == count - 1) return "tc_ms_led10";
    if (effect >= 0 && effect <= 6) return "tc_ms_led" + std::to_string(effect + 1);
    switch (effect) {
        case 7:
            return tailVariant ? "tc_ms3_led8" : "tc_ms_led8";
        case 8:
            return "tc_ms_led9";
        case 9:
            return "tc_ms2_led13";
        case 10:
            return tailVariant ? "tc_ms_led11" : "tc_ms_led10";
        case 11:
            return tailVariant ? "tc_ms_led10" : std::string();
        default:
            return {};
    }
}
