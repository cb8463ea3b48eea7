// The main window follows its devices: arrival and removal from the hot-plug events, the device
// buttons and status, and the event reports of the mouse (DPI level, report rate, lift-off and
// mode changed with the mouse's own buttons), each shown as a short notice.
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/DeviceState.h"
#include "device/HidDev.h"
#include "device/keyboard/Companion.h"
#include "device/keyboard/KbMonitor.h"
#include "profile/MouseDefaults.h"
#include "text/Catalogue.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/NotifyDlg.h"
#include "ui/main/ProgressDlg.h"
#include "ui/main/UiTrace.h"
#include "ui/main/VorlynDlg.h"
#include "ui/pages/MsSettingDlg.h"

namespace {

// Pauses before each discovery try after an arrival; the tries wait on timers and discover on
// the family's worker, so that the window keeps working while the device settles and answers.
constexpr int kMouseTries = 3;
// The tries are bounded by kMouseTries for the keyboard and the pad too. A pad that never answers
// is given up after 3 pauses of 100 ms, plus the time its discoveries take.
constexpr int kMouseWaitMs = 1000;
constexpr int kKeyboardWaitMs = 1000;
constexpr int kPadWaitMs = 100;

// Product numbers that count as a mouse beside the configured one, under the same vendor number.
constexpr uint16_t kMouseProductB = 0x1007;
constexpr uint16_t kMouseProductC = 0x0028;

// "USB#VID_%04x&PID_%04x" in a buffer of 30 characters.
std::string SearchText(uint16_t vid, uint16_t pid) {
    // The text takes 21 characters and the closing zero, so 30 hold it.
    char text[30];
    std::snprintf(text, sizeof text, "USB#VID_%04x&PID_%04x", vid, pid);
    return text;
}

// Case is ignored because SearchText writes lower-case hex digits while the event names carry
// upper-case ones. An empty text must be refused here: contains() finds an empty string in every
// name.
bool Matches(const QString& name, const std::string& text) {
    return !text.empty() && name.contains(QString::fromStdString(text), Qt::CaseInsensitive);
}

// The format must take exactly one int; a result longer than 63 characters is cut.
std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool ShowsSeparateXY() {
    const uint32_t sensor = gVar.sensor.nSensor;
    return gVar.ms.nShowXY != 0 && (sensor == 0x3360 || sensor == 0x3389 || sensor == 0x9800);
}

// Report rates by the code an event report carries (1 to 4): as the profile stores them, and in
// hertz (0 for a code that names none).
constexpr std::array<int32_t, 4> kRateCodes = {0x125, 0x250, 0x500, 0x1000};
// The stored codes show the hertz as hex digits: code 3 is 500 here and 0x500 in kRateCodes. Code
// minus one indexes kRateCodes, so callers test for a result other than 0 before they look there.
int RateHz(int code) {
    static constexpr int kHz[] = {125, 250, 500, 1000};
    return code >= 1 && code <= 4 ? kHz[code - 1] : 0;
}

// The upper bound for each loop and check over DPI levels. It is 0 without a sensor, so that no
// level is accepted then, and never above kMaxDpiLevels, whatever the sensor's table says.
int SensorLevelCount() {
    const SensorCfg* sensor = CurrentSensorCfg();
    return sensor ? std::clamp(sensor->nDM, 0, int(kMaxDpiLevels)) : 0;
}

}  // namespace

