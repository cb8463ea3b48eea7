#pragma once
// CVorlynDlg: the application's only top-level window. A frameless, skinned window shaped and
// sized by "main_nr.png" that owns the device objects, the setting pages, the profile list, the
// navigation, device and mode buttons, the tray icon and the notice window, and runs the user's
// top-level commands. Its implementation is split by topic: VorlynDlg.cpp (building, pages,
// painting, exit), ProfileCommands.cpp (profiles, Apply, Restore), DeviceEvents.cpp (arrival,
// removal, event reports), Discovery.cpp (discovery on the device threads and its outcome) and
// CompanionKeys.cpp (the companion keyboard's key-switch keys).
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/apply/ApplyWorkers.h"
#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/controls/WindowDrag.h"
#include "ui/main/ProgressDlg.h"
#include "ui/pages/PageDlg.h"

class CHidDev;
struct DeviceMessage;
struct DiscoveryFindings;
class CCompanionKeyboard;
class CKbMonitor;
class Clock;
class HidPort;
class SystemPointerSettings;
class CNotifyDlg;
class CMsSettingDlg;
class CKbSettingDlg;
class CPadSettingDlg;
class CMacroDlg;
class CBulletDlg;
class DeviceWatcher;
class TrayIcon;
class MainDialogs;
class ApplyBridge;
class WindowTexts;
class QPainter;
namespace platform {
class SoundPlayer;
}

// Everything the window takes from outside; the program fills it from the environment, tests
// with a private port, scripted dialogs and no sound.
class DesktopNotice;

struct MainWindowServices {
    std::shared_ptr<HidPort> port;
    MainDialogs* dialogs = nullptr;          // required
    platform::SoundPlayer* sound = nullptr;  // null: no profile sound
    SystemPointerSettings* pointer = nullptr;
    Clock* clock = nullptr;        // pauses of the device transports; null: the system clock
    bool watchRealDevices = true;  // udev hot-plug events
    bool trayAvailable = true;     // the desktop has a notification area
    // Asked again when the window closes (a notification area may come and go); empty: the
    // value above.
    std::function<bool()> trayAvailableNow;
    std::string simDir;        // simulator folder to follow; empty: none
    bool startHidden = false;  // --hidden: in the tray only, where there is one
    // Where the notice cannot be placed on the screen (Wayland): the desktop's notifications;
    // null: the notice window.
    DesktopNotice* desktopNotice = nullptr;
    // The driver-options dialog; returns true after OK. Empty: the command does nothing.
    std::function<bool(QWidget* owner)> runDriverOptions;
};

class CVorlynDlg : public QDialog {
    Q_OBJECT
public:
    // How long a notice of the status area (Apply's outcome) stays, in milliseconds.
    static constexpr int kNoticeMs = 4000;
    enum Page {
        kPageLighting = 1,
        kPageDpi,
        kPageSettings,
        kPageLiftOff,
        kPageMacro,
        kPageTrajectory
    };
    enum Device { kDevNone = 0, kDevMouse = 1, kDevKeyboard = 2, kDevPad = 3 };
    // The result a discovery reports when it was called off before it could be taken over.
    static constexpr int kDiscoveryCalledOff = -2;
    static constexpr int kEditControlId = 528;
    static constexpr int kProfileListId = 256;
    static constexpr int kListPadding = 4;

    explicit CVorlynDlg(MainWindowServices services, QWidget* parent = nullptr);
    ~CVorlynDlg() override;

    // The dialog's initialisation; false when the window closed itself (its message was shown).
    bool Init();
    // Runs the window until it closes (the program's main loop).
    int Run();

    // Page, device and mode.
    void ShowPage(int page);
    void SelectDevice(int device);
    void SwitchMode(int mode, bool send);
    void SyncMode();
    void RefreshPages();
    void SetBusy(bool busy);
    int CurrentPage() const { return m_nCurPage; }
    int CurrentDevice() const;

