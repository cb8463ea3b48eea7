// vorlyn: the configuration utility.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "ui/main/AppFont.h"
#include "ui/main/MessageBoxReporter.h"

namespace {

StartupOptions ParseOptions(int argc, char** argv) {
    StartupOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) options.dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--user-dir") == 0 && i + 1 < argc) options.userDir = argv[++i];
        else if (std::strcmp(argv[i], "--simulate") == 0) setenv("VORLYN_SIMULATE", "1", 1);
    }
    return options;
}

// Until the main window is part of the program, start-up reports what it did.
void ReportStartup() {
    std::printf("Vorlyn started: %s\n", gVar.pszTitle.c_str());
    std::printf("  program data  %s\n", gExeDir.c_str());
    std::printf("  user data     %s\n", gUserDir.c_str());
    std::printf("  skin          %s\n", GetSkinDir().c_str());
    std::printf("  catalogue     %s\n", TextCataloguePath().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    InstallMessageBoxReporter();
    const StartupOptions options = ParseOptions(argc, argv);

    CVorlynApp app;
    std::unique_ptr<AppFont> font;
    StartupHooks hooks;
    hooks.createFont = [&] {
        font = std::make_unique<AppFont>();
        QApplication::setFont(font->font());
    };
    hooks.runMainWindow = [&] { ReportStartup(); };
    app.InitInstance(options, hooks);
    app.ExitInstance();
    return 0;
}