// The first match wins, in the order mouse, keyboard, pad. A family whose firmware value is 0 is
// not matched, except that a companion keyboard with a first key-switch entry also makes the
// keyboard's numbers count.
CVorlynDlg::Kind CVorlynDlg::Classify(const QString& name) const {
    const uint16_t vid = gVar.ms.nVID, pid = gVar.ms.nPID;
    // When the configured product is itself B or C, the first search text stays empty and matches
    // nothing; the two fixed searches find the device.
    const bool plainA = pid != kMouseProductB && pid != kMouseProductC;
    if (gVar.nMsFw != 0 && (Matches(name, plainA ? SearchText(vid, pid) : std::string()) ||
                            Matches(name, SearchText(vid, kMouseProductB)) ||
                            Matches(name, SearchText(vid, kMouseProductC))))
        return Kind::Mouse;
    const bool companion = m_pCompanion && gVar.ms.aKeySwVk[0] != 0;
    if ((gVar.nKbFw != 0 || companion) && Matches(name, SearchText(gVar.kb.nVID, gVar.kb.nPID)))
        return Kind::Keyboard;
    if (gVar.nPadFw != 0 && Matches(name, SearchText(gVar.pad.nVID, gVar.pad.nPID)))
        return Kind::Pad;
    return Kind::None;
}

// ---------------------------------------------------------------------------------------------
// Arrival and removal

void CVorlynDlg::OnDeviceArrival(const QString& name) {
    DebugLog("arrive device:  %s", name.toStdString().c_str());
    // A device with several interfaces arrives once per interface: one series of tries each.
    // Each try waits on a timer and then discovers on the family's worker; a removal ends the
    // series (its generation moves on).
    auto startTries = [this](int device, int bit, bool present, int waitMs,
                             void (CVorlynDlg::*tryOpen)(int, int)) {
        // The bit marks a series under way and swallows the arrivals of the other interfaces. It
        // is cleared when the series ends or by CancelDiscovery.
        if (!present || (m_nOpenTries & bit)) return;
        m_nOpenTries |= bit;
        // Taken now and not when the timer fires: a removal during the pause raises the family's
        // number, and the waiting try then returns without touching the device.
        const int generation = DiscoveryGeneration(device);
        QTimer::singleShot(waitMs, this,
                           [this, tryOpen, generation] { (this->*tryOpen)(1, generation); });
    };
    switch (Classify(name)) {
        case Kind::Mouse:
            DebugLog("Device MS IN");
            // The bits 1, 2 and 4 are those BitOf in Discovery.cpp gives; CancelDiscovery clears
            // by them, so both places must agree.
            startTries(kDevMouse, 1, m_pDevMs != nullptr, kMouseWaitMs, &CVorlynDlg::TryOpenMouse);
            break;
        case Kind::Keyboard:
            DebugLog("Device KB IN");
            startTries(kDevKeyboard, 2, m_pDevKb || m_pCompanion, kKeyboardWaitMs,
                       &CVorlynDlg::TryOpenKeyboard);
            break;
        case Kind::Pad:
            DebugLog("Device PAD IN");
            startTries(kDevPad, 4, m_pDevPad != nullptr, kPadWaitMs, &CVorlynDlg::TryOpenPad);
            break;
        case Kind::None:
            break;
    }
}

// One try of the series; attempt counts from 1. A result of 1 means opened and -1 found but
// refused, and both end the series. Any other result but a called-off one leads to the next try
// after another pause, until kMouseTries is reached.
void CVorlynDlg::TryOpenMouse(int attempt, int generation) {
    // A try that is out of date leaves the bit in m_nOpenTries alone: CancelDiscovery has cleared
    // it already, and a newer series may have set it again.
    if (!m_pDevMs || m_bClosing || generation != DiscoveryGeneration(kDevMouse)) return;
    StartDiscovery(kDevMouse, [this, attempt, generation](int found) {
        if (found == kDiscoveryCalledOff) return;  // removed meanwhile
        if (found == 1 || found == -1 || attempt >= kMouseTries) m_nOpenTries &= ~1;
        if (found == -1) {  // found but refused: nothing more happens
            SetDevStatus(false);
            return;
        }
        if (found == 1) {
            MouseReady();
            ArrangeDeviceButtons();
            return;
        }
        // StartDiscovery may have put the status on searching, so a failed try sets it back even
        // when another one follows.
        SetDevStatus(false);
        if (attempt < kMouseTries)
            QTimer::singleShot(kMouseWaitMs, this, [this, attempt, generation] {
                TryOpenMouse(attempt + 1, generation);
            });
        else
            ArrangeDeviceButtons();
    });
}

