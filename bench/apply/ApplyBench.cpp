// Bench.Device.Apply: a full Apply (flags 0x6F, three modes, ten macros) through the mouse
// transport to vorlyn-devsim in its own process, whose every answer takes a per-transfer
// latency like full-speed USB (2 ms by default), with real pauses. Prints the ratio of wall
// time to what the exchange must take: the pauses the protocol asks for plus the transfers
// times the latency (target <= 1.02); and the time to encode a whole profile (matrices, macro
// images and general blocks of three modes).
//
//   Bench.Device.Apply [latency ms]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"
#include "device/mouse/GeneralData.h"
#include "device/mouse/MouseApply.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimDirectory.h"
#include "profile/MacroStore.h"

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// The system clock, adding up every pause asked of it.
class CountingClock : public Clock {
public:
    int64_t NowMs() override { return SystemClock().NowMs(); }
    // Adds the requested length, not the time really slept, so a pause that overruns shows up as
    // extra wall time in the ratio.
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
    // Replaces the whole global, so the settings below have to come after this line.
    gVar = GlobalVar{};
    gVar.nMsFw = 0x100;  // protocol variant 0, lighting variant 1, no game mode
    gVar.ms.nPID = 0x1007;
    gVar.ms.nShowLOD = 1;
    gVar.ms.nShowDebounce = 4;
    SensorCfg& s = gVar.sensor.cfg[0];
    s.nSensorId = 0x3050;
    s.nMDNUM = 3;
    // Button i gets matrix index i + 1 in all three modes, the same numbering MakeProfile and
    // EncodeMicroseconds use for their 20 buttons.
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
        // Letters wrap after 26 events and the third field alternates, so event 27 is {'B', 0, 1,
        // 15}.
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
                // Mode 0 takes macros 0 to 3, mode 1 takes 4 to 7 and mode 2 takes 8, 9, 0 and 1,
                // so all ten are used and two are shared between modes.
                k.MacroID = 0x100 + uint32_t((mode * 4 + i) % 10);
            } else {
                k.FunID = KeyInfo::MakeFunID(1, 17 + uint32_t(i % 9));
            }
            block.SetKey(0, i, k);
        }
    }
}

// Returns the mean over 500 rounds, with no device involved. The matrices, images and blocks are
// created inside the loop, so setting them up counts too.
double EncodeMicroseconds(const ProfileRecord& p, MacroList& macros) {
    MacroList bullets;
    const KeyEncodeContext ctx{&macros, &bullets, 0x3050};
    // Only 20 of the 21 entries are filled; the last stays 0.
    std::array<int32_t, 21> positions{};
    for (size_t i = 0; i < 20; ++i) positions[i] = int32_t(i + 1);
    GeneralDataInputs in;
    in.msFw = gVar.nMsFw;
    in.desc = &gVar.ms;
    in.sensorId = 0x3050;
    constexpr int kRounds = 500;
    // Gathers something from each round's results, and the test after the loop makes it
    // observable, so the compiler cannot drop the encoding as dead work.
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
            // Mode() counts from 0 while the third argument counts from 1: m = 0 passes Mode(0)
            // and 1.
            BuildGeneralData(block, p.Ms().Mode(size_t(m)), m + 1, in);
            sink += block[3];
        }
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (sink == 0) std::puts("");
    return us / kRounds;
}

