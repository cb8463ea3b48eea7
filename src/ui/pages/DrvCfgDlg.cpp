/*
 * Builds the driver options face and applies what the user chose. Build fills the controls from
 * gVar and the context. A language or skin choice changes gVar at once, while the sound path, the
 * play setting and the autostart entry wait for OnOk. The sound switch also starts or stops a
 * trial play. Two flags track it: m_soundTouched says the player was disturbed, m_soundHandedOver
 * says OK has passed the sound on, and from them done and the destructor decide whether to restore
 * the earlier sound.
 */
#include "ui/pages/DrvCfgDlg.h"

#include <QPainter>

#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "platform/Sound.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/PageDlg.h"

namespace {

// The layout of the face (left, top, right, bottom; W and H are the dialog's size).
constexpr QRect kPathBox = Rc(40, 70, 390, 90);
constexpr QPoint kBrowseAt(400, 70);
constexpr QPoint kSwitchAt(40, 100);
constexpr QPoint kLanguageAt(40, 161);
constexpr QPoint kSkinAt(40, 236);
constexpr QPoint kAutostartAt(260, 164);
constexpr int kOkFromRight = 122, kCancelFromRight = 224, kButtonsFromBottom = 42;
constexpr int kLabelWidth = 200;
constexpr int kMenuEntries = 20;  // the drop-downs search the first 20 entries

// The lists of section OPT as drop-down entries (ids 0, 1, ...).
void Fill(CComboBtn& combo, const std::array<ListEntry, kMaxListEntries>& list, int count) {
    combo.ClearList(0);
    for (int i = 0; i < count && i < kMaxListEntries; ++i)
        combo.AppendEntry(0, i, list[size_t(i)].name);
    combo.setVisible(count > 0);
}

// Matches by entry id, not by position. An id that is not found leaves the combo's selection as it
// was.
void Select(CComboBtn& combo, int id) {
    const auto& entries = combo.List(0);
    int index = 0;
    for (const ComboEntry& entry : entries) {
        if (index >= kMenuEntries) break;
        if (entry.id == id) {
            combo.SelectByIndex(index);
            return;
        }
        ++index;
    }
}

}  // namespace

CDrvCfgDlg::CDrvCfgDlg(QWidget* owner, DriverOptionsContext context)
    : CSkinDialog(owner),
      m_context(std::move(context)),
      m_browse(this),
      m_switch(this),
      m_autostart(this),
      m_lang(this),
      m_skin(this),
      m_ok(this),
      m_cancel(this) {
    setObjectName("driverOptions");
    m_textFont = CPageDlg::PageFont();
    m_textFont.setPixelSize(14);
    // Both values are taken before the switch can touch the player, since RestoreSound needs the
    // state from before any trial play.
    if (m_context.sound) m_wasPlaying = m_context.sound->Playing();
    if (m_context.profile) m_playedPath = m_context.profile->SoundPath();
}

CDrvCfgDlg::~CDrvCfgDlg() {
    // A dialog dropped without closing (the owner went first) leaves no trial play behind.
    if (!m_soundHandedOver) RestoreSound();
}

void CDrvCfgDlg::Build() {
    const int w = width(), h = height();
    m_path = new QLineEdit(this);
    m_path->setObjectName("driverOptionsSoundPath");
    m_path->setGeometry(kPathBox);
    m_path->setMaxLength(kMaxPathChars);
    QFont boxFont;
    boxFont.setPixelSize(14);
    boxFont.setWeight(QFont::Normal);
    m_path->setFont(boxFont);
    m_path->setFrame(false);
    m_path->setStyleSheet("QLineEdit { background: black; color: rgb(200,200,200); }");
    if (m_context.profile) m_path->setText(QString::fromStdString(m_context.profile->SoundPath()));

    m_browse.setObjectName("driverOptionsBrowse");
    m_browse.CreatePngBtn(this, "dot_nr.png", "dot_ov.png", "dot_nr.png", kBrowseAt.x(),
                          kBrowseAt.y(), Background(), CPngBtn::kPush, false, "");
    connect(&m_browse, &CPngBtn::clicked, this, &CDrvCfgDlg::OnBrowse);

    m_switch.setObjectName("driverOptionsSoundSwitch");
    m_switch.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", kSwitchAt.x(),
                          kSwitchAt.y(), Background(), CPngBtn::kCheck, false, "");
    m_switch.SetCheck(gVar.nPlaySound != 0);
    connect(&m_switch, &CPngBtn::clicked, this, &CDrvCfgDlg::OnSwitchClicked);

    m_autostart.setObjectName("driverOptionsAutostart");
    m_autostart.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", kAutostartAt.x(),
                             kAutostartAt.y(), Background(), CPngBtn::kCheck, false, "");
    m_autostart.setVisible(m_context.autostart.has_value());
    // The test for an entry comes first, because an empty optional must not be dereferenced. The
    // check shows the real state of the entry, not a stored setting.
    m_autostart.SetCheck(m_context.autostart && platform::AutostartEnabled(*m_context.autostart));
    // A click only flips the check; ApplyAutostart acts on it when OK is pressed.
    connect(&m_autostart, &CPngBtn::clicked, this,
            [this] { m_autostart.SetCheck(!m_autostart.GetCheck()); });

    BuildLists();

    m_ok.setObjectName("driverOptionsOk");
    MakeTextButton(m_ok, w - kOkFromRight, h - kButtonsFromBottom, Tc("tc_ok"), "button3_nr.png",
                   "button3_ov.png", "button3_nr.png");
    connect(&m_ok, &CPngBtn::clicked, this, &CDrvCfgDlg::OnOk);
    m_cancel.setObjectName("driverOptionsCancel");
    MakeTextButton(m_cancel, w - kCancelFromRight, h - kButtonsFromBottom, Tc("tc_cancel"),
                   "button3_nr.png", "button3_ov.png", "button3_nr.png");
    m_cancel.hide();
    connect(&m_cancel, &CPngBtn::clicked, this, [this] { done(kCancel); });
    CloseButton().setObjectName("driverOptionsExit");
}