// Unlike the other two, this goes on without a device of its own family, since a companion
// keyboard may be the only one. ReopenCompanion runs again in each try.
void CVorlynDlg::TryOpenKeyboard(int attempt, int generation) {
    if (m_bClosing || generation != DiscoveryGeneration(kDevKeyboard)) return;
    // The companion keyboard comes first; without a keyboard family it is all there is.
    const bool companionOpen = ReopenCompanion();
    // Ends the series or schedules the next try. It captures by value because the discovery's
    // callback keeps a copy that runs after this method has returned.
    auto next = [this, attempt, generation](bool done) {
        if (done || attempt >= kMouseTries) {
            m_nOpenTries &= ~2;
            ArrangeDeviceButtons();
            return;
        }
        QTimer::singleShot(kKeyboardWaitMs, this, [this, attempt, generation] {
            TryOpenKeyboard(attempt + 1, generation);
        });
    };
    // Without a keyboard family the companion alone decides, and having none counts as done. With
    // a family its own result decides, even if the companion has opened.
    if (!m_pDevKb) return next(companionOpen || !m_pCompanion);
    StartDiscovery(kDevKeyboard, [next](int found) {
        if (found != kDiscoveryCalledOff) next(found == 1);
    });
}

// The same series as for the mouse, but without a status to set, and a refused pad (-1) is tried
// again like one that was not found.
void CVorlynDlg::TryOpenPad(int attempt, int generation) {
    if (!m_pDevPad || m_bClosing || generation != DiscoveryGeneration(kDevPad)) return;
    StartDiscovery(kDevPad, [this, attempt, generation](int found) {
        if (found == kDiscoveryCalledOff) return;
        if (found == 1 || attempt >= kMouseTries) {
            m_nOpenTries &= ~4;
            ArrangeDeviceButtons();
            return;
        }
        QTimer::singleShot(kPadWaitMs, this,
                           [this, attempt, generation] { TryOpenPad(attempt + 1, generation); });
    });
}

// Runs after a discovery has opened the mouse and its findings were taken over, so gVar.sensor is
// the current sensor here.
void CVorlynDlg::MouseReady() {
    ProfileRecord* profile = m_store.Current();
    const uint32_t sensor = gVar.sensor.nSensor;
    // A profile made for another sensor gets new DPI tables in every mode, which drops the levels
    // it held. This happens only with nAutoSw set.
    if (gVar.ms.nAutoSw != 0 && profile && profile->Ms().SensorId() != sensor) {
        DebugLog("Init UI Layout for 0x%x", sensor);
        {
            // Held for the change to the profile alone and released before the pages are rebuilt.
            std::lock_guard lock(m_profileLock);
            ResetDpi(*profile, sensor, kAllModes);
        }
        m_pMsDlg->RebuildKeyList();
        m_pMsDlg->SetupForSensor();
        // The DPI tables were reset for the new sensor: the pages show them.
        RefreshPages();
    }
    // Comes after the reset, so that the mode is selected in tables that already fit the sensor.
    SyncMode();
    SetDevStatus(true);
}

void CVorlynDlg::OnDeviceRemoval(const QString& name) {
    switch (Classify(name)) {
        case Kind::Mouse:
            DebugLog("Device MS OUT");
            // Comes before ClearHandle in each family: it stops transfers still running and raises
            // the generation, so that a late result is dropped and no waiting try goes on.
            CancelDiscovery(kDevMouse);
            if (m_pDevMs) m_pDevMs->Drv()->ClearHandle();
            // Both flags describe the mouse that has just left; the next discovery sets them anew.
            m_bMouseAccessDenied = m_bMouseHeld = false;
            SetDevStatus(false);
            break;
        case Kind::Keyboard:
            DebugLog("Device KB OUT");
            CancelDiscovery(kDevKeyboard);
            if (m_pDevKb) m_pDevKb->Drv()->ClearHandle();
            if (m_pCompanion && m_pCompanion->Device())
                m_pCompanion->Device()->Drv()->ClearHandle();
            // Its key-switch interface went with it; arrival opens it again.
            if (m_pKbMonitor) m_pKbMonitor->Close();
            break;
        case Kind::Pad:
            DebugLog("Device PAD OUT");
            CancelDiscovery(kDevPad);
            if (m_pDevPad) m_pDevPad->Drv()->ClearHandle();
            break;
        case Kind::None:
            break;
    }
    ArrangeDeviceButtons();
    AfterRemoval();
}

