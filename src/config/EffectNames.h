#pragma once
// Names of the mouse's lighting effects, shared by the lighting page and vorlynctl.
#include <string>

// The catalogue id of the name of effect `effect` of the standard lighting page, with `count`
// effects in the table; `tailVariant`: the firmware of the tail effects (protocol variant 3).
// Empty for an effect without a name.
std::string StandardEffectTextId(int effect, int count, bool tailVariant);
