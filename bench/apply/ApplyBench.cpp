// Bench.Device.Apply: a full Apply (flags 0x6F, three modes, ten macros) through the mouse
// transport to the simulated mouse without reply latency, with real pauses. Prints the ratio
// of wall time to the sum of the pauses the protocol asks for (target <= 1.05), and the time
// to encode a whole profile (matrices, macro images and general blocks of three modes).

#include <chrono>
#include <cstdio>
#include <memory>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/mouse/GeneralData.h"
#include "device/mouse/MouseApply.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"
#include "profile/MacroStore.h"

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// The system clock, adding up every pause asked of it.
class CountingClock : public Clock {
public:
    int64_t NowMs() override { return SystemClock().NowMs(); }
    void SleepMs(int ms) override {
        m_total += ms;
        SystemClock().SleepMs(ms);
    }
    int64_t Total() const { return m_total; }
    void Reset() { m_total = 0; }

private:
    int64_t m_total = 0;
};

void Configure() {
    BuildSensorResolutions();
    gVar = GlobalVar{};
    gVar.nMsFw = 0x100;  // protocol variant 0, lighting variant 1, no game mode
    gVar.ms.nPID = 0x1007;
    gVar.ms.nShowLOD = 1;
    gVar.ms.nShowDebounce = 4;
    SensorCfg& s = gVar.sensor.cfg[0];
    s.nSensorId = 0x3050;
    s.nMDNUM = 3;
    for (size_t m = 0; m < 3; ++m)
        for (size_t i = 0; i < 21; ++i) s.aDefKey[m][i].MatrixInx = int32_t(i + 1);
    set_cur_sensor(0x3050);
    ResetDeviceState();
}

// Three modes with ten macros spread over their buttons, each 100 events long.
void MakeProfile(ProfileRecord& p, MacroList& macros) {
    p.SetMagic(ProfileRecord::kMagic);
    p.SetId(1);
    for (uint32_t i = 0; i < 10; ++i) {
        MacroRecord m;
        m.SetMagic(MacroRecord::kMagic);
        m.SetId(0x100 + i);
        m.SetRepeat(1);
        for (size_t e = 0; e < 100; ++e)
            m.SetEvent(e, {uint8_t('A' + e % 26), 0, uint16_t(e % 2), 15});
        macros.Add(m);
    }
    for (size_t mode = 0; mode < 3; ++mode) {
        auto block = p.Ms().Mode(mode);
        block.SetReportRate(0x1000);
        for (size_t i = 0; i < 10; ++i) block.SetDpi(i, {int32_t(500 + 250 * i), 0, 0x00FF00FF, 0});
        for (size_t i = 0; i < 20; ++i) {
            KeyInfo k;
            k.MatrixInx = int32_t(i + 1);
            if (i < 4) {
                k.FunID = KeyInfo::MakeFunID(5, 0);
                k.MacroID = 0x100 + uint32_t((mode * 4 + i) % 10);
            } else {
                k.FunID = KeyInfo::MakeFunID(1, 17 + uint32_t(i % 9));
            }
            block.SetKey(0, i, k);
        }
    }
}

double EncodeMicroseconds(const ProfileRecord& p, MacroList& macros) {
    MacroList bullets;
    const KeyEncodeContext ctx{&macros, &bullets, 0x3050};
    std::array<int32_t, 21> positions{};
    for (size_t i = 0; i < 20; ++i) positions[i] = int32_t(i + 1);
    GeneralDataInputs in;
    in.msFw = gVar.nMsFw;
    in.desc = &gVar.ms;
    in.sensorId = 0x3050;
    constexpr int kRounds = 500;
    size_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRounds; ++r) {
        std::array<KeyMatrix, 3> matrices{};
        for (int m = 0; m < 3; ++m)
            matrices[size_t(m)] = BuildKeyMatrix(*ReadKeySet(p, m, -1), positions, ctx);
        MacroImages images;
        sink += size_t(AssignMacros(p, 3, matrices, macros, bullets, 0, images));
        ClearMacroBuffers(macros);
        for (int m = 0; m < 3; ++m) {
            std::array<uint8_t, kGeneralWorkSize> block{};
            BuildGeneralData(block, p.Ms().Mode(size_t(m)), m + 1, in);
            sink += block[3];
        }
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (sink == 0) std::puts("");
    return us / kRounds;
}

}  // namespace

int main() {
    Configure();
    CountingClock clock;
    auto backend = std::make_shared<SimLocalBackend>(clock);
    auto device = std::make_shared<SimDevice>(std::make_unique<SimMouseModel>(), clock);
    backend->Plug(device);
    CDrvDace drv(std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend}),
                 clock);
    if (drv.FindDev() != 1) {
        std::fprintf(stderr, "Bench.Device.Apply: the simulated mouse was not found\n");
        return 1;
    }
    auto profile = std::make_unique<ProfileRecord>();
    MacroList macros, bullets;
    MakeProfile(*profile, macros);

    DrvDaceLink link(drv);
    int32_t reset = 1;
    MouseApplyRequest request;
    request.profile = profile.get();
    request.macros = &macros;
    request.bullets = &bullets;
    request.flags = 0x6F;
    request.resetFlag = &reset;
    const MouseApplyEnv env = CurrentMouseApplyEnv(nullptr);

    constexpr int kRuns = 3;
    double worst = 0;
    for (int run = 0; run < kRuns; ++run) {
        reset = 1;
        clock.Reset();
        const auto start = std::chrono::steady_clock::now();
        const int ok = ApplyMouseSetting(&link, clock, request, env);
        const double wall = Ms(std::chrono::steady_clock::now() - start).count();
        const double ratio = wall / double(clock.Total());
        worst = std::max(worst, ratio);
        std::printf("apply %d: result %d, wall %.1f ms, mandated pauses %lld ms, ratio %.4f\n",
                    run + 1, ok, wall, static_cast<long long>(clock.Total()), ratio);
    }
    const double encode = EncodeMicroseconds(*profile, macros);
    std::printf("worst ratio %.4f (target <= 1.05) %s\n", worst, worst <= 1.05 ? "ok" : "MISSED");
    std::printf("encoding a whole profile: %.1f us (target well under 1000 us)\n", encode);
    return worst <= 1.05 ? 0 : 1;
}