void CDrvCfgDlg::BuildLists() {
    struct List {
        CComboBtn& combo;
        const char* name;
        QPoint at;
    };
    // Each List holds a reference to the member combo, so the loop sets up the real controls and
    // not copies.
    for (const List& list : {List{m_lang, "driverOptionsLanguage", kLanguageAt},
                             List{m_skin, "driverOptionsSkin", kSkinAt}}) {
        list.combo.setObjectName(list.name);
        list.combo.CreatePngBtn(this, "combo_nr.png", "combo_ov.png", "combo_ov.png", list.at.x(),
                                list.at.y(), Background(), CPngBtn::kPush, false, "");
        list.combo.SetCaptionLeft(8);
        list.combo.SetMenuWidth(list.combo.width());
    }
    Fill(m_lang, gVar.aLang, gVar.nLangCount);
    Fill(m_skin, gVar.aSkins, gVar.nSkinsCount);
    Select(m_lang, gVar.nLangIndex);
    Select(m_skin, gVar.nSkinsIndex);
    // Connected after the initial selection, so that preselecting an entry cannot run the handlers
    // and reload the catalogue.
    connect(&m_lang, &CComboBtn::chosen, this, &CDrvCfgDlg::OnLanguageChosen);
    connect(&m_skin, &CComboBtn::chosen, this, &CDrvCfgDlg::OnSkinChosen);
}

// Gives a strip that ends 2 pixels above the control. For the language list at y 161 it runs from
// 140 to 159.
QRect CDrvCfgDlg::LabelAbove(const QWidget& control) {
    const QRect r = control.geometry();
    return Rc(r.left(), r.top() - 21, r.left() + kLabelWidth, r.top() - 2);
}

QRect CDrvCfgDlg::SoundLabelRect() const {
    // The path box exists only after Build; before that the label has an empty rectangle.
    return m_path ? LabelAbove(*m_path) : QRect();
}

QRect CDrvCfgDlg::SwitchLabelRect() const {
    const QRect r = m_switch.geometry();
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the gap of 8. A
    // switch at x 40 that is 20 wide has right() 59, and its label starts at 68.
    return QRect(r.right() + 1 + 8, r.top() - 1, kLabelWidth, 19);
}

QRect CDrvCfgDlg::AutostartLabelRect() const {
    const QRect r = m_autostart.geometry();
    // Takes all the width up to 10 pixels from the dialog's right edge, instead of the fixed label
    // width.
    return QRect(r.right() + 1 + 8, r.top() - 1, width() - r.right() - 1 - 8 - 10, 19);
}

void CDrvCfgDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    p.setFont(gAppFont ? *gAppFont : m_textFont);
    auto label = [&](const QRect& rect, const char* id) {
        CPageDlg::DrawLabel(p, rect, QString::fromStdString(Tc(id)));
    };
    // A list's caption goes with the list (hidden when there is nothing to choose).
    if (m_lang.isVisibleTo(this)) label(LanguageLabelRect(), "tc_msg27");
    if (m_skin.isVisibleTo(this)) label(SkinLabelRect(), "tc_msg28");
    label(SoundLabelRect(), "tc_msg29");
    label(SwitchLabelRect(), "tc_msg30");
    if (m_autostart.isVisibleTo(this)) label(AutostartLabelRect(), "tc_msg_autostart");
}

// Only the button captions are stored texts. The labels are looked up with Tc at each paint, so a
// repaint is enough to change their language.
void CDrvCfgDlg::ReloadCaptions() {
    m_ok.SetCaption(Tc("tc_ok"));
    m_cancel.SetCaption(Tc("tc_cancel"));
    update();
}

void CDrvCfgDlg::OnLanguageChosen(int id) {
    gVar.nLangIndex = id;
    const std::string path = TextCataloguePath();
    // A failed load is only logged; the captions and the main window are refreshed all the same.
    // The callback comes last, when the catalogue has been reloaded and this dialog already shows
    // it.
    if (!LoadTextCatalogue(path)) DebugLog("Load text failed: %s", path.c_str());
    ReloadCaptions();
    if (m_context.languageChanged) m_context.languageChanged();
}

