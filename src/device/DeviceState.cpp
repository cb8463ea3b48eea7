/*
 * Holds the mouse's last reported state; -1 marks unknown because level 0 is valid.
 */
#include "device/DeviceState.h"

int32_t g_nCurMode = 0;
std::array<int32_t, 3> g_nCurDpiLevel{-1, -1, -1};
std::array<int32_t, 3> g_nCurLODLevel{-1, -1, -1};

void ResetDeviceState() {
    g_nCurMode = 0;
    g_nCurDpiLevel = {-1, -1, -1};
    g_nCurLODLevel = {-1, -1, -1};
}