// vorlyn-devsim beside this program, hosting one mouse in a private folder while it lives.
class DevSimProcess {
public:
    // Only launches the child. The simulator may not be listening yet when this returns, so
    // callers must wait for Ready().
    DevSimProcess(const std::filesystem::path& dir, int latencyMs)
        : m_dir(dir.string() + "/"), m_transcript(m_dir + "transcript.txt") {
        std::filesystem::create_directories(dir);
        // Resolved from the running binary, so the bench works from any current directory.
        const std::string exe =
            (std::filesystem::canonical("/proc/self/exe").parent_path() / "vorlyn-devsim").string();
        // Needs a name of its own because args keeps only the pointer from c_str(), which must
        // stay valid until the spawn.
        const std::string latency = std::to_string(latencyMs);
        const char* args[] = {exe.c_str(),     "--dir",        m_dir.c_str(),
                              "--latency",     latency.c_str(), "--transcript",
                              m_transcript.c_str(), nullptr};
        // On failure the pid is put back to 0, the mark for "no child" that Ready() and the
        // destructor test.
        if (posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, const_cast<char**>(args), environ) !=
            0)
            m_pid = 0;
    }
    ~DevSimProcess() {
        // The check matters because kill() with pid 0 would signal this program's own process
        // group. Waiting for the child before removing the folder means it no longer writes there.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::filesystem::remove_all(m_dir);
    }
    // Waits until the mouse answers its control socket.
    bool Ready() const {
        // Up to 500 tries 10 ms apart, so about 5 s plus the queries themselves; with no child it
        // fails at once.
        for (int i = 0; m_pid > 0 && i < 500; ++i) {
            if (SimControl(m_dir, "mouse1", "dump")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Transfers the mouse has seen since the last call (the lines its transcript file grew by).
    long TakeTransfers() {
        // Counts the whole file each time and returns the growth: 120 lines at one call and 200 at
        // the next give 80.
        std::ifstream in(m_transcript);
        long lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        const long added = lines - m_seen;
        m_seen = lines;
        return added;
    }
    const std::string& Dir() const { return m_dir; }

private:
    // Must stay declared before m_transcript, whose initialiser reads it; members are initialised
    // in declaration order.
    std::string m_dir;
    std::string m_transcript;
    long m_seen = 0;
    pid_t m_pid = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 and negatives are raised to 0; then only the pauses make
    // up the expected time.
    const int latencyMs = argc > 1 ? std::max(0, std::atoi(argv[1])) : 2;
    Configure();
    CountingClock clock;
    // A local object, so each return from main stops the simulator and removes its folder. The
    // driver is declared later and therefore destroyed first.
    DevSimProcess sim(
        std::filesystem::temp_directory_path() / ("vorlyn-apply-" + std::to_string(getpid())),
        latencyMs);
    if (!sim.Ready()) {
        std::fprintf(stderr, "Bench.Device.Apply: vorlyn-devsim did not start\n");
        return 1;
    }
    CDrvDace drv(std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{
                     std::make_shared<SimBackend>(sim.Dir())}),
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
    // Throws away the transfers made while finding the device, so the first run counts only its
    // own.
    sim.TakeTransfers();
    for (int run = 0; run < kRuns; ++run) {
        // The request holds a pointer to this variable, so it is set again to give each run the
        // same start.
        reset = 1;
        clock.Reset();
        const auto start = std::chrono::steady_clock::now();
        const int ok = ApplyMouseSetting(&link, clock, request, env);
        const double wall = Ms(std::chrono::steady_clock::now() - start).count();
        const long transfers = sim.TakeTransfers();
        // With 400 ms of pauses and 150 transfers at 2 ms the expected time is 700 ms; a wall time
        // of 707 ms then gives a ratio of 1.01.
        const double expected = double(clock.Total()) + double(transfers) * latencyMs;
        const double ratio = wall / expected;
        worst = std::max(worst, ratio);
        std::printf(
            "apply %d: result %d, wall %.1f ms, mandated pauses %lld ms, %ld transfers x %d ms, "
            "ratio %.4f\n",
            run + 1, ok, wall, static_cast<long long>(clock.Total()), transfers, latencyMs, ratio);
        if (!ok || transfers <= 0) return 1;
    }
    // Printed for information only; the exit status depends on the worst ratio.
    const double encode = EncodeMicroseconds(*profile, macros);
    std::printf("worst ratio %.4f (target <= 1.02) %s\n", worst, worst <= 1.02 ? "ok" : "MISSED");
    std::printf("encoding a whole profile: %.1f us (target well under 1000 us)\n", encode);
    return worst <= 1.02 ? 0 : 1;
}
