/*
 * Gives the key-switch keys of this family their codes, or restores them, by reading the matrix,
 * patching four bytes per key and writing it back only when something changed.
 */
#include "device/keyboard/DevTov.h"

#include <algorithm>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/mouse/VkToHid.h"

int CDevTov::UpdateMatrix(int flag) {
    CDrvTov* drv = Tov();
    TovMatrix matrix{};
    if (!drv || !drv->GetMatrix(matrix)) {
        DebugLog("UpdateMatrix GetCommand Err.");
        return 0;
    }
    bool changed = false;
    for (size_t i = 0; i < gVar.ms.aKeySwVk.size(); ++i) {
        const uint8_t c = gVar.ms.aKeySwVk[i];
        const size_t p = gVar.ms.aKeySwVkMatrix[i];
        // Skips empty slots and positions outside the matrix, which would otherwise be written
        // past its end.
        if (c == 0 || p >= tov::kMatrixCodes) continue;
        // For virtual key 0x41, flag 1 stores 01 00 30 41; otherwise the plain key code goes into
        // the third byte.
        const std::array<uint8_t, 4> wanted =
            flag == 1 ? std::array<uint8_t, 4>{0x01, 0x00, 0x30, c}
                      : std::array<uint8_t, 4>{0x00, 0x00, VkToHid(c), 0x00};
        auto at = matrix.begin() + 4 * p;
        if (!std::equal(wanted.begin(), wanted.end(), at)) {
            std::copy(wanted.begin(), wanted.end(), at);
            changed = true;
        }
    }
    if (!changed) return 1;
    DebugLog("UpdateMatrix SendCommand.");
    drv->GetClock().SleepMs(15);
    if (!drv->SetMatrix(matrix)) {
        DebugLog("UpdateMatrix SendCommand Err.");
        return 0;
    }
    return 1;
}
