// vorlyn: the configuration utility.
#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "core/startup/VorlynApp.h"
#include "device/hid/HidPort.h"
#include "device/mouse/DesktopPointer.h"
#include "device/sim/SimDirectory.h"
#include "platform/Autostart.h"
#include "platform/Sound.h"
#include "platform/SystemPointerSettings.h"
#include "platform/UserFolders.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/AppFont.h"
#include "ui/main/DesktopNotice.h"
#include "ui/main/DriverOptions.h"
#include "ui/main/InstanceActivation.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/MessageBoxReporter.h"
#include "ui/main/SessionEnd.h"
#include "ui/main/UiMap.h"
#include "ui/main/VorlynDlg.h"
#include "ui/skin/SkinImage.h"

namespace {

bool HasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

// Arguments that match no option are skipped without a message, and when a folder option is
// repeated the last one wins. Simulation is not part of the returned options: it goes into the
// environment of this process, so parsing must come before RunMainWindow asks for it.
StartupOptions ParseOptions(int argc, char** argv) {
    StartupOptions options;
    for (int i = 1; i < argc; ++i) {
        // The next argument is taken as the value whatever it looks like: "--data-dir --simulate"
        // sets the folder to "--simulate" and turns no simulation on. As the last argument the
        // option has no value and is ignored.
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            options.dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--user-dir") == 0 && i + 1 < argc)
            options.userDir = argv[++i];
        else if (std::strcmp(argv[i], "--simulate") == 0)
            setenv("VORLYN_SIMULATE", "1", 1);
    }
    return options;
}

// The entry that starts this program with the desktop session.
platform::AutostartEntry AutostartOfProgram() {
    platform::AutostartEntry entry;
    entry.folder = platform::AutostartEntry::UserFolder();
    entry.appId = VORLYN_APP_ID;
    entry.name = gVar.pszTitle;
    entry.program = platform::ExecutableDir() + "vorlyn";
    return entry;
}

// The main window, run until it closes.
void RunMainWindow(CVorlynApp& app, bool startHidden) {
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
    services.trayAvailableNow = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    services.startHidden = startHidden;
    std::unique_ptr<DesktopNotice> desktopNotice;
    if (DesktopNotice::NeededForPlatform(QGuiApplication::platformName())) {
        desktopNotice = std::make_unique<DesktopNotice>(QString::fromStdString(gVar.pszTitle),
                                                        QStringLiteral(VORLYN_APP_ID),
                                                        QDBusConnection::sessionBus());
        services.desktopNotice = desktopNotice.get();
    }
    services.runDriverOptions = DriverOptionsCommand(dialogs, sound.get(), AutostartOfProgram());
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

// The window's repaints are small and frequent (a lighting preview repaints a few dozen squares
// of its picture up to 55 times a second). Over X11 shared memory the X server answers every
// flush, which wakes Qt's X reader thread and then this one for each frame; plain image requests
// get no answer. Only the X11 platform reads the variable, and a
// value set by the user is kept.
void PreferPlainX11Images() {
    if (!std::getenv("QT_XCB_NO_MITSHM")) setenv("QT_XCB_NO_MITSHM", "1", 0);
}

}  // namespace

int main(int argc, char** argv) {
    PreferPlainX11Images();
    QApplication qapp(argc, argv);
    // The desktop entry's id: Wayland's app id, and what notifications name as their sender.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORLYN_APP_ID));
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
    const bool startHidden = HasArgument(argc, argv, "--hidden");
    hooks.runMainWindow = [&] { RunMainWindow(app, startHidden); };
    app.InitInstance(options, hooks);
    app.ExitInstance();
    return 0;
}