    // Showing, hiding and leaving.
    void OnConfig();
    void OnClose();
    void OnExit();
    // The user's session ends: the window leaves as by the exit command.
    void OnQueryEndSession();
    void OnDriverOptions();
    void ReloadTexts();
    bool VisibleFlag() const { return m_bVisible; }

    // Profiles (select, add, delete, rename, menu, export, import), Apply and Restore.
    void SelectProfile(uint32_t id);
    // A press in the profile list (control 256) on an item.
    void OnListItemClick(int controlId, TreeItem item);
    void OnAddProfile();
    void OnDeleteProfile();
    void OnProfileMenu();
    // The notice's line naming an on-board mode (as the mouse reports it).
    std::string ModeLine(int mode) const;
    void OnProfileMenuChoice(int id, int tag);
    void OnRenameProfile();
    void OnExportProfile();
    void OnImportProfile();
    void OnExportKeyConfig();
    void OnImportKeyConfig();
    void OnApply();
    void OnRestore();
    int IsMacroInUse(uint32_t macroId);
    int IsBulletInUse(uint32_t macroId);

    // Devices.
    void OnDeviceArrival(const QString& name);
    void OnDeviceRemoval(const QString& name);
    void OnDeviceBehavior(uint32_t report);
    void SwitchKeyMode(int keySet);
    // A key-switch report of the companion keyboard (key set 0 to 2), on this thread.
    void OnKeySwitch(int keySet);
    // A notification no part of this program sends; logged only.
    void OnMonitorNotify(uint32_t value);
    void ArrangeDeviceButtons();
    bool MouseOpen() const;
    // True while the device of the family (1 to 3; kDevNone: any) is being discovered.
    bool Discovering(int device = kDevNone) const;
    // The window has closed itself (or is closing).
    bool Closing() const { return m_bClosing; }

    // What the tests and the pages look at.
    CProList& Store() { return m_store; }
    CMacroStore& Macros() { return *m_macros; }
    std::mutex& ProfileLock() { return m_profileLock; }
    ApplyWorkers& Workers() { return m_workers; }
    CHidDev* MouseDevice() const { return m_pDevMs.get(); }
    CHidDev* KeyboardDevice() const { return m_pDevKb.get(); }
    CHidDev* PadDevice() const { return m_pDevPad.get(); }
    CCompanionKeyboard* Companion() const { return m_pCompanion.get(); }
    CTreeCtrlEx* ProfileList() const { return m_pList; }
    // The list item of a profile (0 when it has none).
    TreeItem ProfileItem(uint32_t profileId) const;
    CNotifyDlg* Notice() const { return m_pNotify; }
    CMsSettingDlg* MouseContainer() const { return m_pMsDlg; }
    CKbSettingDlg* KeyboardContainer() const { return m_pKbDlg; }
    CPadSettingDlg* PadContainer() const { return m_pPadDlg; }
    CMacroDlg* MacroPage() const { return m_pMacroDlg; }
    CBulletDlg* TrajectoryPage() const { return m_pBulletDlg; }
    TrayIcon* Tray() const { return m_pTray.get(); }
    DeviceWatcher* Watcher() const { return m_pWatcher.get(); }
    CProgressDlg* OpenProgress() const { return m_pProgress; }
    const QImage& Background() const { return m_imgBkg; }

