#pragma once
// A mouse transport wired to an in-process simulated mouse and a manual clock, with the
// global configuration of a sane product (sensor 0x3050, access code 11 22 33 44, three
// modes). Each test changes one field of the device or of the configuration.

#include <memory>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/Clock.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"

namespace test {

inline void SaneMouseConfiguration(int32_t msFw = 0x10) {
    gVar = GlobalVar{};
    gVar.nMsFw = msFw;
    gVar.ms.nVID = 0x258A;
    gVar.ms.nPID = 0x1007;
    gVar.ms.bHasPsd = true;
    gVar.ms.aPsd = {0x11, 0x22, 0x33, 0x44};
    gVar.ms.nShowLOD = 1;
    SensorCfg& s = gVar.sensor.cfg[0];
    s.nSensorId = 0x3050;
    s.nDM = 6;
    s.nMDNUM = 3;
    set_cur_sensor(0x3050);
    ResetDeviceState();
}

struct MouseRig {
    ManualClock clock;
    std::shared_ptr<SimLocalBackend> backend = std::make_shared<SimLocalBackend>(clock);
    SimMouseModel* model = nullptr;  // owned by device
    std::shared_ptr<SimDevice> device;
    std::unique_ptr<CDrvDace> drv;

    explicit MouseRig(SimMouseConfig config = {}) {
        auto owned = std::make_unique<SimMouseModel>(std::move(config));
        model = owned.get();
        device = std::make_shared<SimDevice>(std::move(owned), clock);
        backend->Plug(device);
        drv = std::make_unique<CDrvDace>(
            std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend}), clock);
    }
    // Transcript lines without the time stamp.
    std::vector<std::string> Transfers() const {
        std::vector<std::string> lines;
        for (const std::string& t : device->Transcript())
            lines.push_back(t.substr(t.find(' ') + 1));
        return lines;
    }
};

}  // namespace test
