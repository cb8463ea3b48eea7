// Bench.Ui.DpiApply: with ApplyNow on, a DPI slider is released on the DPI page (a click on its
// track, which commits like the end of a drag) and the time to the end of the quick Apply is
// measured against the simulated mouse in the process, apart from the pauses the protocol
// mandates (target: at most 150 ms beyond them). Then five releases within one second: the
// last value must be the one on the mouse.
//
//   Bench.Ui.DpiApply [runs]     (QT_QPA_PLATFORM=offscreen works too)
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "device/Clock.h"
#include "device/hid/HidPort.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/VorlynDlg.h"
#include "ui/pages/DpiDlg.h"
#include "ui/pages/MsSettingDlg.h"

namespace {

// The system clock, adding up every pause asked of it (from any thread).
class CountingClock : public Clock {
public:
    int64_t NowMs() override { return SystemClock().NowMs(); }
    void SleepMs(int ms) override {
        m_total += ms;
        SystemClock().SleepMs(ms);
    }
    int64_t Total() const { return m_total; }

private:
    std::atomic<int64_t> m_total{0};
};

class QuietDialogs : public ProgramDialogs {
public:
    void ShowMessage(QWidget*, const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
};

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A press and release on the slider's track where the value sits.
bool ReleaseAt(CPngSliderBar& slider, int32_t value) {
    CPngSlider& thumb = slider.Thumb();
    for (int p = thumb.Minimum(); p <= thumb.Maximum(); ++p) {
        if (thumb.ValueOf(p) != value) continue;
        const QPointF at(thumb.PixelOf(p), slider.height() / 2);
        const QPointF global = slider.mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            {});
        QCoreApplication::sendEvent(&slider, &press);
        QCoreApplication::sendEvent(&slider, &release);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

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
    gVar.nApplyNow = 1;

    CountingClock clock;
    auto backend = std::make_shared<SimLocalBackend>(clock);
    SimMouseConfig mouse;
    mouse.sensorNumber = 15;  // 0x3389, the sensor of the shipped cfg.ini
    auto model = std::make_unique<SimMouseModel>(mouse);
    SimMouseModel* device = model.get();
    backend->Plug(std::make_shared<SimDevice>(std::move(model), clock));
    auto port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{backend});
    QuietDialogs dialogs;
    MainWindowServices services;
    services.port = port;
    services.dialogs = &dialogs;
    services.watchRealDevices = false;
    services.clock = &clock;
    CVorlynDlg dlg(std::move(services));
    if (!dlg.Init()) {
        std::fprintf(stderr, "the window did not start\n");
        return 1;
    }
    dlg.show();
    dlg.ShowPage(CVorlynDlg::kPageDpi);
    Wait(300);
    CDpiDlg& dpi = *dlg.MouseContainer()->DpiPage();
    ApplyWorker& worker = *dlg.Workers().Worker(DeviceFamily::Mouse);
    dpi.SelectLevel(1);
    const int mode = dlg.Store().Current()->Ms().nMode() + 1;

    std::vector<double> beyond, pauses;
    const int32_t values[] = {1200, 2400};
    for (int i = 0; i < runs; ++i) {
        const int runsBefore = worker.Runs();
        const int64_t pausedBefore = clock.Total();
        QElapsedTimer timer;
        timer.start();
        if (!ReleaseAt(dpi.XSlider(), values[i % 2])) return 1;
        while (worker.Runs() == runsBefore && !worker.Busy() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        worker.WaitIdle();
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        const double paused = double(clock.Total() - pausedBefore);
        beyond.push_back(wall - paused);
        pauses.push_back(paused);
    }
    std::sort(beyond.begin(), beyond.end());
    std::printf(
        "release to end of quick Apply, beyond the mandated pauses (%.0f ms): median %.1f "
        "ms, max %.1f ms (%d runs; target <= 150 ms)\n",
        pauses.front(), beyond[beyond.size() / 2], beyond.back(), runs);

    // Five releases within one second: the worker merges what arrives while it runs, and the
    // last value is what the mouse keeps.
    const int32_t burst[] = {800, 1600, 3200, 6400, 4000};
    for (int32_t v : burst) {
        ReleaseAt(dpi.XSlider(), v);
        Wait(190);
    }
    QCoreApplication::processEvents();
    worker.WaitIdle();
    const uint8_t want = uint8_t(HardwareCode(gVar.sensor.nSensor, 4000));
    const uint8_t got = device->GeneralBlock(mode)[5 + 1];
    std::printf(
        "five releases in one second: level 2 on the mouse has code 0x%02x, the last "
        "value's is 0x%02x: %s\n",
        got, want, got == want ? "kept" : "LOST");
    std::filesystem::remove_all(userDir);
    return got == want ? 0 : 1;
}
