/*
 * Edits the button functions of the current sensor's mouse in the profile. SetupForSensor places
 * the rows and radios, then RefreshFromProfile picks the key set to show and LoadKeyCaptions fills
 * the rows from it. A click runs ShowFunctionMenu, OnMenuChoice and CompleteChoice in turn, and
 * Store writes the finished entry and sends it. These steps share m_buttonCount, which bounds the
 * row loops and index checks, and m_keySet, the set being edited. Profile writes are made under
 * LockProfile, and Create has to run before anything can be placed.
 */
#include "ui/pages/KeyMsDlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "config/ButtonTable.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "profile/KeyFunctions.h"
#include "profile/KeyNames.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "text/Catalogue.h"
#include "ui/colour/ColorPanelDlg.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/ChijiDlg.h"
#include "ui/pages/FirekeyDlg.h"
#include "ui/pages/KeyMarkDlg.h"
#include "ui/pages/PickMacroDlg.h"
#include "ui/skin/SkinImage.h"

using namespace keyassign;

namespace {

constexpr int kRadioSize = 15;
constexpr int kNumberGap = 34;
constexpr int kArrowRoom = 26;  // the drop-down arrow at the right end of "keymenu_nr.png"
constexpr Colour kMaskedText = 0x646464;  // (100, 100, 100)

// Key sets are stored for these firmware values only.
bool StoresKeySet(int32_t msFw) {
    return msFw == 0x12 || msFw == 0x112 || msFw == 0x212;
}

}  // namespace

// Rows and radios are plain members that are also Qt children of the page. That is sound because
// members are destroyed before the QWidget base, and each takes itself off the parent's child list
// first. The timer is connected here but only Create starts it.
CKeyMsDlg::CKeyMsDlg(QWidget* parent) : CPageDlg(parent) {
    setObjectName("buttonPage");
    setProperty("uiPage", "buttons");
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].setParent(this);
        m_rows[i].setObjectName(QString("keyRow%1").arg(i + 1));
        m_rows[i].hide();
    }
    for (size_t k = 0; k < m_radios.size(); ++k) {
        m_radios[k].setParent(this);
        m_radios[k].setObjectName(QString("keySet%1").arg(k));
        m_radios[k].hide();
    }
    connect(&m_timer, &QTimer::timeout, this, &CKeyMsDlg::HighlightUnderPointer);
}

// Call this once. A second call would connect the click lambdas again, so one click would open the
// menu or switch the key set twice.
void CKeyMsDlg::Create(CKeyMarkDlg* picture) {
    m_picture = picture;
    const QImage background = PageBackground();
    const bool tips = gVar.nBtnTips != 0;
    for (int i = 0; i < kMaxButtons; ++i) {
        CPngBtn& row = m_rows[size_t(i)];
        const QRect r = RowRect(i);
        row.CreatePngBtn(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", r.left(),
                         r.top(), background, CPngBtn::kPush, tips, "");
        row.SetTextColours(gVar.clrBtnTxtNr, gVar.clrBtnTxtOv, gVar.clrBtnTxtDn);
        connect(&row, &CPngBtn::clicked, this, [this, i] { ShowFunctionMenu(i); });
        // Picture names count from 1: row 0 takes "mouse/number1.png". A picture that did not load
        // stays null and paintEvent passes over it.
        m_numbers[size_t(i)] = LoadSkinImage(Format("mouse/number%01d.png", i + 1));
        row.hide();
    }
    for (int k = 0; k < 3; ++k) {
        CPngBtn& radio = m_radios[size_t(k)];
        // Made in the places of three radios; two radios move apart in PlaceRadios.
        radio.CreatePngBtnEx(this, "radio_nr.png", "radio_nr.png", "radio_dn.png",
                             QRect(0, 0, kRadioSize, kRadioSize), CPngBtn::kCheck, false, false,
                             "");
        radio.SetBackgroundPiece(BackgroundPieceAt(radio.geometry()));
        connect(&radio, &CPngBtn::clicked, this, [this, k] { SwitchKeyMode(k); });
        radio.hide();
    }
    // Has to be set before SetupForSensor, which returns at once while it is false.
    m_created = true;
    m_timer.start(kTimerMs);
    SetupForSensor();
}

// Positions come from mode 0 of the button table whatever mode is shown. The page starts
// kRadioRoom above the slot, so each table top moves down by 30: a top of 40 gives y = 70.
QRect CKeyMsDlg::RowRect(int button) const {
    const Rect r = gButtonTable[0][size_t(button)].rect;
    return QRect(r.left, r.top + kRadioRoom, r.right - r.left, r.bottom - r.top);
}

