#pragma once
// The JSON of a profile as "profile show" prints it (keys documented in docs/cli.md).
#include "Json.h"
#include "profile/ProfileRecord.h"

Json ProfileJson(const ProfileRecord& p);
// One mode block: the object of mouse.modes[N].
Json ModeJson(const ConstMouseMode& m);
// One button assignment as in mouse.modes[N].keySets.sets[S][B].
Json KeyJson(const KeyInfo& k);
// The rate in Hz of a report rate code (0x125, 0x250, 0x500, 0x1000); 0 for other codes.
int RateHz(int32_t code);
