#pragma once
// The driver-options command of the main window: runs CDrvCfgDlg over the window's current
// profile, with the language switch re-texting the window and every page.
#include <functional>
#include <optional>

#include "platform/Autostart.h"

class QWidget;
class MainDialogs;
namespace platform {
class SoundPlayer;
}

// What MainWindowServices::runDriverOptions holds in the program: the owner is the main window
// (CVorlynDlg); true after OK. With an autostart entry the dialog offers to start the program
// with the session.
std::function<bool(QWidget* owner)> DriverOptionsCommand(
    MainDialogs& dialogs, platform::SoundPlayer* sound,
    std::optional<platform::AutostartEntry> autostart = std::nullopt);