void CKeyMsDlg::PlaceRows() {
    const SensorCfg* sensor = CurrentSensorCfg();
    // Without a sensor the count is 0 and every row is hidden. The clamp keeps the count within
    // the fixed arrays of rows and number pictures.
    m_buttonCount = sensor ? std::clamp(sensor->nKM, 0, kMaxButtons) : 0;
    const int32_t mask = sensor ? sensor->nKeyMask : 0;
    for (int i = 0; i < kMaxButtons; ++i) {
        CPngBtn& row = m_rows[size_t(i)];
        if (!row.IsCreated() || i >= m_buttonCount) {
            row.hide();
            continue;
        }
        const QRect r = RowRect(i);
        // Only the corner comes from the table; the row keeps the size it already has.
        row.setGeometry(QRect(r.topLeft(), row.size()));
        // The caption ends before the picture's drop-down arrow.
        row.SetTextRect(QRect(0, 0, row.width() - kArrowRoom, row.height()));
        row.SetBackgroundPiece(BackgroundPieceAt(row.geometry()));
        // Bit i of the mask belongs to row i: a mask of 0x5 greys and disables rows 0 and 2.
        const bool masked = (mask >> i) & 1;
        row.setEnabled(!masked);
        if (masked)
            row.SetTextColours(kMaskedText, kMaskedText, kMaskedText);
        else
            row.SetTextColours(gVar.clrBtnTxtNr, gVar.clrBtnTxtOv, gVar.clrBtnTxtDn);
        row.show();
    }
}

// Lays the radios out from the left edge of the first row. With three keys set they step by 15 +
// 50 = 65 px, with two by 15 + 90 = 105 px. The test k < count takes the nonzero keys to be the
// leading entries of aKeySwVk.
void CKeyMsDlg::PlaceRadios() {
    int count = 0;
    for (uint8_t vk : gVar.ms.aKeySwVk) count += vk != 0 ? 1 : 0;
    const QRect first = RowRect(0);
    int x = first.left();
    // With 15 px high radios this leaves 10 px free above the first row.
    const int y = first.top() - 25;
    const int gap = count == 2 ? 90 : 50;
    for (int k = 0; k < 3; ++k) {
        CPngBtn& radio = m_radios[size_t(k)];
        if (count >= 2 && k < count) {
            radio.setGeometry(x, y, kRadioSize, kRadioSize);
            x += kRadioSize + gap;
        } else {
            // The places of three radios.
            radio.setGeometry(first.left() + k * (kRadioSize + 50), y, kRadioSize, kRadioSize);
        }
        // The background piece belongs to a position, so it is cut again after each move;
        // otherwise the radio would show the background of its former place.
        radio.SetBackgroundPiece(BackgroundPieceAt(radio.geometry()));
        const uint8_t vk = gVar.ms.aKeySwVk[size_t(k)];
        m_radioLabels[size_t(k)] = vk ? KeyName(vk) : std::string();
        radio.setAccessibleName(QString::fromStdString(m_radioLabels[size_t(k)]));
    }
    // Starts from hidden radios; RefreshFromProfile shows them again when the mode calls for them.
    ShowRadios(false);
}

// The order matters: PlaceRows sets m_buttonCount, which the caption loading below loops over, and
// PlaceRadios hides the radios before the refresh decides about them.
void CKeyMsDlg::SetupForSensor() {
    if (!m_created) return;
    PlaceRows();
    PlaceRadios();
    if (ProfileRecord* profile = CurrentProfile()) RefreshFromProfile(profile);
    if (m_picture) m_picture->SetupMarks();
    update();
}

// A radio without a key stays hidden even when show is true. The page itself paints the labels of
// visible radios, hence the update().
void CKeyMsDlg::ShowRadios(bool show) {
    for (int k = 0; k < 3; ++k)
        m_radios[size_t(k)].setVisible(show && gVar.ms.aKeySwVk[size_t(k)] != 0);
    update();
}

void CKeyMsDlg::CheckRadio(int set) {
    for (int k = 0; k < 3; ++k) m_radios[size_t(k)].SetCheck(k == set);
}

