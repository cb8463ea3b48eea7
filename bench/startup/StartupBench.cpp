// Measures the main window from its construction to its first paint (against a simulated
// mouse in the process, with saved profiles), and the processor time the shown window takes
// while idle. The first start, which makes the default profiles, is reported apart.
//
//   Bench.Ui.Startup [runs] [idle seconds]     (QT_QPA_PLATFORM=offscreen works too)
//   VORLYN_SHOT=window.png also saves a picture of the window.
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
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
