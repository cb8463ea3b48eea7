#include "device/HidDrv.h"

#include "core/Log.h"

bool CHidDrv::RetryTransfer(HidHandle* handle, const std::function<bool(HidHandle&)>& attempt,
                            int* lastError) {
    if (lastError) *lastError = 0;
    if (!handle) return false;
    for (int i = 0; i < kTransferTries; ++i) {
        if (attempt(*handle)) {
            if (lastError) *lastError = 0;
            return true;
        }
        if (lastError) *lastError = handle->LastError();
        m_clock.SleepMs(kTransferPauseMs);
    }
    return false;
}

int CHidDrv::Start(DeviceEventSink /*owner*/) {
    if (!m_port || m_port->Empty()) {
        DebugLog("load dll failed.");
        return 0;
    }
    return 1;
}