// The argument supplies only the mode and key set; LoadKeyCaptions reads CurrentProfile() again,
// so pass the current profile. An invalid mode leaves the page as it was.
void CKeyMsDlg::RefreshFromProfile(ProfileRecord* profile) {
    if (!profile || !m_created) return;
    const int32_t mode = profile->Ms().nMode();
    if (mode < 0 || mode > 2) return;
    int set = profile->Ms().Mode(size_t(mode)).CurKeySet();
    if (set < 0 || set > 2) {
        // Key sets 3 and 4 have no radio: the page shows (and edits) key set 0.
        DebugLog("RefreshFromProfile: key set %d of mode %d shown as 0", int(set), int(mode));
        set = 0;
    }
    // Only mode 1 on firmware with a game mode follows the stored key set. With a stored set of 2,
    // mode 1 shows set 2, while mode 0 shows set 0 and no radios.
    if (HasGameMode(gVar.nMsFw) && mode == 1) {
        ShowRadios(true);
    } else {
        ShowRadios(false);
        set = 0;
    }
    CheckRadio(set);
    m_keySet = set;
    LoadKeyCaptions(mode, set);
}

// Keeps the key set shown and fetches the names again. The radio labels are copies made in
// PlaceRadios, so they would otherwise keep their old text.
void CKeyMsDlg::ReloadTexts() {
    if (ProfileRecord* profile = CurrentProfile()) {
        const int32_t mode = profile->Ms().nMode();
        if (mode >= 0 && mode <= 2) LoadKeyCaptions(mode, m_keySet);
    }
    for (int k = 0; k < 3; ++k) {
        const uint8_t vk = gVar.ms.aKeySwVk[size_t(k)];
        m_radioLabels[size_t(k)] = vk ? KeyName(vk) : std::string();
    }
    update();
}

// Loading can also change the profile, because an unknown function is overwritten with the default
// of the same mode and button. Callers check mode and set first; both are used as indices here.
void CKeyMsDlg::LoadKeyCaptions(int mode, int set) {
    ProfileRecord* profile = CurrentProfile();
    if (!profile) return;
    for (int i = 0; i < m_buttonCount; ++i) {
        KeyInfo key = profile->Ms().Mode(size_t(mode)).Key(size_t(set), size_t(i));
        if (FunctionName(key).empty() && !IsKnownFunction(key)) {
            // A function the program cannot name is replaced by the button's default. One it
            // knows keeps its entry (a missing macro file or text shows an empty caption).
            key = gButtonTable[size_t(mode)][size_t(i)];
            auto lock = LockProfile();
            profile->Ms().Mode(size_t(mode)).SetKey(size_t(set), size_t(i), key);
        }
        SetRowCaption(i, key);
    }
}

void CKeyMsDlg::SetRowCaption(int button, const KeyInfo& key) {
    CPngBtn& row = m_rows[size_t(button)];
    const std::string name = FunctionName(key);
    row.SetCaption(name, 10);
    if (gVar.nBtnTips != 0) row.SetTooltip(name);
}

// Takes the set from the caller instead of the profile, so a choice the firmware does not store
// can still be shown and edited.
void CKeyMsDlg::ShowKeySet(int set) {
    if (set < 0 || set > 2) return;
    ProfileRecord* profile = CurrentProfile();
    CheckRadio(set);
    m_keySet = set;
    if (profile) {
        const int32_t mode = profile->Ms().nMode();
        if (mode >= 0 && mode <= 2) LoadKeyCaptions(mode, set);
        ShowRadios(mode != 0 && gVar.ms.aKeySwVk[0] != 0);
    }
}

void CKeyMsDlg::SwitchKeyMode(int set) {
    if (set < 0 || set > 2) return;
    DebugLog("SwitchKeyMode to 0x%x", unsigned(set));
    ProfileRecord* profile = CurrentProfile();
    if (profile && StoresKeySet(gVar.nMsFw)) {
        // The lock ends with this block, before ShowKeySet, whose caption loading may take it
        // again.
        auto lock = LockProfile();
        profile->Ms().Mode(profile->Ms().ModeIndex()).SetCurKeySet(set);
    }
    ShowKeySet(set);
    if (!profile) return;
    // The buttons go to the mouse at once, whatever ApplyNow says; with a game aid in the game
    // mode's key set its general block goes with them.
    bool gameAid = false;
    {
        auto lock = LockProfile();
        // Looks at the key set stored for mode 1, which may differ from m_keySet, and scans all
        // slots of the set, not just the rows the sensor has.
        const ConstMouseMode game = std::as_const(*profile).Ms().Mode(1);
        const size_t gameSet = game.KeySetIndex();
        for (size_t i = 0; i < profile_layout::kKeysPerSet; ++i) {
            const KeyInfo key = game.Key(gameSet, i);
            gameAid = gameAid || key.FunID == kRecoilAid || key.FunClass() == 12;
        }
    }
    // Calls the service directly to get past the ApplyNow setting that QuickApply in Store heeds.
    // 1 sends the buttons alone, 3 adds the general block.
    if (Services() && Services()->quickApply) Services()->quickApply(gameAid ? 3 : 1);
}