    enum class Button {
        Minimise,
        Close,
        Apply,
        Restore,
        Lighting,
        Dpi,
        Settings,
        LiftOff,
        Macro,
        Trajectory,
        Mouse,
        Keyboard,
        Pad,
        HomePage,
        Link1,
        Link2,
        DevStatus,
        Add,
        Delete,
        Edit,
        Mode0,
        Mode1,
        Mode2
    };
    CPngBtn& ButtonAt(Button b);
    // Which page the navigation button opens (0 for none).
    static int PageOf(Button b);

signals:
    // An event report of the mouse, sent from the reader thread (queued to this window).
    void deviceReport(uint32_t report);
    // The window has been painted for the first time.
    void firstPainted();
    // A discovery's outcome has been taken over (device 1 to 3, FindDev's result; a discovery
    // called off by a removal or by closing reports kDiscoveryCalledOff).
    void discovered(int device, int result);
    // The store was saved on the way out.
    void exited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A page opens or closes a modal dialog (BusyEvent): the preview pauses meanwhile.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Building.
    bool CreateDevices();
    bool BuildSkin();
    void ComputeLayout();
    void CreateButtons();
    void DescribeButtons();
    void CreateProfileList();
    void CreatePages();
    void StartWorkers();
    void ConnectButtons();
    void ArrangeNavigation(int device);
    void UpdateModeButtons();
    void SetDevStatus(bool connected);
    // The mouse is being searched for.
    void SetDevStatusSearching();
    // The status area shows the device state, or for a moment a notice (Apply's outcome).
    void ShowDevState();
    void ShowWindowNotice(const std::string& text, bool alert);
    void OnButton(CPngBtn* button);
    void OpenAddress(const char* textId);
    bool HandleKey(QKeyEvent* event, bool release);
    void PlayProfileSound();
    void StopProfileSound();
    void Teardown();
    QString ModeLabel(int index) const;
    // Where a mode's caption is drawn beside its radio button, and the mode whose button or
    // caption text is at a point (-1: none).
    QRect ModeCaptionRect(int mode) const;
    int ModeCaptionAt(QPoint pos) const;
    // Mode labels, version and navigation captions.
    void PaintTexts(QPainter& painter, const QRect& area);

    // Profiles.
    void FillProfileList();
    TreeItem AddProfileItem(const ProfileRecord& profile, bool select);
    void LoadProfilesIfEmpty();
    bool GameKeyRuleBroken() const;
    bool CheckRecording();
    bool TrayAvailable() const;
    bool RunProgress(DeviceFamily family);
    bool DeviceOpen(int device) const;
    ApplySource MakeApplySource();
    std::string Text(const char* id) const;

    // Discovery: runs on the family's apply worker; `done` gets FindDev's result on this
    // thread once the outcome has been taken over (kDiscoveryCalledOff when it was dropped).
    using DiscoveryDone = std::function<void(int result)>;
    CHidDev* DeviceOf(int device) const;
    void StartDiscovery(int device, DiscoveryDone done);
    void OnDiscovered(int device, int generation, const std::shared_ptr<DiscoveryFindings>& found,
                      const DiscoveryDone& done);
    // The device left (or the window closes): the running discovery is called off and its
    // outcome, and the arrival tries waiting, are dropped.
    void CancelDiscovery(int device);
    void DiscoverAtStart();
    void StartDiscovered(int opened);
    void ShowDeviceMessage(const DeviceMessage& message);
    // A mouse of the vendor that may not be opened: the message with the fix, and whether another
    // program holds it (worker thread).
    void NoteMouseAccessProblem(DiscoveryFindings& found) const;
    void ReportAccessProblem(const std::string& problem);
    int DiscoveryGeneration(int device) const;

    // Devices.
    enum class Kind { None, Mouse, Keyboard, Pad };
    Kind Classify(const QString& name) const;
    // Try `attempt` (1 to 3) of the series started by an arrival in discovery generation
    // `generation`; a removal since ends the series.
    void TryOpenMouse(int attempt, int generation);
    void TryOpenKeyboard(int attempt, int generation);
    void TryOpenPad(int attempt, int generation);
    void StartCompanion();
    bool ReopenCompanion();
    void OpenKeySwitchMonitor();
    void MouseReady();
    // The start's discovery made another sensor the current one than the one the pages were
    // built for: the pages follow it.
    void FollowSensor(uint32_t builtFor);
    void AfterRemoval();
    void ApplyRateCode(int code);
    std::pair<std::string, std::string> DpiTexts(const ProfileRecord& profile, int mode,
                                                 int level) const;

