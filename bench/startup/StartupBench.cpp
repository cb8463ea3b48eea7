// Measures the main window from its construction to its first paint (against a simulated
// mouse in the process, with saved profiles), and the processor time the shown window takes
// while idle. The first start, which makes the default profiles, is reported apart.
//
//   Bench.Ui.Startup [runs] [idle seconds]     (QT_QPA_PLATFORM=offscreen works too)
//   Bench.Ui.Startup --stall [late ms]
//   VORLYN_SHOT=window.png also saves a picture of the window.
//
// --stall: against a simulated mouse whose every answer comes late (150 ms by default, on the
// system clock), the longest stall of the window's event loop from its first paint until the
// mouse's discovery has been taken over, and from an arrival of the mouse until the same
// (target: at most 20 ms each). The window's own building before its first paint is the
// start-to-first-paint figure above and is not counted here.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "device/hid/HidPort.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/VorlynDlg.h"

namespace {

// The longest gap between two turns of the event loop while it runs (a 1 ms timer).
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(1);
    }
    double Stop() {
        Tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void Tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class QuietDialogs : public ProgramDialogs {
public:
    void ShowMessage(QWidget*, const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
};

// Runs the event loop until the window has taken a discovery of the mouse over (or 20 s).
int WaitForMouseDiscovery(CVorlynDlg& dlg) {
    int result = CVorlynDlg::kDiscoveryCalledOff;
    QEventLoop loop;
    QObject::connect(&dlg, &CVorlynDlg::discovered, &loop, [&](int device, int found) {
        if (device != CVorlynDlg::kDevMouse) return;
        result = found;
        if (found != 0) loop.quit();  // 0: the arrival tries go on
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

int RunStall(int lateMs, ProgramDialogs& dialogs) {
    auto backend = std::make_shared<SimLocalBackend>();
    auto port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend});
    auto plugLateMouse = [&] {
        SimMouseConfig mouse;
        mouse.sensorNumber = 15;
        auto device = std::make_shared<SimDevice>(std::make_unique<SimMouseModel>(mouse));
        device->SetFaults({.lateMs = lateMs, .lateCount = 1000000});
        return backend->Plug(device);
    };
    size_t slot = plugLateMouse();
    MainWindowServices services;
    services.port = port;
    services.dialogs = &dialogs;
    services.watchRealDevices = false;
    CVorlynDlg dlg(std::move(services));
    StallMeter meter;
    QElapsedTimer discovery;
    {
        QEventLoop painted;
        QObject::connect(&dlg, &CVorlynDlg::firstPainted, &painted, [&] {
            meter.Start();
            discovery.start();
            painted.quit();
        });
        if (!dlg.Init()) return 1;
        painted.exec();
    }
    const int startResult = WaitForMouseDiscovery(dlg);
    const double startStall = meter.Stop();
    const double startMs = double(discovery.nsecsElapsed()) / 1e6;

    backend->Unplug(slot);
    const QString name = "USB#VID_258A&PID_1007#sim/mouse1";
    dlg.OnDeviceRemoval(name);
    slot = plugLateMouse();
    meter.Start();
    discovery.start();
    dlg.OnDeviceArrival(name);
    const int arrivalResult = WaitForMouseDiscovery(dlg);
    const double arrivalStall = meter.Stop();
    const double arrivalMs = double(discovery.nsecsElapsed()) / 1e6;

    std::printf("answers %d ms late\n", lateMs);
    std::printf("start: discovery result %d after %.0f ms, longest event-loop stall %.1f ms\n",
                startResult, startMs, startStall);
    std::printf("arrival: discovery result %d after %.0f ms, longest event-loop stall %.1f ms\n",
                arrivalResult, arrivalMs, arrivalStall);
    const bool ok =
        startResult == 1 && arrivalResult == 1 && startStall <= 20 && arrivalStall <= 20;
    std::printf("longest stall %.1f ms (target <= 20 ms) %s\n", std::max(startStall, arrivalStall),
                ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool stall = argc > 1 && std::string(argv[1]) == "--stall";
    const int runs = argc > 1 && !stall ? std::max(1, std::atoi(argv[1])) : 10;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    const auto userDir =
        std::filesystem::temp_directory_path() / ("vorlyn-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(userDir);
    StartupOptions options;
    options.dataDir = QCoreApplication::applicationDirPath().toStdString();
    options.userDir = userDir.string();
    CVorlynApp core;
    if (!core.StartCore(options)) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    gVar.nTrayIcon = 0;
    gVar.nSuwnd = 1;
    if (stall) {
        QuietDialogs dialogs;
        const int result = RunStall(argc > 2 ? std::max(0, std::atoi(argv[2])) : 150, dialogs);
        std::filesystem::remove_all(userDir);
        return result;
    }

    auto backend = std::make_shared<SimLocalBackend>();
    SimMouseConfig mouse;
    mouse.sensorNumber = 15;  // 0x3389, the sensor of the shipped cfg.ini
    backend->Plug(std::make_shared<SimDevice>(std::make_unique<SimMouseModel>(mouse)));
    auto port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend});
    QuietDialogs dialogs;

    // Start to first paint of one window.
    const auto startOnce = [&](std::unique_ptr<CVorlynDlg>& dlg) -> double {
        QElapsedTimer clock;
        clock.start();
        MainWindowServices services;
        services.port = port;
        services.dialogs = &dialogs;
        services.watchRealDevices = false;
        dlg = std::make_unique<CVorlynDlg>(std::move(services));
        QEventLoop loop;
        QObject::connect(dlg.get(), &CVorlynDlg::firstPainted, &loop, &QEventLoop::quit);
        if (!dlg->Init()) return -1;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return double(clock.nsecsElapsed()) / 1e6;
    };

    // The very first start makes the default profiles (each new identifier waits 20 ms); every
    // later start reads the saved ones, which is what the runs measure.
    std::unique_ptr<CVorlynDlg> last;
    const double first = startOnce(last);
    if (first < 0) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    last->Store().Save();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        last.reset();
        const double ms = startOnce(last);
        if (ms < 0) {
            std::fprintf(stderr, "the window did not start\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::printf("first start (default profiles made): %.1f ms\n", first);
    std::sort(times.begin(), times.end());
    std::printf("start to first paint: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);

    // VORLYN_SHOT=<file.png> keeps a picture of the window as it was first painted.
    if (const char* shot = std::getenv("VORLYN_SHOT")) last->grab().save(QString::fromUtf8(shot));

    QEventLoop idle;
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = CpuSeconds() - cpuBefore;
    std::printf("idle: %.2f%% of a core over %.1f s\n", 100.0 * cpu / (wall.elapsed() / 1000.0),
                wall.elapsed() / 1000.0);
    last.reset();
    std::filesystem::remove_all(userDir);
    return 0;
}
