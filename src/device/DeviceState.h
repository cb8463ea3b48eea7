#pragma once
// What the mouse last reported: its current mode and, per mode, its current DPI and lift-off
// level. Written when a discovery is adopted (CHidDrv::Adopt) and by the device-event handling,
// both on the user-interface thread in the program; read by the pages and the apply encoders.

#include <array>
#include <cstdint>

// Mode last reported by the mouse, 1 to 3 (0 or 0xFF when unknown).
extern int32_t g_nCurMode;
// 0-based DPI level last reported for modes 1 to 3 (index 0 to 2), -1 when unknown.
extern std::array<int32_t, 3> g_nCurDpiLevel;
// 0-based lift-off level last reported for modes 1 to 3, -1 when unknown.
extern std::array<int32_t, 3> g_nCurLODLevel;

// Back to "nothing reported" (tests, and a new discovery run).
void ResetDeviceState();
