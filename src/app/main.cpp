// vorlyn: the configuration utility.
#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/startup/VorlynApp.h"
#include "device/hid/HidPort.h"
#include "device/mouse/DesktopPointer.h"
#include "device/sim/SimDirectory.h"
#include "platform/Sound.h"
#include "platform/SystemPointerSettings.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/AppFont.h"
#include "ui/main/DriverOptions.h"
#include "ui/main/InstanceActivation.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/MessageBoxReporter.h"
#include "ui/main/SessionEnd.h"
#include "ui/main/UiMap.h"
#include "ui/main/VorlynDlg.h"
#include "ui/skin/SkinImage.h"

namespace {

StartupOptions ParseOptions(int argc, char** argv) {
    StartupOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            options.dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--user-dir") == 0 && i + 1 < argc)
            options.userDir = argv[++i];
        else if (std::strcmp(argv[i], "--simulate") == 0)
            setenv("VORLYN_SIMULATE", "1", 1);
    }
    return options;
}

// The main window, run until it closes.
void RunMainWindow(CVorlynApp& app) {
    ProgramDialogs dialogs;
    auto sound = platform::CreateSoundPlayer();
    const auto pointer = CreateDesktopPointerSettings();
    const bool simulate = SimulateFromEnvironment();
    MainWindowServices services;
    services.port = HidPort::CreateDefault(simulate);
    services.dialogs = &dialogs;
    services.sound = sound.get();
    services.pointer = pointer.get();
    std::string simProblem;
    services.simDir = simulate ? SimRuntimeDir(&simProblem) : std::string();
    if (simulate && services.simDir.empty())
        ReportWarning(simProblem + ". The simulated devices are not used.");
    services.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    services.runDriverOptions = DriverOptionsCommand(dialogs, sound.get());
    CVorlynDlg dlg(std::move(services));
    std::unique_ptr<InstanceActivation> activation;
    if (platform::SingleInstance* lock = app.instanceLock()) {
        activation = std::make_unique<InstanceActivation>(*lock);
        QObject::connect(activation.get(), &InstanceActivation::showRequested, &dlg,
                         &CVorlynDlg::OnConfig);
    }
    SessionEnd sessionEnd;
    QObject::connect(&sessionEnd, &SessionEnd::sessionEnding, &dlg, &CVorlynDlg::OnQueryEndSession);
    UiMap uiMap(dlg);
    if (dlg.Init()) dlg.Run();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // From here on a map request (SIGUSR1) must not end the program.
    UiMap::InstallSignal();
    InstallMessageBoxReporter();
    const StartupOptions options = ParseOptions(argc, argv);

    CVorlynApp app;
    std::unique_ptr<AppFont> font;
    StartupHooks hooks;
    hooks.loadMenus = [] { LoadMenuLibrary(); };
    hooks.createFont = [&] {
        font = std::make_unique<AppFont>();
        QApplication::setFont(font->font());
        gAppFont = &font->font();
    };
    hooks.runMainWindow = [&] { RunMainWindow(app); };
    app.InitInstance(options, hooks);
    app.ExitInstance();
    return 0;
}