void CDrvCfgDlg::OnSkinChosen(int id) {
    // Pictures of this run keep coming from the skin fixed at start-up.
    gVar.nSkinsIndex = id;
}

// Only fills the path box. The file is checked and stored in OnOk, and a trial play that is
// already running is not switched to it.
void CDrvCfgDlg::OnBrowse() {
    if (!m_context.dialogs) return;
    const auto chosen = m_context.dialogs->OpenFileName(this, FileKind::Sound);
    if (!chosen) return;
    m_path->setText(QString::fromStdString(*chosen));
    m_switch.update();
}

void CDrvCfgDlg::OnSwitchClicked() {
    // GetCheck still gives the state before the click, so the new state is its opposite and is set
    // here.
    const bool on = !m_switch.GetCheck();
    m_switch.SetCheck(on);
    if (!m_context.sound) return;
    if (on) {
        const std::string path = m_path->text().toStdString();
        // With an empty path or a missing file the player is left alone and not marked as touched,
        // so closing has nothing to restore.
        if (!path.empty() && FileExists(path)) {
            m_context.sound->PlayLooping(path);
            m_soundTouched = true;
        }
    } else {
        m_context.sound->Stop();
        m_soundTouched = true;
    }
}

void CDrvCfgDlg::OnOk() {
    DestroyPoplix();
    // Runs before the path check, so the autostart choice takes effect even if a bad path then
    // keeps the dialog open. Pressing OK again is harmless, as ApplyAutostart compares with the
    // current state first.
    ApplyAutostart();
    // Without a profile neither the sound path nor lang.ini is written. The hand-over flag stays
    // false, so a trial play is undone on closing.
    if (!m_context.profile) {
        Confirm();
        return;
    }
    const bool playSound = m_switch.GetCheck();
    const std::string path = m_path->text().toStdString();
    if (!path.empty() && !FileExists(path)) {
        if (m_context.dialogs) m_context.dialogs->ShowMessage(this, "Invalid File Path.");
        return;
    }
    if (!path.empty()) {
        // Declared outside the if so that the lock lasts until SetSoundPath has returned. Without
        // a mutex it stays empty and locks nothing. An empty path box skips this block and keeps
        // the profile's path.
        std::unique_lock<std::mutex> lock;
        if (m_context.profileLock) lock = std::unique_lock(*m_context.profileLock);
        m_context.profile->SetSoundPath(path);
    }
    if (!WriteLangIni(playSound)) DebugLog("Write lang.ini failed: %s", LangIniPath().c_str());
    // The main window starts or stops the profile's sound after OK.
    m_soundHandedOver = true;
    // The hand-over flag must be set before closing, because done restores the earlier sound while
    // it is false.
    Confirm();
}

// Loads the existing file before setting its own keys, so that the other entries are kept in what
// is saved. gVar.nPlaySound is updated before the save and holds the new value even if saving
// fails.
bool CDrvCfgDlg::WriteLangIni(bool playSound) const {
    const std::string path = LangIniPath();
    IniFile ini = IniFile::Load(path);
    ini.Set("OPT", "LangIndex", std::to_string(gVar.nLangIndex));
    ini.Set("OPT", "SkinsIndex", std::to_string(gVar.nSkinsIndex));
    if (int32_t(playSound) != gVar.nPlaySound) {
        ini.Set("OPT", "PlaySound", std::to_string(int(playSound)));
        gVar.nPlaySound = int32_t(playSound);
    }
    return ini.Save(path);
}

void CDrvCfgDlg::ApplyAutostart() {
    if (!m_context.autostart) return;
    const bool wanted = m_autostart.GetCheck();
    // Nothing is written when the entry is already in the wanted state.
    if (wanted == platform::AutostartEnabled(*m_context.autostart)) return;
    std::string error;
    if (platform::SetAutostart(*m_context.autostart, wanted, error)) {
        DebugLog("Autostart %s: %s", wanted ? "on" : "off", m_context.autostart->Path().c_str());
        return;
    }
    DebugLog("Autostart failed: %s", error.c_str());
    // Puts the check back to the state that still holds, since the change did not happen.
    m_autostart.SetCheck(!wanted);
    if (m_context.dialogs)
        m_context.dialogs->ShowMessage(this, Tc("tc_msg_autostart_failed") + " " + error);
}

// Does nothing unless the switch touched the player. Clearing the flag first makes a second call
// harmless, as when done has restored the sound and the destructor follows. If nothing played
// before, or the profile had no path, the player is stopped.
void CDrvCfgDlg::RestoreSound() {
    if (!m_soundTouched || !m_context.sound) return;
    m_soundTouched = false;
    if (m_wasPlaying && !m_playedPath.empty())
        m_context.sound->PlayLooping(m_playedPath);
    else
        m_context.sound->Stop();
}

void CDrvCfgDlg::done(int result) {
    DestroyPoplix();
    if (!m_soundHandedOver) RestoreSound();
    CSkinDialog::done(result);
}
