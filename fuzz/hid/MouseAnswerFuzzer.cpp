// Discovery against a device whose every answer comes from the fuzzer: short reports, wrong
// ids, random bytes. Discovery must end with 1, 0 or -1 and leave the levels in range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"

namespace {

// Every call draws its bytes from one shared position, so the order of the driver's calls decides
// what each byte means, and the same input replays the same answers.
class ScriptedMouse : public SimMouseModel {
public:
    ScriptedMouse(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // A byte divisible by 8 makes the call fail, so 0 and 8 fail and 9 succeeds.
    bool SetFeature(int, std::span<const uint8_t>) override { return Take() % 8 != 0; }
    bool GetFeature(int, std::span<uint8_t> report) override {
        // One byte sets how much of the report is filled: 2 gives 6 scripted bytes and zeros after
        // them, 255 asks for 765 and is cut to the report's size.
        const size_t length = std::min<size_t>(Take() * 3u, report.size());
        std::fill(report.begin(), report.end(), 0);
        for (size_t i = 0; i < length; ++i) report[i] = Take();
        return Take() % 8 != 0;
    }

private:
    // Past the end each byte reads as 0, so every later call reports failure.
    uint8_t Take() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessageReporter([](std::string_view, std::string_view) {});
    // The process runs many inputs, so settings left by the previous one must not leak into this
    // one.
    gVar = GlobalVar{};
    // This byte is not used up: the scripted mouse reads it again as its first. For example, 9
    // sets nMsFw to 0x14 and nShowDebounce to 3, with the other two off.
    const uint8_t flags = size ? data[0] : 0;
    gVar.nMsFw = flags & 1 ? 0x14 : 0x10;
    gVar.ms.nVID = 0x258A;
    gVar.ms.nPID = 0x1007;
    gVar.ms.nAutoSw = flags & 2;
    gVar.ms.nShowLOD = flags & 4;
    gVar.ms.nShowDebounce = flags & 8 ? 3 : 0;
    gVar.sensor.cfg[0].nSensorId = 0x3050;
    gVar.sensor.cfg[1].nSensorId = 0x3389;
    gVar.sensor.cfg[1].nDM = 10;
    set_cur_sensor(0x3050);
    ResetDeviceState();

    ManualClock clock;
    auto backend = std::make_shared<SimLocalBackend>(clock);
    backend->Plug(std::make_shared<SimDevice>(std::make_unique<ScriptedMouse>(data, size), clock));
    CDrvDace drv(std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend}),
                 clock);
    const int result = drv.FindDev();
    if (result < -1 || result > 1) __builtin_trap();
    for (int32_t level : g_nCurDpiLevel)
        if (level >= 10) __builtin_trap();
    return 0;
}
