/*
 * Builds a command that fills the dialog's context from the owner window and runs the dialog
 * modally.
 */
#include "ui/main/DriverOptions.h"

#include "ui/main/VorlynDlg.h"
#include "ui/pages/DrvCfgDlg.h"

std::function<bool(QWidget* owner)> DriverOptionsCommand(MainDialogs& dialogs,
                                                         platform::SoundPlayer* sound) {
    // The function keeps a reference to dialogs and the bare sound pointer, so both must outlive
    // it.
    return [&dialogs, sound](QWidget* owner) {
        DriverOptionsContext context;
        context.dialogs = &dialogs;
        context.sound = sound;
        // With another owner the profile, lock and language callback keep their defaults.
        if (auto* window = qobject_cast<CVorlynDlg*>(owner)) {
            context.profile = window->Store().Current();
            context.profileLock = &window->ProfileLock();
            context.languageChanged = [window] { window->ReloadTexts(); };
        }
        CDrvCfgDlg dialog(owner, std::move(context));
        return dialog.exec() == CSkinDialog::kOk;
    };
}