// Polls the pointer instead of waiting for mouse events, so disabled rows light their marks too.
// While the application is inactive the mark stays as it is; when the page is hidden, under stays
// -1 and the mark goes out. The picture is called only on a change, not on every tick.
void CKeyMsDlg::HighlightUnderPointer() {
    if (!m_picture) return;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
    int under = -1;
    if (isVisible()) {
        const QPoint pointer = QCursor::pos();
        for (int i = 0; i < m_buttonCount; ++i) {
            const CPngBtn& row = m_rows[size_t(i)];
            if (row.isVisible() && row.rect().contains(row.mapFromGlobal(pointer))) {
                under = i;
                break;
            }
        }
    }
    if (under != m_picture->HighlightedMark()) m_picture->HighlightMark(under);
}

// ---- the function menu ------------------------------------------------------------------------

void CKeyMsDlg::ShowFunctionMenu(int button) {
    DestroyPoplix();
    if (button < 0 || button >= m_buttonCount) return;
    ProfileRecord* profile = CurrentProfile();
    const int mode = profile ? int(profile->Ms().nMode()) : 0;
    // Without a profile the menu is still built, for mode 0 and with the flag telling the builder
    // that there is none.
    const FunctionMenu menu = BuildFunctionMenu(ConfiguredMenuInputs(mode, profile != nullptr));
    CPngBtn& row = m_rows[size_t(button)];
    const QRect onScreen(row.mapToGlobal(QPoint(0, 0)), row.size());
    const QScreen* screen = row.screen() ? row.screen() : QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside, so a screen 1080 high starting at 0 gives 1079 + 1 =
    // 1080. Without a screen the limit is so large that it has no effect.
    const int bottom = screen ? screen->geometry().bottom() + 1 : 1 << 20;
    const QPoint at = MenuPosition(onScreen, menu.topLevel, kMenuItemHeight, bottom);
    // The row index travels with the menu as its tag and comes back in chosen, so the choice
    // reaches the row that was clicked.
    SkinMenu* open = OpenSkinMenu(gAppFont, int(menu.items.size()), this, kMenuWidth, at,
                                  ConfiguredMenuColours(), button, menu.items);
    if (open)
        connect(open, &SkinMenu::chosen, this, [this](int code, int tag) {
            // The menu closes before a dialog of the choice opens.
            QMetaObject::invokeMethod(
                this, [this, code, tag] { OnMenuChoice(code, tag); }, Qt::QueuedConnection);
        });
}

// Reads from the key set the page shows, not the profile's current one. The clamp keeps the index
// within sets 0 to 4.
KeyInfo CKeyMsDlg::CurrentKey(const ProfileRecord& profile, int button) const {
    const int mode = int(profile.Ms().ModeIndex());
    return profile.Ms().Mode(size_t(mode)).Key(size_t(std::clamp(m_keySet, 0, 4)), size_t(button));
}

// The result holds pointers to the button table and the macro lists, so use it only while these
// exist. Without a macro store the two list pointers are left at their defaults.
AssignContext CKeyMsDlg::Context(const ProfileRecord& profile) const {
    AssignContext ctx;
    ctx.msFw = gVar.nMsFw;
    ctx.buttonCount = m_buttonCount;
    ctx.defaults = &gButtonTable;
    if (m_macros) {
        ctx.macros = &m_macros->List(MacroKind::Ordinary);
        ctx.bullets = &m_macros->List(MacroKind::Recoil);
    }
    for (int m = 0; m < 3; ++m) ctx.keySets[size_t(m)] = ShownKeySet(profile, m, gVar.nMsFw);
    // Must follow the loop, as it replaces that loop's value for the current mode. With radio 2
    // chosen on firmware that does not store it, the checks still look at set 2.
    ctx.keySets[profile.Ms().ModeIndex()] = m_keySet;
    return ctx;
}