// Acts only when no device is open or being discovered. Leaving the program has precedence over
// hiding in the tray.
void CVorlynDlg::AfterRemoval() {
    if (m_bClosing) return;
    // A device still being discovered may open yet.
    if (DeviceOpen(kDevMouse) || DeviceOpen(kDevKeyboard) || DeviceOpen(kDevPad) || Discovering())
        return;
    if (gVar.nExitOnPlugOut != 0) {
        m_dialogs.ShowMessage(this, Text("tc_msg13"));
        OnExit();
    } else if (gVar.nTrayIcon == 1) {
        hide();
    }
}

// Places the buttons anew from the devices open now, so it must run after each change of that
// state. Slots are filled without gaps: with the mouse closed and keyboard and pad open, the
// keyboard takes slot 0 and the pad slot 1.
void CVorlynDlg::ArrangeDeviceButtons() {
    m_btnDevMs.hide();
    m_btnDevKb.hide();
    m_btnDevPad.hide();
    if (!gVar.bCombo) return;
    // With nFrameDebug set, configured devices get a button even while they are closed.
    const bool all = gVar.nFrameDebug != 0;
    size_t slot = 0;
    const std::pair<CPngBtn*, int> order[] = {
        {&m_btnDevMs, kDevMouse}, {&m_btnDevKb, kDevKeyboard}, {&m_btnDevPad, kDevPad}};
    for (const auto& [button, device] : order) {
        const bool configured = device == kDevMouse      ? m_pDevMs != nullptr
                                : device == kDevKeyboard ? m_pDevKb != nullptr
                                                         : m_pDevPad != nullptr;
        if (!button->IsCreated() || !configured || !(all || DeviceOpen(device))) continue;
        button->setGeometry(m_rcDev[slot]);
        // The piece is cut from the window's picture at the slot's place, so it has to be renewed
        // whenever a button moves.
        button->SetBackgroundPiece(BackgroundPiece(m_imgBkg, m_rcDev[slot]));
        button->show();
        ++slot;
    }
}

// ---------------------------------------------------------------------------------------------
// Modes

void CVorlynDlg::SyncMode() {
    // Brings the profile to the mode in g_nCurMode, which counts from 1 while the profile counts
    // from 0: 2 there selects mode 1 here. Values outside 1 to 3 change nothing, and an equal mode
    // skips the refresh.
    DebugLog("SyncMode: g_nCurMode=0x%x", unsigned(g_nCurMode));
    ProfileRecord* profile = m_store.Current();
    if (g_nCurMode < 1 || g_nCurMode > 3 || !profile) return;
    DebugLog("SyncMode: Ms.nMode=%x", unsigned(profile->Ms().nMode()));
    if (profile->Ms().nMode() == g_nCurMode - 1) return;
    {
        std::lock_guard lock(m_profileLock);
        profile->Ms().SetMode(g_nCurMode - 1);
    }
    UpdateModeButtons();
    RefreshPages();
}

// Key sets belong to the profile's mode 1, so that mode is selected first. A keySet outside 0 to 2
// still switches the mode but leaves the shown set as it is.
void CVorlynDlg::SwitchKeyMode(int keySet) {
    ProfileRecord* profile = m_store.Current();
    if (!profile) return;
    if (profile->Ms().nMode() != 1) SwitchMode(1, true);
    if (keySet >= 0 && keySet <= 2) {
        DebugLog("SwitchKeyMode to 0x%x", unsigned(keySet));
        m_pMsDlg->ShowKeySet(keySet);
    }
}

// ---------------------------------------------------------------------------------------------
// Event reports

