#pragma once
// vorlynctl apply: what the mouse's, the keyboard's and the pad's Apply share.
#include <cstdint>
#include <optional>
#include <string>

#include "Commands.h"

struct ApplyArgs {
    std::string device = "mouse";  // --device mouse|keyboard|pad
    std::string profile;           // --profile NAME; empty: the current profile
    std::string flags;             // --flags HEX; empty: the family's full Apply
    bool reset = false;            // --reset
    bool log = false;              // --log
};

// HEX (1 to FFFF) as apply flags with the progress-window flag; nothing when it is not.
std::optional<uint32_t> ParseApplyFlags(const std::string& text);

// The keyboard's and the pad's Apply.
int ApplyKeyboardOrPad(const CommandLine& cl, const ApplyArgs& args);
