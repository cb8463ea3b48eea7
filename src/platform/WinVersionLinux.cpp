/*
 * Reports the code for no Windows version on this platform.
 */
#include "platform/WinVersion.h"

namespace platform {
int GetWinVersion() {
    return 0;
}
}  // namespace platform
