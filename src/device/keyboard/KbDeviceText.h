#pragma once
// The device text both keyboard transports look for: the "KB" vendor and product identifiers
// in upper-case hexadecimal.
#include <cstdio>
#include <string>

#include "core/GlobalVar.h"

inline std::string KeyboardDeviceText() {
    char text[40];
    std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", gVar.kb.nVID, gVar.kb.nPID);
    return text;
}