void CKeyMsDlg::OnMenuChoice(int code, int button) {
    DestroyPoplix();
    ProfileRecord* profile = CurrentProfile();
    // Checked again because the call arrives queued: the profile or sensor may have changed since
    // the menu was opened.
    if (!profile || button < 0 || button >= m_buttonCount) return;
    std::optional<int> gameOption;
    const std::optional<KeyInfo> entry =
        CompleteChoice(uint32_t(code), button, *profile, gameOption);
    if (entry) Store(button, *entry, gameOption);
}

// The top byte of the code is the class, the rest the id: 0x0B000002 is class 11, id 2. Macros and
// combinations are sorted out first because the fire key test looks at the id alone.
std::optional<KeyInfo> CKeyMsDlg::CompleteChoice(uint32_t code, int button, ProfileRecord& profile,
                                                 std::optional<int>& gameOption) {
    const uint32_t cls = code >> 24;
    const uint32_t id = code & 0xFFFFFF;
    const KeyInfo current = CurrentKey(profile, button);
    KeyInfo e;
    if (cls == 5) return PickMacroEntry(current);
    if (cls == 2) return CaptureCombination();
    if (id == fun::kFire) return AskFireKey(current);
    // The low byte names the function and the bits above it count the choice from 0, while param
    // counts from 1: a choice of 2 is stored as 3.
    if (cls == 8 && (id & 0xFF) == fun::kSnipe) {
        e.FunID = kSnipe;
        e.param = (id >> 8) + 1;
        return e;
    }
    if (cls == 8 && id == fun::kKeySnipe) return AskKeySnipe(profile, current, button);
    if (cls == 8 && id == fun::kCustomKey) {
        e.FunID = kCustomKey;
        e.param = gVar.ms.nCustomKey;
        return e;
    }
    if (cls == 11) {
        // The range test comes first so that a bad id never indexes aExKey. A slot holding 0 has
        // no key and is refused as well.
        if (id >= kExKeys || gVar.ms.aExKey[id] == 0) {
            Tell(kWrongExKey);
            return std::nullopt;
        }
        e.FunID = kExKeyBase + id;
        e.param = uint32_t(gVar.ms.aExKey[id]);
        return e;
    }
    if (code == kGameAidCode) return AskGameAid(profile, current, button, gameOption);
    if (code == kGameSwitchCode) {
        e.FunID = kGameSwitch;
        return e;
    }
    // Codes not handled above need no further input, and the whole code, class included, becomes
    // the FunID.
    e.FunID = code;
    return e;
}

std::optional<KeyInfo> CKeyMsDlg::PickMacroEntry(const KeyInfo& current) {
    // An empty list is reported before the picker opens. Without a macro store this test is
    // skipped and the picker opens anyway.
    if (m_macros && m_macros->List(MacroKind::Ordinary).Count() == 0) {
        Tell(Tc("tc_msg9"));
        return std::nullopt;
    }
    const std::optional<uint32_t> picked =
        PickMacro(this, Dialogs(), current.FunClass() == 5 ? current.MacroID : 0);
    // MacroID 0 stands for no macro, both as the preselection above and as a result, so it makes
    // no entry.
    if (!picked || *picked == 0) return std::nullopt;
    KeyInfo e;
    e.FunID = kMacro;
    e.MacroID = *picked;
    return e;
}

std::optional<KeyInfo> CKeyMsDlg::CaptureCombination() {
    CMsgDlg dlg(this);
    dlg.setObjectName("comboKeyDialog");
    dlg.SetMode(CMsgDlg::kKeyCapture);
    dlg.SetMessage(Tc("tc_msg2"));
    dlg.SetSingleKey(false);
    dlg.SetUseCheckBoxes(gVar.nComboRec != 0);
    BusyGuard busy(this);
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    const std::array<uint8_t, 4>& result = dlg.KeyResult();
    // Modifiers alone or a first key alone is enough; only when both are 0 does the choice stop
    // and the button keep its function.
    if (result[0] == 0 && result[1] == 0) return std::nullopt;
    KeyInfo e;
    e.modifiers = result[0];
    e.key1 = result[1];
    e.key2 = result[2];
    e.FunID = e.modifiers != 0 ? kComboWithModifiers : kComboPlain;
    return e;
}

std::optional<KeyInfo> CKeyMsDlg::AskFireKey(const KeyInfo& current) {
    CFirekeyDlg dlg(this, current, Dialogs());
    // Lives until the method returns. Tell makes a guard of its own while this one still exists,
    // so guards have to nest.
    BusyGuard busy(this);
    if (!dlg.Prepare()) {
        Tell("msg_nr.png missed");
        return std::nullopt;
    }
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    KeyInfo e;
    e.FunID = kFireKey;
    e.param = PackFireKey(dlg.Key(), dlg.First(), dlg.Second());
    return e;
}