    MainWindowServices m_services;
    MainDialogs& m_dialogs;
    CProList m_store;
    std::unique_ptr<CMacroStore> m_macros;
    std::mutex m_profileLock;
    ApplyWorkers m_workers;
    std::unique_ptr<ApplyBridge> m_applyBridge;

    QImage m_imgBkg;
    QImage m_imgProIcon;
    QIcon m_icon;
    bool m_bVisible = true;
    bool m_bInitialised = false;
    bool m_bClosing = false;
    bool m_bExited = false;
    bool m_bFirstPaint = true;
    int m_nCurPage = kPageLighting;

    // Layout rectangles.
    QRect m_rcMin, m_rcClose, m_rcRestore, m_rcApply, m_rcHome, m_rcList, m_rcAdd, m_rcDel,
        m_rcEdit;
    std::array<QRect, 6> m_rcNavi{};
    std::array<QRect, 3> m_rcDev{};
    std::array<QRect, 3> m_rcMode{};

    CPngBtn m_btnMin, m_btnClose, m_btnApply, m_btnRestore;
    CPngBtn m_btnLight, m_btnDpi, m_btnSetting, m_btnLod, m_btnMacro, m_btnTrajectory;
    CPngBtn m_btnDevMs, m_btnDevKb, m_btnDevPad;
    CPngBtn m_btnHome, m_btnLink1, m_btnLink2, m_btnDevStatus;
    CPngBtn m_btnAdd, m_btnDel, m_btnEdit;
    std::array<CPngBtn, 3> m_btnMode;

    PageServices m_pageServices;
    CTreeCtrlEx* m_pList = nullptr;
    WindowTexts* m_pTexts = nullptr;
    CNotifyDlg* m_pNotify = nullptr;
    std::string m_accessProblemShown;
    CMsSettingDlg* m_pMsDlg = nullptr;
    CKbSettingDlg* m_pKbDlg = nullptr;
    CPadSettingDlg* m_pPadDlg = nullptr;
    CMacroDlg* m_pMacroDlg = nullptr;
    CBulletDlg* m_pBulletDlg = nullptr;
    QPointer<CProgressDlg> m_pProgress;

    std::unique_ptr<CHidDev> m_pDevMs;
    std::unique_ptr<CHidDev> m_pDevKb;
    std::unique_ptr<CHidDev> m_pDevPad;
    std::unique_ptr<CCompanionKeyboard> m_pCompanion;
    std::unique_ptr<CKbMonitor> m_pKbMonitor;
    std::unique_ptr<TrayIcon> m_pTray;
    std::unique_ptr<DeviceWatcher> m_pWatcher;
    int m_nOpenTries = 0;  // arrival tries running (mouse, keyboard, pad)

    struct DiscoveryState {
        int running = 0;     // posted, outcome not yet taken over
        int generation = 0;  // advanced by a removal: older outcomes and tries are dropped
        std::shared_ptr<std::atomic<bool>> cancel;  // of the latest discovery posted
    };
    std::array<DiscoveryState, 3> m_discovery;  // mouse, keyboard, pad
    int m_nStartPending = 0;                    // discoveries of the start still out
    int m_nStartOpened = 0;                     // bit 0 mouse, bit 1 keyboard, bit 2 pad
    bool m_bApplyAfterDiscovery = false;        // Apply pressed while the device was searched

    // What the status area says about the mouse.
    enum class DevState { Searching, Connected, NotConnected, NoAccess, InUse };
    DevState m_devState = DevState::NotConnected;
    bool m_bMouseAccessDenied = false;  // the last discovery found the mouse but may not open it
    bool m_bMouseHeld = false;          // ... because another program holds it
    QTimer* m_pNoticeTimer = nullptr;   // ends a notice of the status area
    int m_nLastApplyOutcome = -1;       // ApplyOutcome of the last run with a progress window
    WindowDrag m_drag;                  // moving the window by its background
};