std::string CVorlynDlg::ModeLine(int mode) const {
    // The mode counts from 1. Up to firmware value 15 the line is a text with the number; above
    // that modes 1 and 2 have texts of their own, and any other gives an empty line.
    if (gVar.nMsFw <= 15) {
        char text[80];
        std::snprintf(text, sizeof text, "%s %d", Tc("tc_ms7").c_str(), mode);
        return text;
    }
    if (mode == 1) return Tc("tc_chiji17");
    if (mode == 2) return Tc("tc_chiji19");
    return {};
}

std::pair<std::string, std::string> CVorlynDlg::DpiTexts(const ProfileRecord& profile, int mode,
                                                         int level) const {
    // Mode and level count from 0 and are not checked here; callers pass checked ones. Levels of
    // 800 and 400 give "X 800" and "Y 400" with separate axes, otherwise "800" and an empty second
    // text.
    const DpiLevel dpi = profile.Ms().Mode(size_t(mode)).Dpi(size_t(level));
    if (ShowsSeparateXY()) return {Format("X %d", dpi.x), Format("Y %d", dpi.y)};
    return {Format("%d", dpi.x), std::string()};
}

void CVorlynDlg::ApplyRateCode(int code) {
    ProfileRecord* profile = m_store.Current();
    // This test also keeps the index into kRateCodes within 0 to 3.
    if (RateHz(code) == 0 || !profile) return;
    const int32_t rate = kRateCodes[size_t(code - 1)];
    {
        std::lock_guard lock(m_profileLock);
        // The rate goes to the profile's current mode, so a caller that has another mode in mind
        // must switch first.
        const int mode = std::clamp(profile->Ms().nMode(), 0, 2);
        profile->Ms().Mode(size_t(mode)).SetReportRate(rate);
    }
    m_pMsDlg->ShowReportRate(rate);
}