std::optional<KeyInfo> CKeyMsDlg::AskKeySnipe(const ProfileRecord& profile, const KeyInfo& current,
                                              int button) {
    if (HasOtherKeySnipe(profile, int(profile.Ms().ModeIndex()), m_keySet, button)) {
        Tell(Tc("tc_keysnipe2"));
        return std::nullopt;
    }
    // The old param is a colour only if the button already holds this function; for other
    // functions it means something else, so the panel then starts at pure green.
    const Colour start = current.FunID == kKeySnipe ? Colour(current.param) : 0x0000FF00;
    std::optional<Colour> colour;
    {
        BusyGuard busy(this);
        colour = CColorPanelDlg::Pick(this, start, Dialogs());
    }
    if (!colour) return std::nullopt;
    KeyInfo e;
    e.FunID = kKeySnipe;
    e.param = *colour;
    return e;
}

std::optional<KeyInfo> CKeyMsDlg::AskGameAid(ProfileRecord& profile, const KeyInfo& current,
                                             int button, std::optional<int>& gameOption) {
    const int mode = int(profile.Ms().ModeIndex());
    // Tested before the dialog opens, so nobody fills it in for an entry that the limit would
    // refuse.
    if (GameAidLimitReached(profile, Context(profile), mode, button)) {
        Tell(Tc("tc_chiji20"));
        return std::nullopt;
    }
    ChijiDlg dlg(this, current, profile.Ms().Mode(1).GameValue(), Dialogs());
    BusyGuard busy(this);
    if (!dlg.Prepare()) {
        Tell("chiji_nr.png missed");
        return std::nullopt;
    }
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    // Set only after OK. Nothing is written to the profile here; Store writes the option together
    // with the entry.
    gameOption = dlg.Result().option;
    return GameAidEntry(dlg.Result());
}

void CKeyMsDlg::Store(int button, const KeyInfo& entry, std::optional<int> gameOption) {
    ProfileRecord* profile = CurrentProfile();
    if (!profile) return;
    AssignOutcome outcome;
    KeyInfo stored;
    {
        // One lock covers the check, the write and the reading back, so the caption matches what
        // was stored. It ends before Tell and QuickApply, so it is not held while a message is on
        // screen.
        auto lock = LockProfile();
        outcome = AssignKeyEntry(*profile, Context(*profile), button, entry);
        // The game option belongs to the assignment: a refused one leaves it as it was.
        if (outcome == AssignOutcome::Stored && gameOption)
            profile->Ms().Mode(1).SetGameValue(uint8_t(*gameOption));
        stored = CurrentKey(*profile, button);
    }
    if (outcome != AssignOutcome::Stored) {
        Tell(Tc(RefusalTextId(outcome)));
        return;
    }
    SetRowCaption(button, stored);
    QuickApply(1);
}

void CKeyMsDlg::Tell(const std::string& text) {
    static ProgramDialogs program;
    MainDialogs* dialogs = Dialogs();
    BusyGuard busy(this);
    (dialogs ? *dialogs : program).ShowMessage(this, text);
}

// The base class paints first, so numbers and labels lie on top of it. They belong to the page,
// not to the row and radio widgets.
void CKeyMsDlg::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    for (int i = 0; i < m_buttonCount; ++i) {
        const QImage& number = m_numbers[size_t(i)];
        const CPngBtn& row = m_rows[size_t(i)];
        if (number.isNull() || !row.isVisible()) continue;
        p.drawImage(QPoint(row.x() - kNumberGap, row.y() - 1), number);
    }
    p.setFont(PageFont());
    for (int k = 0; k < 3; ++k) {
        const CPngBtn& radio = m_radios[size_t(k)];
        if (!radio.isVisible()) continue;
        // The label runs to the next radio (or 220 px).
        int right = radio.geometry().right() + 220;
        // Radios run from left to right, so the first visible one after k is the nearest. With
        // radios at x and x + 65 the label spans x + 20 to x + 61; the last label runs to x + 234.
        for (int n = k + 1; n < 3; ++n)
            if (m_radios[size_t(n)].isVisible()) {
                right = std::min(right, m_radios[size_t(n)].x() - 4);
                break;
            }
        const QRect label(QPoint(radio.geometry().right() + 6, radio.y() - 2),
                          QPoint(right, radio.geometry().bottom() + 2));
        DrawLabel(p, label, m_radioLabels[size_t(k)]);
    }
}
