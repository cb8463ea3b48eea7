#pragma once
// CDrvCfgDlg: the driver options. The user chooses the interface language (it takes effect at
// once: the catalogue is reloaded and the main window re-reads its texts), the skin (used from
// the next start: the skin folder of a run is fixed at start-up) and the current profile's
// sound file with the switch that plays it. OK saves the profile's sound path and writes
// LangIndex, SkinsIndex and, when it changed, PlaySound to lang.ini; the exit button leaves
// lang.ini and the profile as they were (a language chosen meanwhile stays for this run).
// Where the program can start with the desktop session, a second switch writes or removes its
// autostart entry on OK.
//
// The face is "pickfundlg.png" of the fixed skin folder whatever skin is selected. A trial play
// started by the switch ends with the dialog unless OK hands the sound to the main window:
// closing otherwise brings back what played before the dialog opened.
#include <QLineEdit>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Autostart.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/SkinDialog.h"

class MainDialogs;
class ProfileRecord;
namespace platform {
class SoundPlayer;
}

struct DriverOptionsContext {
    MainDialogs* dialogs = nullptr;          // required: messages and the file dialog
    platform::SoundPlayer* sound = nullptr;  // null: the switch plays nothing
    ProfileRecord* profile = nullptr;        // the current profile; null: OK saves nothing
    std::mutex* profileLock = nullptr;       // held while the profile's sound path changes
    std::function<void()> languageChanged;   // the main window re-reads its texts
    // The program's autostart entry; empty: no "start with the session" switch.
    std::optional<platform::AutostartEntry> autostart;
};

class CDrvCfgDlg : public CSkinDialog {
    Q_OBJECT
public:
    // The profile field holds 260 UTF-16 characters with its terminator.
    static constexpr int kMaxPathChars = 259;

    CDrvCfgDlg(QWidget* owner, DriverOptionsContext context);
    ~CDrvCfgDlg() override;

    CComboBtn& LanguageList() { return m_lang; }
    CComboBtn& SkinList() { return m_skin; }
    QLineEdit* SoundPathBox() const { return m_path; }
    CPngBtn& BrowseButton() { return m_browse; }
    CPngBtn& SoundSwitch() { return m_switch; }
    CPngBtn& AutostartSwitch() { return m_autostart; }
    CPngBtn& OkButton() { return m_ok; }
    CPngBtn& CancelButton() { return m_cancel; }

    // The places of the texts drawn on the face (dialog coordinates).
    QRect LanguageLabelRect() const { return LabelAbove(m_lang); }
    QRect SkinLabelRect() const { return LabelAbove(m_skin); }
    QRect SoundLabelRect() const;
    QRect SwitchLabelRect() const;
    QRect AutostartLabelRect() const;

    // What the controls do (also reached through them).
    void OnLanguageChosen(int id);
    void OnSkinChosen(int id);
    void OnBrowse();
    void OnSwitchClicked();
    void OnOk();

protected:
    void Build() override;
    std::string BackgroundName() const override { return "pickfundlg.png"; }
    bool ClosesMenusOnDrag() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    static QRect LabelAbove(const QWidget& control);
    void BuildLists();
    void ReloadCaptions();
    bool WriteLangIni(bool playSound) const;
    void ApplyAutostart();
    void RestoreSound();

    DriverOptionsContext m_context;
    QLineEdit* m_path = nullptr;
    CPngBtn m_browse;
    CPngBtn m_switch;
    CPngBtn m_autostart;
    CComboBtn m_lang;
    CComboBtn m_skin;
    CPngBtn m_ok;
    CPngBtn m_cancel;
    QFont m_textFont;
    // What played when the dialog opened, and whether the switch has touched the player since.
    bool m_wasPlaying = false;
    std::string m_playedPath;
    bool m_soundTouched = false;
    bool m_soundHandedOver = false;
};