void CVorlynDlg::OnDeviceBehavior(uint32_t report) {
    // The lowest byte comes first: 0x03000201 gives b0 = 1, b1 = 2, b2 = 0 and b3 = 3. In the
    // first form that is mode 1, the second level in use and rate code 3 (500 Hz).
    const int b0 = int(report & 0xFF), b1 = int((report >> 8) & 0xFF),
              b2 = int((report >> 16) & 0xFF), b3 = int((report >> 24) & 0xFF);
    DebugLog("OnDeviceBehavior  Buffer= %x %x %x %x, nPopByte1=%d", b0, b1, b2, b3,
             gVar.ms.nPopByte1);
    ProfileRecord* profile = m_store.Current();
    const SensorCfg* sensor = CurrentSensorCfg();
    // The low four bits of the firmware value choose the form. The first has the mode in b0, the
    // level in b1 and a rate code in b3; the second has the kind of event in b0, the mode in b1
    // and its value in b2.
    const bool secondForm = (gVar.nMsFw & 0xF) == 4;
    if ((secondForm ? b0 : b1) == 0) return;
    if (!profile || !sensor || !m_pDevMs) {
        DebugLog("pFile=0x%x, pSensorCfg=0x%x, pDevMs=0x%x", profile ? 1u : 0u, sensor ? 1u : 0u,
                 m_pDevMs ? 1u : 0u);
        return;
    }
    if (!MouseOpen()) {
        DebugLog("589");
        return;
    }
    const bool notices = gVar.ms.nPop != 0;
    // Takes a mode counted from 0. It does nothing when the profile is in that mode already, which
    // spares the pages a refresh on each level change.
    auto switchTo = [&](int mode) {
        if (profile->Ms().nMode() == mode) return;
        DebugLog("SwitchMode to %d", mode);
        {
            std::lock_guard lock(m_profileLock);
            profile->Ms().SetMode(mode);
        }
        UpdateModeButtons();
        RefreshPages();
    };

    if (!secondForm) {
        if ((b1 & 0xF) == 0 || b0 < 1 || b0 > 3) return;
        const int m = b0 - 1;
        // The reported number counts the levels in use.
        int level = -1, used = 0;
        // With level 1 disabled and 0, 2 and 3 in use, a reported 2 ends at index 2, and the
        // notice reads "DPI-3". A number above the count of levels in use leaves level at -1, and
        // the report is dropped.
        for (int i = 0; i < SensorLevelCount(); ++i) {
            if (profile->Ms().Mode(size_t(m)).Dpi(size_t(i)).disabled == 0) ++used;
            if (used == (b1 & 0xF)) {
                level = i;
                break;
            }
        }
        if (level < 0) return;
        const auto [value, extra] = DpiTexts(*profile, m, level);
        std::string mode = gVar.ms.nPopByte1 == 1 ? ModeLine(b0) : std::string();
        // The rate button sends the same report: a new rate joins the notice's last line.
        if (const int hz = RateHz(b3);
            hz != 0 && profile->Ms().Mode(size_t(m)).ReportRate() != kRateCodes[size_t(b3 - 1)]) {
            // The stored rate is compared before ApplyRateCode below overwrites it. With 0x500
            // stored, code 4 adds "1000 Hz" and code 3 adds nothing.
            const std::string rate = Format("%d Hz", hz);
            mode = mode.empty() ? rate : mode + "  " + rate;
        }
        g_nCurDpiLevel[size_t(m)] = level;
        if (m_pNotify && notices)
            m_pNotify->ShowNotice(Format("DPI-%d", level + 1), extra, value, mode);
        m_pMsDlg->MarkDeviceLevel(level);
        UiTrace("dpilevel %d %d", b0, level);
        switchTo(m);
        // Must follow switchTo, because ApplyRateCode writes into the profile's current mode.
        if (b3 != 0) ApplyRateCode(b3);
        return;
    }

    // This form knows modes 1 and 2 only.
    if (b1 == 0 || b1 > 2) {
        DebugLog("nProIndex = %d", b1 - 1);
        return;
    }
    const std::string mode = sensor->nMDNUM > 1 ? ModeLine(b1) : std::string();
    // Done before the kind of event is looked at, so an unknown kind switches the mode too. The
    // rate case depends on it, as ApplyRateCode stores into the current mode.
    switchTo(b1 - 1);
    switch (b0) {
        case 0x10: {
            // Here the number is the level's place in the table, with disabled levels counted: 3
            // is index 2. A 0 becomes -1 and is refused.
            const int g = (b2 & 0xF) - 1;
            if (g < 0 || g >= SensorLevelCount()) {
                DebugLog("nCurDpiLevel = %d", g);
                break;
            }
            const auto [value, extra] = DpiTexts(*profile, b1 - 1, g);
            g_nCurDpiLevel[size_t(b1 - 1)] = g;
            if (m_pNotify && notices)
                m_pNotify->ShowNotice(Format("DPI-%d", g + 1), extra, value, mode);
            m_pMsDlg->MarkDeviceLevel(g);
            UiTrace("dpilevel %d %d", b1, g);
            break;
        }
        case 0x20: {
            if (RateHz(b2) == 0) {
                DebugLog("Wrong rate value");
                break;
            }
            if (m_pNotify) m_pNotify->ShowNotice("", "", Format("%d Hz", RateHz(b2)), mode);
            ApplyRateCode(b2);
            break;
        }
        case 0x30: {
            // Counts from 1 in the report and from 0 in the program; 1 to 8 are accepted, and only
            // when the page has lift-off levels.
            const int c = b2 - 1;
            if (c < 0 || c > 7 || !m_pMsDlg->HasLiftOffLevels()) break;
            m_pMsDlg->MarkDeviceLiftOff(c);
            g_nCurLODLevel[size_t(b1 - 1)] = c;
            char distance[32];
            // The page gives the distance in tenths of a millimetre: 12 is shown as "1.2 mm".
            std::snprintf(distance, sizeof distance, "%0.1f", m_pMsDlg->LiftOffDistance(c) / 10.0);
            if (m_pNotify) m_pNotify->ShowNotice("LOD", "", std::string(distance) + " mm", mode);
            break;
        }
        default:
            break;
    }
}
