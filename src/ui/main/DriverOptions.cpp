/*
 * Builds the command that runs the options dialog modally and tells whether it ended with OK. The
 * returned function keeps a reference to dialogs and the bare sound pointer, so both must outlive
 * it. An owner that is not a CVorlynDlg gets a dialog without profile, lock or language callback.
 */
#include "ui/main/DriverOptions.h"

#include "ui/main/VorlynDlg.h"
#include "ui/pages/DrvCfgDlg.h"

std::function<bool(QWidget* owner)> DriverOptionsCommand(
    MainDialogs& dialogs, platform::SoundPlayer* sound,
    std::optional<platform::AutostartEntry> autostart) {
    return [&dialogs, sound, autostart](QWidget* owner) {
        DriverOptionsContext context;
        context.dialogs = &dialogs;
        context.sound = sound;
        context.autostart = autostart;
        if (auto* window = qobject_cast<CVorlynDlg*>(owner)) {
            context.profile = window->Store().Current();
            context.profileLock = &window->ProfileLock();
            context.languageChanged = [window] { window->ReloadTexts(); };
        }
        CDrvCfgDlg dialog(owner, std::move(context));
        return dialog.exec() == CSkinDialog::kOk;
    };
}
