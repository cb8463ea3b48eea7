#include "device/HidDrv.h"

#include "core/Log.h"

int CHidDrv::Start(DeviceEventSink /*owner*/) {
    if (!m_port || m_port->Empty()) {
        DebugLog("load dll failed.");
        return 0;
    }
    return 1;
}
