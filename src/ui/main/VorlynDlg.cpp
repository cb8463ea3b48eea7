/*
 * Builds and runs the main window, a frameless dialog drawn from skin pictures, with its pages,
 * profile list, tray icon and device objects. Init must succeed before Run: it creates the
 * devices, starts their apply workers, builds the controls, starts the discovery and loads the
 * macros, and Run then waits until the dialog finishes. Clicks meet in OnButton, which leads to
 * ShowPage, SelectDevice, SwitchMode or a command. The check marks of the device buttons hold the
 * current device, and m_store holds the profiles, which the workers read under m_profileLock.
 * Leaving goes through OnExit, which saves, and then Teardown, which ends the workers before the
 * objects they use.
 */
#include "ui/main/VorlynDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "config/IniFile.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/Clock.h"
#include "device/DeviceState.h"
#include "device/HidDev.h"
#include "device/ProfileDefaults.h"
#include "device/keyboard/Companion.h"
#include "device/keyboard/DevNol.h"
#include "device/keyboard/DrvNol.h"
#include "device/keyboard/KbApplyRunner.h"
#include "device/keyboard/KbMonitor.h"
#include "device/mouse/DevDace.h"
#include "device/mouse/DrvDace.h"
#include "device/pad/DevPad.h"
#include "device/pad/DrvPad.h"
#include "platform/Sound.h"
#include "profile/KeyFunctions.h"
#include "profile/MouseDefaults.h"
#include "profile/UserDialogs.h"
#include "text/Catalogue.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/DialogEdit.h"
#include "ui/controls/QtVirtualKey.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/ApplyBridge.h"
#include "ui/main/DeviceWatcher.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/NotifyDlg.h"
#include "ui/main/ProgressDlg.h"
#include "ui/main/TrayIcon.h"
#include "ui/main/UiTrace.h"
#include "ui/main/WindowTexts.h"
#include "ui/pages/BulletDlg.h"
#include "ui/pages/KbSettingDlg.h"
#include "ui/pages/MacroDlg.h"
#include "ui/pages/MsSettingDlg.h"
#include "ui/pages/PadSettingDlg.h"
#include "ui/skin/ImagePreload.h"
#include "ui/skin/SkinImage.h"

namespace {

// A rectangle given as left, top, right, bottom (right and bottom outside).
QRect Ltrb(int left, int top, int right, int bottom) {
    // QRect wants a width and a height, so the outside edges are subtracted: Ltrb(280, 32, 341,
    // 58) is 61 wide and 26 high, and its right() is 340, not 341.
    return QRect(left, top, right - left, bottom - top);
}

// Three modes are assumed while no sensor configuration is current. The layout, the creation of
// the radio buttons and SelectDevice all take the number from here, so they agree on which buttons
// exist.
int ModeCount() {
    const SensorCfg* sensor = CurrentSensorCfg();
    return sensor ? sensor->nMDNUM : 3;
}

// Each comparison counts as 0 or 1, so a mouse and a pad without a keyboard give 2. Below 2 there
// is nothing to choose between: the device buttons are hidden and the status text may use their
// place.
int FamiliesConfigured() {
    return (gVar.nMsFw != 0) + (gVar.nKbFw != 0) + (gVar.nPadFw != 0);
}

// Object names the UI map reports (docs/ui-map.md): scripts and tests find the controls by them.
void NameControls(CVorlynDlg& window) {
    using B = CVorlynDlg::Button;
    window.setObjectName("mainWindow");
    // ButtonAt answers a value it has no case for with the minimise button. A new button therefore
    // needs its case there as well as its row here, or its name would land on the minimise button.
    static constexpr std::pair<B, const char*> kNames[] = {{B::Minimise, "btnMinimise"},
                                                           {B::Close, "btnClose"},
                                                           {B::Apply, "btnApply"},
                                                           {B::Restore, "btnRestore"},
                                                           {B::Lighting, "btnLighting"},
                                                           {B::Dpi, "btnDpi"},
                                                           {B::Settings, "btnSettings"},
                                                           {B::LiftOff, "btnLiftOff"},
                                                           {B::Macro, "btnMacro"},
                                                           {B::Trajectory, "btnTrajectory"},
                                                           {B::Mouse, "btnMouse"},
                                                           {B::Keyboard, "btnKeyboard"},
                                                           {B::Pad, "btnPad"},
                                                           {B::HomePage, "btnHomePage"},
                                                           {B::Link1, "btnLink1"},
                                                           {B::Link2, "btnLink2"},
                                                           {B::DevStatus, "btnDevStatus"},
                                                           {B::Add, "btnAdd"},
                                                           {B::Delete, "btnDelete"},
                                                           {B::Edit, "btnEdit"},
                                                           {B::Mode0, "btnMode0"},
                                                           {B::Mode1, "btnMode1"},
                                                           {B::Mode2, "btnMode2"}};
    // The buttons are members of the window, so they can be named from the constructor, before
    // CreateButtons gives them pictures and places.
    for (const auto& [button, name] : kNames) window.ButtonAt(button).setObjectName(name);
}

// The home page's address as its link shows it: without the scheme and the closing slash, which
// take room and tell the reader nothing ("https://www.vorlyn.example/" shows
// "www.vorlyn.example"); a click opens the whole address.
std::string AddressCaption(std::string address) {
    for (const char* scheme : {"https://", "http://"})
        if (address.starts_with(scheme)) {
            address.erase(0, std::string_view(scheme).size());
            break;
        }
    while (address.size() > 1 && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

// Only light work happens here; what can fail is left to Init, which can report it.
// services.dialogs must not be null, as it is dereferenced through m_services, which has to be
// initialised before m_dialogs.
CVorlynDlg::CVorlynDlg(MainWindowServices services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_services(std::move(services)),
      m_dialogs(*m_services.dialogs),
      m_macros(std::make_unique<CMacroStore>()),
      m_applyBridge(std::make_unique<ApplyBridge>()) {
    // Transparent where the picture is, for the key colour's mask and the picture's own corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // With TrayIcon 1 (or a start with --hidden, as from the session's autostart) the window
    // starts hidden until OnConfig.
    m_bVisible = gVar.nTrayIcon != 1 && !m_services.startHidden;
    // The mouse driver's callback emits this signal. The queued connection carries the report into
    // the window's own event loop, whichever thread the callback runs on, so OnDeviceBehavior may
    // touch widgets.
    connect(this, &CVorlynDlg::deviceReport, this, &CVorlynDlg::OnDeviceBehavior,
            Qt::QueuedConnection);
    NameControls(*this);
}

// This also cleans up after an Init that returned false half way, since Teardown runs as soon as
// one device object exists.
CVorlynDlg::~CVorlynDlg() {
    Teardown();
}

CPngBtn& CVorlynDlg::ButtonAt(Button b) {
    switch (b) {
        case Button::Minimise:
            return m_btnMin;
        case Button::Close:
            return m_btnClose;
        case Button::Apply:
            return m_btnApply;
        case Button::Restore:
            return m_btnRestore;
        case Button::Lighting:
            return m_btnLight;
        case Button::Dpi:
            return m_btnDpi;
        case Button::Settings:
            return m_btnSetting;
        case Button::LiftOff:
            return m_btnLod;
        case Button::Macro:
            return m_btnMacro;
        case Button::Trajectory:
            return m_btnTrajectory;
        case Button::Mouse:
            return m_btnDevMs;
        case Button::Keyboard:
            return m_btnDevKb;
        case Button::Pad:
            return m_btnDevPad;
        case Button::HomePage:
            return m_btnHome;
        case Button::Link1:
            return m_btnLink1;
        case Button::Link2:
            return m_btnLink2;
        case Button::DevStatus:
            return m_btnDevStatus;
        case Button::Add:
            return m_btnAdd;
        case Button::Delete:
            return m_btnDel;
        case Button::Edit:
            return m_btnEdit;
        case Button::Mode0:
            return m_btnMode[0];
        case Button::Mode1:
            return m_btnMode[1];
        case Button::Mode2:
            return m_btnMode[2];
    }
    // Reached by a value that has no case above; the function has to return a reference to
    // something.
    return m_btnMin;
}

// Gives the page a selector button opens, and 0 for the buttons that open none.
int CVorlynDlg::PageOf(Button b) {
    switch (b) {
        case Button::Lighting:
            return kPageLighting;
        case Button::Dpi:
            return kPageDpi;
        case Button::Settings:
            return kPageSettings;
        case Button::LiftOff:
            return kPageLiftOff;
        case Button::Macro:
            return kPageMacro;
        case Button::Trajectory:
            return kPageTrajectory;
        default:
            return 0;
    }
}

// Message texts: the catalogue's, or the id while the catalogue lacks it (never empty).
std::string CVorlynDlg::Text(const char* id) const {
    return CatalogueText(id);
}

// ---------------------------------------------------------------------------------------------
// Start

namespace {

// The pictures the window is built from.
constexpr const char* kWindowPictures[] = {
    "main_nr.png",   "min_nr.png",        "min_ov.png",        "exit_nr.png",
    "exit_ov.png",   "light_nr.png",      "light_dn.png",      "DPI_nr.png",
    "DPI_dn.png",    "setting_nr.png",    "setting_dn.png",    "mac_nr.png",
    "mac_dn.png",    "trajectory_nr.png", "trajectory_dn.png", "LOD_nr.png",
    "LOD_dn.png",    "dev_ms_nr.png",     "dev_ms_dn.png",     "dev_kb_nr.png",
    "dev_kb_dn.png", "dev_pad_nr.png",    "dev_pad_dn.png",    "add_nr.png",
    "add_ov.png",    "del_nr.png",        "del_ov.png",        "edit_nr.png",
    "edit_ov.png",   "radio_nr.png",      "radio_ov.png",      "radio_dn.png",
    "proico.png",    "light_ov.png",      "DPI_ov.png",        "setting_ov.png",
    "mac_ov.png",    "trajectory_ov.png", "LOD_ov.png",        "dev_ms_ov.png",
    "dev_kb_ov.png", "dev_pad_ov.png"};

// Decoding the pictures takes most of the window's own start-up time; they are decoded while
// the devices answer their discovery, which mostly waits.
std::unique_ptr<ImagePreload> PreloadWindowPictures() {
    // Both folders are copied into the function object, so the list of paths does not depend on
    // the skin folder or gExeDir still being the same when ImagePreload runs it.
    return std::make_unique<ImagePreload>([skinDir = GetSkinDir(), exeDir = gExeDir] {
        std::vector<std::string> paths;
        for (const char* name : kWindowPictures) paths.push_back(SkinFilePathIn(skinDir, name));
        // This picture is looked up from the program's folder and not from the chosen skin's, so
        // it needs its own path function.
        paths.push_back(FixedSkinFilePathIn(exeDir, "notify.png"));
        return paths;
    });
}

}  // namespace

// Returns false when a configured device has no class or the skin is not there; the user has seen
// a message by then. The order of the steps matters: workers need the devices, macro lists need
// the pages, and the tray decision needs to come before the window is shown.
bool CVorlynDlg::Init() {
    // Started before everything else so that decoding overlaps with the creation of the devices.
    // The object is held until Init returns, which covers BuildSkin, where the pictures are
    // wanted.
    const auto preload = PreloadWindowPictures();
    const std::string iconPath = gExeDir + "appico.ico";
    m_icon = QIcon(QString::fromStdString(iconPath));
    // A QIcon made from a missing file is not null, because it keeps the file name. Having no
    // sizes is what shows that nothing could be read.
    if (m_icon.availableSizes().isEmpty()) {
        DebugLog("Load Icon err=%x", 2u);
        m_icon = QApplication::windowIcon();
    }
    setWindowIcon(m_icon);
    setWindowTitle(QString::fromStdString(gVar.pszTitle));

    if (!CreateDevices()) return false;
    // The devices are discovered on their workers while the window is built and shown; the
    // window takes each outcome over when it arrives (Discovery.cpp).
    StartWorkers();
    // On failure the workers are already running; they are ended by Teardown when the window is
    // destroyed.
    if (!BuildSkin()) return false;
    // Without a mouse there is no notice window, so m_pNotify can stay null for the whole run, and
    // the status says at once that nothing is connected instead of that a search is going on.
    if (m_pDevMs) {
        SetDevStatusSearching();
        m_pNotify = new CNotifyDlg(this);
        m_pNotify->SetPosition(50, 50);
        m_pNotify->Create();
        m_pNotify->ForwardTo(m_services.desktopNotice);
    } else {
        SetDevStatus(false);
    }
    DiscoverAtStart();
    // The pages were made in BuildSkin, before any macro was loaded, so their lists are filled
    // further down, once the store has its contents and the name lookups are in place.
    m_macros->LoadAll();
    // Button captions name the macros of the two lists.
    auto lookup = [this](MacroKind kind) {
        // The kind is copied, as it is a parameter that ends when lookup returns. The function
        // also holds the window's address, which is why Teardown replaces both lookups with empty
        // ones. An id that is not in the list gives no name.
        return [this, kind](uint32_t id) -> std::optional<std::string> {
            const MacroRecord* record = m_macros->List(kind).Find(id);
            return record ? std::optional(record->Name()) : std::nullopt;
        };
    };
    SetMacroNameLookups(lookup(MacroKind::Ordinary), lookup(MacroKind::Recoil));
    m_pMacroDlg->FillMacroList();
    m_pBulletDlg->FillMacroList();
    m_pWatcher = std::make_unique<DeviceWatcher>(m_services.watchRealDevices, m_services.simDir);
    connect(m_pWatcher.get(), &DeviceWatcher::deviceArrived, this, &CVorlynDlg::OnDeviceArrival);
    connect(m_pWatcher.get(), &DeviceWatcher::deviceRemoved, this, &CVorlynDlg::OnDeviceRemoval);
    // The companion keyboard works from a profile. A window that starts in the tray has not loaded
    // any yet, since that otherwise happens in OnConfig, so the profiles are loaded here first.
    if (gVar.ms.aKeySwVk[0] != 0) {
        LoadProfilesIfEmpty();
        StartCompanion();
    }
    ArrangeDeviceButtons();
    // Both values give a tray icon. With 1 the constructor also left the window hidden, while with
    // 3 it starts visible unless a hidden start was asked for.
    if (gVar.nTrayIcon == 1 || gVar.nTrayIcon == 3) {
        m_pTray = std::make_unique<TrayIcon>(m_icon, gVar.pszTitle);
        connect(m_pTray.get(), &TrayIcon::configRequested, this, &CVorlynDlg::OnConfig);
        connect(m_pTray.get(), &TrayIcon::optionsRequested, this, &CVorlynDlg::OnDriverOptions);
        // Offered only when the program has the dialog.
        m_pTray->OptionsAction()->setVisible(bool(m_services.runDriverOptions));
        connect(m_pTray.get(), &TrayIcon::exitRequested, this, &CVorlynDlg::OnExit);
        if (!TrayAvailable() && !m_bVisible) {
            // Without a notification area nothing could ever bring a hidden window back.
            DebugLog("No system tray: the window is shown");
            m_bVisible = true;
        }
        // Comes after the check above, so the icon is told the state the window will really start
        // in.
        m_pTray->Show(!m_bVisible);
    }
    // A hidden start without an icon, for instance nTrayIcon 0 together with --hidden, would leave
    // no way to reach the window, so the request to hide is dropped.
    if (!m_pTray && !m_bVisible) {
        DebugLog("No tray icon configured: the window is shown");
        m_bVisible = true;
    }
    // Installed once the pages exist, because the key handling behind the filter asks them whether
    // they are recording or capturing.
    qApp->installEventFilter(this);
    m_bInitialised = true;
    // OnConfig does more than show the window: it also loads the profiles, selects the current one
    // and starts its sound. A start in the tray leaves all that until the user opens the window.
    if (m_bVisible) OnConfig();
    SyncMode();
    return true;
}

// Creates a device object with its driver for each configured family. A family number of 0 means
// the device is not configured, which is no error; its pointer then stays null, and the rest of
// the window tests for that.
bool CVorlynDlg::CreateDevices() {
    const auto port = m_services.port;
    Clock& clock = m_services.clock ? *m_services.clock : SystemClock();
    if (gVar.nMsFw != 0) {
        // Held by its own class at first, so that the pointer settings can be set before the
        // object moves into m_pDevMs.
        auto mouse = std::make_unique<CDevDace>();
        // New profiles and resets linked to the system read the desktop's settings.
        mouse->SetPointerSettings(m_services.pointer);
        m_pDevMs = std::move(mouse);
        m_pDevMs->SetDrv(std::make_unique<CDrvDace>(port, clock));
        m_pDevMs->m_nFamily = gVar.nMsFw;
        // The callback holds the window's address, so Teardown stops the driver while the window
        // is still there. It does nothing but emit; the queued connection does the rest.
        m_pDevMs->Drv()->Start([this](uint32_t report) { emit deviceReport(report); });
    }
    // This is the one keyboard family with a class here. Any other number but 0 leaves m_pDevKb
    // empty and ends in the message further down.
    if (gVar.nKbFw == 20) {
        auto kb = std::make_unique<CDevNol>();
        kb->SetDrv(std::make_unique<CDrvNol>(port, clock));
        kb->m_nFamily = gVar.nKbFw;
        // The callback is empty, so unlike the mouse this device sends no reports to the window.
        kb->Drv()->Start({});
        m_pDevKb = std::move(kb);
    }
    if (gVar.nPadFw == kPadFamilyStd) {
        m_pDevPad = std::make_unique<CDevPad>();
        m_pDevPad->SetDrv(std::make_unique<CDrvPad>(port, clock));
        m_pDevPad->m_nFamily = gVar.nPadFw;
        m_pDevPad->Drv()->Start({});
    }
    // The default profiles of these devices, made as vorlynctl makes them.
    InstallProfileFillers(m_store, [pointer = m_services.pointer] { return pointer; });
    // For other chips m_pCompanion stays null, and its users test it before they call.
    if (gVar.ms.nKbIC == kKbChipFamilyA || gVar.ms.nKbIC == kKbChipFamilyB)
        m_pCompanion = std::make_unique<CCompanionKeyboard>(port, clock);
    // Names the first configured family that got no device, in the order mouse, keyboard, pad. An
    // nKbFw of 7, for example, creates nothing above and shows "No Keyboard Assigned".
    const char* missing = nullptr;
    if (gVar.nMsFw != 0 && !m_pDevMs)
        missing = "No Mouse Assigned";
    else if (gVar.nKbFw != 0 && !m_pDevKb)
        missing = "No Keyboard Assigned";
    else if (gVar.nPadFw != 0 && !m_pDevPad)
        missing = "No Mouse Pad Assigned";
    if (missing) {
        m_dialogs.MessageBox(this, missing, "Error");
        return false;
    }
    return true;
}

// The steps build on each other: the picture gives the window's size, ComputeLayout gives the
// rectangles the buttons and the list are placed by, and SelectDevice at the end needs the buttons
// and pages to exist.
bool CVorlynDlg::BuildSkin() {
    m_imgBkg = LoadSkinImage("main_nr.png");
    // A picture that could not be loaded has no width. The window takes its size and its
    // background from it, so there is nothing to go on with.
    if (m_imgBkg.width() == 0) {
        m_dialogs.MessageBox(this, "Load skins failed.", "Error");
        return false;
    }
    // The window's shape: the configured key colour, else the picture's transparent corners
    // (without a compositor they would be painted).
    if (gVar.clrMask != 0)
        setMask(RegionFromImage(m_imgBkg, gVar.clrMask));
    else if (const QRegion shape = RegionFromAlpha(m_imgBkg); !shape.isEmpty())
        setMask(shape);
    setFixedSize(m_imgBkg.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the window along one direction. A window as large as the screen or larger would
        // start at 0 or outside it, so it starts at 10 instead: 1000 pixels on a screen of 1920
        // begin at 460, on a screen of 800 the result would be -100 and becomes 10.
        auto place = [](int screenSize, int size) {
            const int at = (screenSize - size) / 2;
            return (at < 1 || at >= screenSize) ? 10 : at;
        };
        move(area.left() + place(area.width(), m_imgBkg.width()),
             area.top() + place(area.height(), m_imgBkg.height()));
    }
    ComputeLayout();
    CreateButtons();
    CreateProfileList();
    CreatePages();
    // The captions are drawn by a child widget that lies over the buttons and pages; painted by
    // the window itself they would lie under its children. It calls PaintTexts back with the area
    // to be drawn.
    m_pTexts =
        new WindowTexts(this, [this](QPainter& p, const QRect& area) { PaintTexts(p, area); });
    m_pTexts->setObjectName("windowTexts");
    m_pTexts->raise();
    ConnectButtons();

    // The mouse until the discovery tells which devices opened (StartDiscovered).
    SelectDevice(kDevMouse);
    // Done after SelectDevice on purpose: hiding does not clear the check marks, and CurrentDevice
    // reads the current device from them even while the buttons cannot be seen.
    if (FamiliesConfigured() < 2) {
        m_btnDevMs.hide();
        m_btnDevKb.hide();
        m_btnDevPad.hide();
    }
    return true;
}

void CVorlynDlg::ComputeLayout() {
    const Point& mn = gVar.ptMinBtn;
    m_rcMin = Ltrb(mn.x, mn.y, mn.x + 13, mn.y + 16);
    // The outside edge is x() + width(), one more than QRect::right(). With ptMinBtn.x = 900 the
    // minimise button spans 900 to 913 and the close button 940 to 953.
    const int minRight = m_rcMin.x() + m_rcMin.width();
    m_rcClose = Ltrb(minRight + 27, mn.y, minRight + 40, mn.y + 16);
    const Point& rs = gVar.ptResetBtn;
    m_rcRestore = Ltrb(rs.x, rs.y, rs.x + 120, rs.y + 27);
    // With ptResetBtn.x = 600 the restore button spans 600 to 720, and the apply button, which is
    // 110 wide, 735 to 845.
    const int restoreRight = rs.x + 120;
    m_rcApply = Ltrb(restoreRight + 15, rs.y, restoreRight + 125, rs.y + 27);
    int left = gVar.ptNavi.x;
    // Slots are 40 wide and 35 high with nNaviSpc between them: from x = 100 with a spacing of 20
    // they start at 100, 160, 220 and so on. ArrangeNavigation hands them out to the buttons a
    // device shows.
    for (auto& slot : m_rcNavi) {
        slot = Ltrb(left, gVar.ptNavi.y, left + 40, gVar.ptNavi.y + 35);
        left += 40 + gVar.nNaviSpc;
    }
    // Three places of 61 by 26, starting at 280, 356 and 422; the gaps of 15 and 5 differ.
    m_rcDev[0] = Ltrb(280, 32, 341, 58);
    m_rcDev[1] = Ltrb(341 + 15, 32, 341 + 15 + 61, 58);
    m_rcDev[2] = Ltrb(417 + 5, 32, 417 + 5 + 61, 58);
    m_rcHome = Ltrb(450, 773, 610, 793);
    m_rcList = Ltrb(37, 171, 257, 331);
    // A row of squares of 22 pixels, 15 below the list. Each is moved 32 to the right of the one
    // before, which puts them at 37, 69 and 101.
    m_rcAdd = Ltrb(37, 331 + 15, 37 + 22, 331 + 37);
    m_rcDel = m_rcAdd.translated(22 + 10, 0);
    m_rcEdit = m_rcDel.translated(22 + 10, 0);
    // A configured spacing wins. Otherwise two modes are set 100 apart and any other number 64, so
    // three radio buttons start at 37, 101 and 165.
    const int spacing = gVar.ms.nModeSp != 0 ? gVar.ms.nModeSp : (ModeCount() == 2 ? 100 : 64);
    for (size_t i = 0; i < m_rcMode.size(); ++i)
        m_rcMode[i] = Ltrb(37, 171 - 32, 37 + 17, 171 - 15).translated(int(i) * spacing, 0);
}

// Some buttons are not created under certain configurations. They still exist as members, so code
// that shows, moves or paints a button has to ask IsCreated() first.
void CVorlynDlg::CreateButtons() {
    const bool tips = gVar.nBtnTips != 0;
    auto png = [&](CPngBtn& b, const char* nr, const char* ov, const char* dn, const QRect& at,
                   int type) {
        b.CreatePngBtn(this, nr, ov, dn, at.x(), at.y(), m_imgBkg, type, tips, "");
    };
    // All three state pictures are the window's own, so such a button looks like the background
    // behind it, with at most a caption of its own.
    auto sheet = [&](CPngBtn& b, const QRect& at, int type, const std::string& caption) {
        b.CreatePngBtnFromSheets(this, m_imgBkg, m_imgBkg, m_imgBkg, at, type, tips, caption);
    };
    png(m_btnMin, "min_nr.png", "min_ov.png", "min_ov.png", m_rcMin, CPngBtn::kPush);
    png(m_btnClose, "exit_nr.png", "exit_ov.png", "exit_ov.png", m_rcClose, CPngBtn::kPush);
    sheet(m_btnRestore, m_rcRestore, CPngBtn::kPush, Tc("tc_restore"));
    sheet(m_btnApply, m_rcApply, CPngBtn::kPush, Tc("tc_apply"));

    // A configured area gets no caption. Without one the address itself is the caption, in the
    // default place.
    if (!gVar.rcHomePageBtn.IsZero()) {
        sheet(m_btnHome, ToQRect(gVar.rcHomePageBtn), CPngBtn::kPush, "");
    } else {
        sheet(m_btnHome, m_rcHome, CPngBtn::kPush, AddressCaption(Tc("tc_web")));
        // With no address to open there is nothing to click, so the button is hidden.
        if (Tc("tc_web").empty()) m_btnHome.hide();
    }
    if (!gVar.rcWebFacebook.IsZero())
        sheet(m_btnLink1, ToQRect(gVar.rcWebFacebook), CPngBtn::kPush, "");
    if (!gVar.rcWebTwitter.IsZero())
        sheet(m_btnLink2, ToQRect(gVar.rcWebTwitter), CPngBtn::kPush, "");
    // The configured link areas show the hand cursor.
    for (auto [button, area] :
         {std::pair{&m_btnHome, gVar.rcHomePageBtn}, std::pair{&m_btnLink1, gVar.rcWebFacebook},
          std::pair{&m_btnLink2, gVar.rcWebTwitter}})
        if (!area.IsZero() && button->IsCreated()) button->setCursor(Qt::PointingHandCursor);
    // The device state has its configured place, or else the device buttons' place when
    // they are not shown (one device family).
    const QRect statusArea = !gVar.rcDevStatusBtn.IsZero() ? ToQRect(gVar.rcDevStatusBtn)
                             : FamiliesConfigured() < 2    ? m_rcDev[0].united(m_rcDev[2])
                                                           : QRect();
    // With two or more families and no configured area the rectangle is empty and the button is
    // not created. The status is then kept and traced but not drawn.
    if (!statusArea.isEmpty()) {
        // A check button, although the user cannot press it: ShowDevState and ShowWindowNotice set
        // the mark to change the colour of the caption.
        sheet(m_btnDevStatus, statusArea, CPngBtn::kCheck, "");
        m_btnDevStatus.SetTextColours(0x00FF00, 0x00FF00, 0x09CCF9);
        // Only a display: a click there moves the window like any free spot.
        m_btnDevStatus.setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The page and device selectors show their base + "_ov.png" under the pointer when the
    // skin draws one; a skin without it shows the normal picture there.
    auto selector = [&](CPngBtn& b, const std::string& base, const QRect& at) {
        // The strings behind the c_str() pointers below are partly temporaries that end with the
        // statement, so the pointers hold for the length of the call.
        const std::string nr = base + "_nr.png";
        png(b, nr.c_str(), SkinPictureOr(base + "_ov.png", nr).c_str(), (base + "_dn.png").c_str(),
            at, CPngBtn::kCheck);
    };
    selector(m_btnLight, "light", m_rcNavi[0]);
    selector(m_btnDpi, "DPI", m_rcNavi[1]);
    selector(m_btnSetting, "setting", m_rcNavi[2]);
    selector(m_btnMacro, "mac", m_rcNavi[3]);
    selector(m_btnTrajectory, "trajectory", m_rcNavi[4]);
    // Families below 16 show no trajectory button, so lift-off takes its slot, 4; from 16 on it
    // comes after it, in slot 5.
    if (gVar.ms.nShowLOD != 0) selector(m_btnLod, "LOD", m_rcNavi[gVar.nMsFw >= 16 ? 5 : 4]);

    selector(m_btnDevMs, "dev_ms", m_rcDev[0]);
    selector(m_btnDevKb, "dev_kb", m_rcDev[1]);
    selector(m_btnDevPad, "dev_pad", m_rcDev[2]);

    png(m_btnAdd, "add_nr.png", "add_ov.png", "add_nr.png", m_rcAdd, CPngBtn::kPush);
    png(m_btnDel, "del_nr.png", "del_ov.png", "del_nr.png", m_rcDel, CPngBtn::kPush);
    png(m_btnEdit, "edit_nr.png", "edit_ov.png", "edit_nr.png", m_rcEdit, CPngBtn::kPush);
    // The same bit hides the profile list in CreateProfileList, so the list and its three buttons
    // go together.
    if (gVar.nHideDrvOpt & 2) {
        m_btnAdd.hide();
        m_btnDel.hide();
        m_btnEdit.hide();
    }
    for (size_t i = 0; i < m_btnMode.size(); ++i) {
        // With two modes the third button is left uncreated, which keeps it out of SelectDevice
        // and PaintTexts.
        if (int(i) >= ModeCount()) continue;
        png(m_btnMode[i], "radio_nr.png", "radio_ov.png", "radio_dn.png", m_rcMode[i],
            CPngBtn::kCheck);
    }
    DescribeButtons();
}

// The picture-only buttons say what they do (tooltips with BtnTips, accessible names always).
void CVorlynDlg::DescribeButtons() {
    // The texts come from the catalogue, so ReloadTexts calls this method again when the catalogue
    // has changed.
    m_btnMin.SetDescription(Tc("tc_tip_min"));
    m_btnClose.SetDescription(Tc("tc_tip_close"));
    m_btnLight.SetDescription(Tc("tc_ms3"));
    m_btnDpi.SetDescription(Tc("tc_dpi"));
    m_btnSetting.SetDescription(Tc("tc_ms4"));
    m_btnMacro.SetDescription(Tc("tc_macro"));
    m_btnTrajectory.SetDescription(Tc("tc_bullet4"));
    m_btnLod.SetDescription(Tc("tc_ms11"));
    m_btnDevMs.SetDescription(Tc("tc_ms1"));
    m_btnDevKb.SetDescription(Tc("tc_kb1"));
    m_btnDevPad.SetDescription(Tc("tc_tip_pad"));
    m_btnAdd.SetDescription(Tc("tc_tip_add"));
    m_btnDel.SetDescription(Tc("tc_tip_del"));
    m_btnEdit.SetDescription(Tc("tc_tip_edit"));
    for (size_t i = 0; i < m_btnMode.size(); ++i)
        m_btnMode[i].SetDescription(ModeLabel(int(i)).toStdString());
}

namespace {

// A Colour has red in its lowest byte, while the result has it above green and blue, under a full
// alpha. Red and blue change places: 0x112233 becomes 0xFF332211.
uint32_t OpaqueArgb(Colour colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

}  // namespace

void CVorlynDlg::CreateProfileList() {
    m_imgProIcon = LoadSkinImage("proico.png");
    m_pList = new CTreeCtrlEx(this);
    m_pList->setObjectName("profileList");
    m_pList->CreateTree(QImage(), {}, {}, m_rcList, QRect(), this, kProfileListId, nullptr);
    // Rows of 20 pixels, taller when the skin's icon needs more to keep 2 pixels above and
    // below it; the rows keep kListPadding from the list's sides, and the skin's picture draws
    // the list's frame around its rectangle.
    const int iconHeight = m_imgProIcon.isNull() ? 0 : m_imgProIcon.height();
    // An icon 16 high fits the usual 20, one 24 high makes the rows 28.
    m_pList->SetItemHeight(std::max(20, iconHeight + 4));
    m_pList->SetPadding(kListPadding);
    m_pList->SetFrameColour(0);
    // A selection colour equal to the background would hide the selected row (and its text,
    // when that is the background colour too): the pressed-button colour marks it then.
    const Colour selection =
        gVar.clrLstBoxItem == gVar.clrLstBoxBkg ? gVar.clrBtnTxtDn : gVar.clrLstBoxItem;
    m_pList->SetColours(OpaqueArgb(gVar.clrLstBoxBkg), OpaqueArgb(selection), gVar.clrLstBoxTxtNr,
                        gVar.clrLstBoxTxtDn);
    if (!m_imgProIcon.isNull())
        m_pList->SetIconSize(m_imgProIcon.width(),
                             std::min(std::max(20, iconHeight + 4), m_imgProIcon.height()));
    // The current profile stays selected when the press misses every row.
    m_pList->SetClicksOnEmpty(false);
    connect(m_pList, &CTreeCtrlEx::itemPressed, this, &CVorlynDlg::OnListItemClick);
    if (gVar.nHideDrvOpt & 2) m_pList->hide();
}

void CVorlynDlg::CreatePages() {
    // The pages share one rectangle, and ShowPage lets one of them be seen at a time. Each is
    // given the window's picture with this rectangle, so that its background continues the
    // window's.
    const QRect at = ToQRect(gVar.rcSubDlg);
    auto place = [&](CPageDlg* page) {
        page->setGeometry(at);
        page->SetBackground(m_imgBkg, at);
        page->hide();
    };
    // The services are filled in before the first page gets their address, so a page finds them
    // complete when its Create runs.
    m_pageServices.profileLock = &m_profileLock;
    // A function and not a stored pointer, because the current profile changes while the pages
    // live; a page gets the one that is current when it asks. It can be null.
    m_pageServices.currentProfile = [this] { return m_store.Current(); };
    m_pageServices.quickApply = [this](uint32_t flags) {
        return m_workers.RequestQuickApply(flags);
    };
    // The window keeps ownership. The result is null when no mouse is configured and again once
    // Teardown has released the device.
    m_pageServices.mouse = [this] { return m_pDevMs.get(); };
    m_pageServices.quickApplyPad = [this](uint32_t flags) {
        return m_workers.RequestQuickApplyPad(flags);
    };
    m_pageServices.pad = [this] { return m_pDevPad.get(); };
    m_pageServices.dialogs = &m_dialogs;
    if (m_services.pointer) m_pageServices.pointerSupport = m_services.pointer->Support();
    // The page of the UI map (docs/ui-map.md) for the controls inside; each setting page in the
    // mouse container names its own.
    auto name = [](CPageDlg* page, const char* objectName, const char* uiPage) {
        page->setObjectName(objectName);
        page->setProperty("uiPage", uiPage);
    };
    // The window is the parent of each page and deletes it as a child widget; the member pointers
    // own nothing. Services and macro store are set before Create.
    m_pMsDlg = new CMsSettingDlg(this);
    name(m_pMsDlg, "mouseContainer", "mouse");
    place(m_pMsDlg);
    m_pMsDlg->SetServices(&m_pageServices);
    m_pMsDlg->SetMacroStore(m_macros.get());
    m_pMsDlg->Create();
    // Keyboard and pad pages are made only for a configured device, so these two pointers can be
    // null for the whole run. The mouse, macro and trajectory pages exist in every configuration.
    if (gVar.nKbFw != 0) {
        m_pKbDlg = new CKbSettingDlg(this);
        name(m_pKbDlg, "keyboardContainer", "main");
        place(m_pKbDlg);
    }
    if (gVar.nPadFw != 0) {
        m_pPadDlg = new CPadSettingDlg(this);
        name(m_pPadDlg, "padContainer", "pad");
        place(m_pPadDlg);
        m_pPadDlg->SetServices(&m_pageServices);
        m_pPadDlg->Create();
    }
    m_pMacroDlg = new CMacroDlg(this);
    name(m_pMacroDlg, "macroPage", "macro");
    place(m_pMacroDlg);
    m_pMacroDlg->SetServices(&m_pageServices);
    m_pMacroDlg->SetStore(m_macros.get());
    m_pMacroDlg->Create();
    m_pBulletDlg = new CBulletDlg(this);
    name(m_pBulletDlg, "trajectoryPage", "trajectory");
    place(m_pBulletDlg);
    m_pBulletDlg->SetServices(&m_pageServices);
    m_pBulletDlg->SetStore(m_macros.get());
    m_pBulletDlg->Create();
    // The pages know the macros but not the profiles, so they ask the window whether an id is in
    // use. Each page has its own check, as the ids belong to two separate lists.
    m_pMacroDlg->SetInUseCheck([this](uint32_t id) { return IsMacroInUse(id); });
    m_pBulletDlg->SetInUseCheck([this](uint32_t id) { return IsBulletInUse(id); });
    // A renamed macro changes the captions of the buttons that use it.
    connect(m_pMacroDlg, &CMacroDlg::macroRenamed, this, &CVorlynDlg::RefreshPages);
    // The trajectory page inherits this signal from CMacroDlg, so one refresh serves both.
    connect(m_pBulletDlg, &CMacroDlg::macroRenamed, this, &CVorlynDlg::RefreshPages);
    // Pages stay below the window's buttons.
    for (CPageDlg* page : {static_cast<CPageDlg*>(m_pMsDlg), static_cast<CPageDlg*>(m_pKbDlg),
                           static_cast<CPageDlg*>(m_pPadDlg), static_cast<CPageDlg*>(m_pMacroDlg),
                           static_cast<CPageDlg*>(m_pBulletDlg)})
        if (page) page->lower();
}

// The device objects must exist by now, as each runner keeps a reference to its device. Teardown
// ends the workers before it releases them.
void CVorlynDlg::StartWorkers() {
    // The window is the context object of both connections, so the functions run in its thread and
    // may touch the progress window. That window is there only during some runs, hence the tests
    // for null.
    connect(m_applyBridge.get(), &ApplyBridge::progress, this, [this](int percent) {
        if (m_pProgress) m_pProgress->OnSetPos(percent);
    });
    connect(m_applyBridge.get(), &ApplyBridge::finished, this, [this](int outcome) {
        // The worker closes the progress window of the run it belongs to.
        if (!m_pProgress) return;
        // Stored before accept(), which ends the progress window, so that the code that waited for
        // it finds the outcome in place.
        m_nLastApplyOutcome = outcome;
        m_pProgress->accept();
    });
    if (m_pDevMs)
        m_workers.StartApplyWorker(
            DeviceFamily::Mouse, MouseApplyRunner(*m_pDevMs, MakeApplySource(), m_services.pointer),
            m_applyBridge.get());
    // The cast gives null both for a device that was not created and for one of another class; no
    // worker is started then.
    if (auto* kb = dynamic_cast<CDevNol*>(m_pDevKb.get()))
        m_workers.StartApplyWorker(DeviceFamily::Keyboard,
                                   KeyboardApplyRunner(*kb, MakeApplySource()),
                                   m_applyBridge.get());
    if (auto* pad = dynamic_cast<CDevPad*>(m_pDevPad.get()))
        m_workers.StartApplyWorker(DeviceFamily::Pad, PadApplyRunner(*pad, MakeApplySource()),
                                   m_applyBridge.get());
}

// Hands a runner the addresses of the lock and the macro lists and a function that reads the
// current profile. All of them belong to this window, so no runner may be at work once the stores
// are cleared.
ApplySource CVorlynDlg::MakeApplySource() {
    ApplySource source;
    source.lock = &m_profileLock;
    source.currentProfile = [this]() -> const ProfileRecord* { return m_store.Current(); };
    source.macros = &m_macros->List(MacroKind::Ordinary);
    source.bullets = &m_macros->List(MacroKind::Recoil);
    return source;
}

void CVorlynDlg::ConnectButtons() {
    // Connects the buttons to one handler that tells them apart by address. A new button needs an
    // entry here and a branch in OnButton. The status button is absent because it takes no mouse
    // input.
    for (CPngBtn* b :
         {&m_btnMin,     &m_btnClose,   &m_btnApply,   &m_btnRestore,    &m_btnLight, &m_btnDpi,
          &m_btnSetting, &m_btnLod,     &m_btnMacro,   &m_btnTrajectory, &m_btnDevMs, &m_btnDevKb,
          &m_btnDevPad,  &m_btnHome,    &m_btnLink1,   &m_btnLink2,      &m_btnAdd,   &m_btnDel,
          &m_btnEdit,    &m_btnMode[0], &m_btnMode[1], &m_btnMode[2]})
        connect(b, &CPngBtn::clicked, this, [this, b] { OnButton(b); });
}

// ---------------------------------------------------------------------------------------------
// Commands

void CVorlynDlg::OnButton(CPngBtn* b) {
    DestroyPoplix();
    if (b == &m_btnMin)
        showMinimized();
    else if (b == &m_btnClose)
        OnClose();
    else if (b == &m_btnApply)
        OnApply();
    else if (b == &m_btnRestore)
        OnRestore();
    else if (b == &m_btnHome)
        OpenAddress("tc_web");
    else if (b == &m_btnLink1)
        OpenAddress("tc_facebook");
    else if (b == &m_btnLink2)
        OpenAddress("tc_twitter");
    else if (b == &m_btnLight)
        ShowPage(kPageLighting);
    else if (b == &m_btnDpi)
        ShowPage(kPageDpi);
    else if (b == &m_btnSetting)
        ShowPage(kPageSettings);
    else if (b == &m_btnLod)
        ShowPage(kPageLiftOff);
    else if (b == &m_btnMacro)
        ShowPage(kPageMacro);
    else if (b == &m_btnTrajectory)
        ShowPage(kPageTrajectory);
    else if (b == &m_btnDevMs)
        SelectDevice(kDevMouse);
    else if (b == &m_btnDevKb)
        SelectDevice(kDevKeyboard);
    else if (b == &m_btnDevPad)
        SelectDevice(kDevPad);
    else if (b == &m_btnAdd)
        OnAddProfile();
    else if (b == &m_btnDel)
        OnDeleteProfile();
    else if (b == &m_btnEdit)
        OnProfileMenu();
    else {
        // What is left are the radio buttons of the modes; a pointer that matches none of them
        // does nothing.
        for (size_t i = 0; i < m_btnMode.size(); ++i) {
            if (b != &m_btnMode[i]) continue;
            // The modes are only displayed in this configuration. The click may have changed the
            // button's mark, so the marks are set again from the profile.
            if (gVar.ms.nShowOnlyModeString != 0) {
                UpdateModeButtons();
                return;
            }
            // The buttons are independent check buttons, so choosing one has to clear the others
            // here. SwitchMode cannot be relied on for it: it returns early when the clicked mode
            // is already the current one.
            for (size_t j = 0; j < m_btnMode.size(); ++j) m_btnMode[j].SetCheck(j == i);
            SwitchMode(int(i), true);
        }
    }
}

// The catalogue text is the whole address with its scheme. An empty one means the link is not in
// use, and the click is ignored.
void CVorlynDlg::OpenAddress(const char* textId) {
    const std::string& address = Tc(textId);
    if (!address.empty()) QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

// True means that a macro is being recorded and the user has been told so; the caller then has to
// drop what it was about to do.
bool CVorlynDlg::CheckRecording() {
    if ((m_pMacroDlg && m_pMacroDlg->IsRecording()) ||
        (m_pBulletDlg && m_pBulletDlg->IsRecording())) {
        m_dialogs.ShowMessage(this, Text("tc_macro_msg17"));
        return true;
    }
    return false;
}

void CVorlynDlg::OnClose() {
    if (CheckRecording()) return;
    // The sound also ends when the window merely goes to the tray; OnConfig starts it again when
    // the window comes back.
    StopProfileSound();
    // The window hides to its tray icon only where a notification area shows that icon: else
    // nothing could bring it back, and closing ends the program (after the exit's save).
    if (m_pTray && TrayAvailable())
        hide();
    else
        OnExit();
}

bool CVorlynDlg::TrayAvailable() const {
    // The function, when there is one, is asked each time, since a notification area can come and
    // go while the program runs. Otherwise the fixed answer given at the start counts.
    return m_services.trayAvailableNow ? m_services.trayAvailableNow() : m_services.trayAvailable;
}

void CVorlynDlg::reject() {
    // Escape never closes the window; the window's own close command does.
}

void CVorlynDlg::closeEvent(QCloseEvent* event) {
    // OnExit has set the flag before it finishes the dialog, so this close is let through and not
    // turned into a new close command.
    if (m_bClosing) return QDialog::closeEvent(event);
    // A close from the system (window manager, session end) is the close button.
    event->ignore();
    OnClose();
}

// Saves first and closes last. The tray menu, the close button and the end of the session all lead
// here, and a call that comes after the closing has begun returns at once.
void CVorlynDlg::OnExit() {
    if (m_bClosing) return;
    // The notice setting is the one cfg.ini value the program writes back.
    const std::string cfgPath = gExeDir + "cfg.ini";
    // The file is read afresh and one value in it replaced, so the other settings are written back
    // as they are on disk now.
    IniFile cfg = IniFile::Load(cfgPath);
    // A missing entry counts as 0, so with nPop 0 nothing is written. A missing file is not
    // created either.
    if (cfg.Exists() && cfg.GetInt("MS", "Pop", 0) != int(gVar.ms.nPop)) {
        cfg.Set("MS", "Pop", std::to_string(gVar.ms.nPop));
        if (!cfg.Save(cfgPath)) DebugLog("Write Pop failed: %s", cfgPath.c_str());
    }
    // The companion keyboard's key-switch keys get their plain codes back.
    if (m_pCompanion) m_pCompanion->RefreshCompanionMatrix(0, m_store.Current() != nullptr);
    // The macro pages go with the window: a recording ends and every changed macro is written.
    if (m_pMacroDlg) m_pMacroDlg->SaveAll();
    if (m_pBulletDlg) m_pBulletDlg->SaveAll();
    // The profiles are loaded when the window is first shown, so a run that stayed in the tray may
    // have none. Nothing is saved then, which leaves the stored profiles alone.
    if (m_store.Count() > 0) m_store.Save();
    // topLevelWidgets() returns its own list, so closing windows inside the loop does not disturb
    // it. Windows are recognised by their role property, not by class.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString role = w->property(kWindowRoleProperty).toString();
        if (w != this && w->isVisible() &&
            (role == "VorlynMacroTopWindow" || role == "VorlynMsgTopWindow"))
            w->close();
    }
    // Set before done(): finishing the dialog can bring a close event, which closeEvent now
    // accepts. done() also emits finished, and that ends the loop in Run.
    m_bClosing = true;
    m_bExited = true;
    emit exited();
    done(0);
}

void CVorlynDlg::OnQueryEndSession() {
    DebugLog("OnQueryEndSession");
    // Always the whole exit command: what was edited since the last save is kept whether or
    // not the edits went to the device at once.
    OnExit();
}

void CVorlynDlg::OnDriverOptions() {
    SetBusy(true);
    // Stays false when the program has no options dialog, as the call is then skipped.
    const bool ok = m_services.runDriverOptions && m_services.runDriverOptions(this);
    // The options may have switched the sound on or off, so it is stopped or started again to
    // match the setting. Without a profile there is no sound to choose.
    if (ok && m_store.Current()) {
        if (gVar.nPlaySound == 0)
            StopProfileSound();
        else
            PlayProfileSound();
    }
    SetBusy(false);
}

// ---------------------------------------------------------------------------------------------
// Pages, devices, modes

int CVorlynDlg::CurrentDevice() const {
    // There is no separate variable for the device: SelectDevice sets these marks, and before its
    // first call the answer is kDevNone.
    if (m_btnDevMs.GetCheck()) return kDevMouse;
    if (m_btnDevKb.GetCheck()) return kDevKeyboard;
    if (m_btnDevPad.GetCheck()) return kDevPad;
    return kDevNone;
}

// Hides what is shown, then shows the asked page and marks its button. What lighting shows depends
// on the current device, so SelectDevice has to set the device marks before it calls this.
void CVorlynDlg::ShowPage(int page) {
    DestroyPoplix();
    // Leaves before anything has been hidden, so the page that is recording stays in view.
    if (CheckRecording()) return;
    // Without a lighting page the request goes to the DPI page, which keeps a start on page 1 from
    // ending on an empty window.
    if (page == kPageLighting && gVar.ms.nShowLED == 0) page = kPageDpi;
    for (CPngBtn* b :
         {&m_btnLight, &m_btnDpi, &m_btnSetting, &m_btnLod, &m_btnMacro, &m_btnTrajectory})
        b->SetCheck(false);
    const int device = CurrentDevice();
    // Pages 1 to 4 share the mouse container. Going from one to another leaves it in view and
    // changes only its inner page, instead of hiding it and showing it again.
    if (!(device == kDevMouse && page >= 1 && page <= 4)) m_pMsDlg->hide();
    if (m_pKbDlg) m_pKbDlg->hide();
    if (m_pPadDlg) m_pPadDlg->hide();
    m_pMacroDlg->hide();
    m_pBulletDlg->hide();
    CPngBtn* button = nullptr;
    switch (page) {
        case kPageLighting:
            button = &m_btnLight;
            if (device == kDevKeyboard && m_pKbDlg)
                m_pKbDlg->show();
            else if (device == kDevPad && m_pPadDlg)
                m_pPadDlg->show();
            else
                m_pMsDlg->ShowSubPage(CMsSettingDlg::kLighting);
            break;
        case kPageDpi:
            button = &m_btnDpi;
            m_pMsDlg->ShowSubPage(CMsSettingDlg::kDpi);
            break;
        case kPageSettings:
            button = &m_btnSetting;
            m_pMsDlg->ShowSubPage(CMsSettingDlg::kSystem);
            break;
        case kPageLiftOff:
            button = &m_btnLod;
            m_pMsDlg->ShowSubPage(CMsSettingDlg::kLiftOff);
            break;
        case kPageMacro:
            button = &m_btnMacro;
            m_pMacroDlg->show();
            break;
        case kPageTrajectory:
            button = &m_btnTrajectory;
            m_pBulletDlg->show();
            break;
        // An unknown number leaves the page buttons unmarked and the remembered page as it was.
        default:
            return;
    }
    button->SetCheck(true);
    // Only the mouse remembers its page; the keyboard and pad always open on page 1.
    if (device == kDevMouse || device == kDevNone) m_nCurPage = page;
}

// Sets which buttons belong to the device, then their places, then the page. The steps have to
// stay in this order, since the later ones read what the earlier ones set.
void CVorlynDlg::SelectDevice(int device) {
    if (gVar.ms.nShowLED != 0 && m_btnLight.IsCreated()) m_btnLight.show();
    m_btnDpi.hide();
    m_btnSetting.hide();
    m_btnLod.hide();
    m_btnMacro.setVisible(device != kDevPad && m_btnMacro.IsCreated());
    // Needs both the mouse and a family from 16 on; ArrangeNavigation then looks at this
    // visibility to decide whether the button gets a slot.
    m_btnTrajectory.setVisible(device == kDevMouse && gVar.nMsFw >= 16 &&
                               m_btnTrajectory.IsCreated());
    m_btnDevMs.SetCheck(device == kDevMouse);
    m_btnDevKb.SetCheck(device == kDevKeyboard);
    m_btnDevPad.SetCheck(device == kDevPad);
    // A choice needs at least two modes: with one mode no radio button is shown, with two the
    // first two are. Keyboard and pad count as having none.
    const int modes = device == kDevMouse ? ModeCount() : 0;
    for (size_t i = 0; i < m_btnMode.size(); ++i)
        m_btnMode[i].setVisible(m_btnMode[i].IsCreated() && modes >= 2 && int(i) < modes);
    if (device == kDevMouse) {
        for (CPngBtn* b : {&m_btnDpi, &m_btnSetting, &m_btnLod})
            if (b->IsCreated()) b->show();
    }
    ArrangeNavigation(device);
    // The mouse comes back to the page it was left on.
    ShowPage(device == kDevMouse ? m_nCurPage : kPageLighting);
    update();
}

void CVorlynDlg::ArrangeNavigation(int device) {
    std::vector<CPngBtn*> order;
    if (device == kDevMouse) {
        order = {&m_btnLight, &m_btnDpi, &m_btnSetting, &m_btnMacro};
        // isVisibleTo() asks whether the button would be seen if the window were. isVisible()
        // would say no during Init, when the window itself is still hidden.
        if (m_btnTrajectory.isVisibleTo(this)) order.push_back(&m_btnTrajectory);
        order.push_back(&m_btnLod);
    } else if (device == kDevKeyboard) {
        order = {&m_btnLight, &m_btnMacro};
    } else {
        order = {&m_btnLight};
    }
    // The slot moves on only when a button takes it, so the shown buttons stand without gaps. For
    // the keyboard the macro button comes to slot 1, or to slot 0 when there is no lighting
    // button.
    size_t slot = 0;
    for (CPngBtn* b : order) {
        if (!b->IsCreated() || slot >= m_rcNavi.size()) continue;
        if (b == &m_btnLight && gVar.ms.nShowLED == 0) continue;
        b->setGeometry(m_rcNavi[slot]);
        // The button carries the piece of the window's picture that lies behind it, so the piece
        // has to change with the place.
        b->SetBackgroundPiece(BackgroundPiece(m_imgBkg, m_rcNavi[slot]));
        ++slot;
    }
    // The repainted strip is larger than the slots: the captions lie below the buttons and reach
    // out on both sides.
    const QRect first = m_rcNavi.front(), last = m_rcNavi.back();
    update(QRect(QPoint(first.left() - 20, first.top()),
                 QPoint(last.right() + 20, last.bottom() + 25)));
}

// Sets the marks from the profile. Without a profile the first mode is marked.
void CVorlynDlg::UpdateModeButtons() {
    const ProfileRecord* profile = m_store.Current();
    const int mode = profile ? profile->Ms().nMode() : 0;
    for (size_t i = 0; i < m_btnMode.size(); ++i) m_btnMode[i].SetCheck(int(i) == mode);
    update();
}

// Puts the mode into the current profile, updates the window and, with send, tells the mouse.
// Without a profile, or when the mode is already set, nothing happens and nothing is sent.
void CVorlynDlg::SwitchMode(int mode, bool send) {
    DebugLog("SwitchMode to %d", mode);
    ProfileRecord* profile = m_store.Current();
    if (!profile || profile->Ms().nMode() == mode) return;
    {
        // An apply worker may be reading the profile at this moment. The lock covers just the
        // change and is released before the pages refresh, as they are given the same lock for
        // their own use.
        std::lock_guard lock(m_profileLock);
        profile->Ms().SetMode(mode);
    }
    UpdateModeButtons();
    RefreshPages();
    // A result of 0 means the mouse did not take the mode; that is logged and the profile keeps
    // the new mode. The handle can already be gone, in which case the error is logged as 0.
    if (send && m_pDevMs && m_pDevMs->Drv()->SetMode(mode) == 0) {
        const auto handle = m_pDevMs->Drv()->CommandHandle();
        DebugLog("SetMode err=0x%x", unsigned(handle ? handle->LastError() : 0));
    }
}

void CVorlynDlg::RefreshPages() {
    if (m_pMsDlg) m_pMsDlg->RefreshFromProfile(m_store.Current());
}

void CVorlynDlg::SetBusy(bool busy) {
    switch (CurrentDevice()) {
        case kDevKeyboard:
            if (m_pKbDlg) m_pKbDlg->SetBusy(busy);
            break;
        case kDevPad:
            if (m_pPadDlg) m_pPadDlg->SetBusy(busy);
            break;
        default:
            if (m_pMsDlg) m_pMsDlg->SetBusy(busy);
            break;
    }
}

// The reasons count only while the mouse is not connected, and being held only together with
// denied access. Denied and held gives InUse, denied alone NoAccess, and held alone plain
// NotConnected.
void CVorlynDlg::SetDevStatus(bool connected) {
    const bool denied = !connected && m_bMouseAccessDenied;
    const bool held = denied && m_bMouseHeld;
    UiTrace("status %s", connected ? "connected"
                         : held    ? "disconnected in-use"
                         : denied  ? "disconnected no-access"
                                   : "disconnected");
    m_devState = connected ? DevState::Connected
                 : held    ? DevState::InUse
                 : denied  ? DevState::NoAccess
                           : DevState::NotConnected;
    ShowDevState();
}

void CVorlynDlg::SetDevStatusSearching() {
    UiTrace("status searching");
    m_devState = DevState::Searching;
    ShowDevState();
}

void CVorlynDlg::ShowDevState() {
    // While a notice is on display the new state is only remembered. The notice timer calls this
    // method when it runs out, and the latest state is drawn then.
    if (!m_btnDevStatus.IsCreated() || (m_pNoticeTimer && m_pNoticeTimer->isActive())) return;
    const char* id = "tc_msg13";
    switch (m_devState) {
        case DevState::Searching:
            id = "tc_msg_searching";
            break;
        case DevState::Connected:
            id = "tc_msg14";
            break;
        case DevState::NotConnected:
            break;
        case DevState::NoAccess:
            id = "tc_dev_noaccess";
            break;
        case DevState::InUse:
            id = "tc_dev_inuse";
            break;
    }
    // Checked draws the caption in the warning colour.
    m_btnDevStatus.SetCheck(m_devState != DevState::Connected);
    m_btnDevStatus.SetCaption(Tc(id));
    m_btnDevStatus.SetTooltip(Tc(id));
}

void CVorlynDlg::ShowWindowNotice(const std::string& text, bool alert) {
    UiTrace("window notice %s", text.c_str());
    if (!m_btnDevStatus.IsCreated()) return;
    if (!m_pNoticeTimer) {
        m_pNoticeTimer = new QTimer(this);
        // A single-shot timer is no longer active when it emits timeout, so the call to
        // ShowDevState passes the test there and the notice is replaced.
        m_pNoticeTimer->setSingleShot(true);
        connect(m_pNoticeTimer, &QTimer::timeout, this, &CVorlynDlg::ShowDevState);
    }
    // Starting a timer that is already running begins its time anew, so a second notice is shown
    // for its full length.
    m_pNoticeTimer->start(kNoticeMs);
    m_btnDevStatus.SetCheck(alert);
    m_btnDevStatus.SetCaption(text);
    m_btnDevStatus.SetTooltip(text);
}

// ---------------------------------------------------------------------------------------------
// Showing and the profile sound

void CVorlynDlg::OnConfig() {
    DebugLog("OnConfig hWnd=%x", unsigned(winId()));
    // A minimised window counts as visible too: showNormal() brings it back to its size, and the
    // other two calls bring it to the front.
    if (isVisible()) {
        showNormal();
        raise();
        activateWindow();
        return;
    }
    // Has to come before show(), because setVisible drops every request to show the window while
    // this is false.
    m_bVisible = true;
    show();
    LoadProfilesIfEmpty();
    if (ProfileRecord* current = m_store.Current()) SelectProfile(current->Id());
    PlayProfileSound();
}

// Starts the current profile's sound from the beginning, even when it is already playing. A
// profile without a sound leaves things as they are.
void CVorlynDlg::PlayProfileSound() {
    const ProfileRecord* profile = m_store.Current();
    if (gVar.nPlaySound == 0 || !profile || !m_services.sound) return;
    const std::string path = profile->SoundPath();
    if (path.empty()) return;
    if (!FileExists(path)) {
        // A long path is cut off at the end of the buffer, so the message holds at most 299
        // characters.
        char text[300];
        std::snprintf(text, sizeof text, "Open file failed, %s", path.c_str());
        m_dialogs.ShowMessage(this, text);
        return;
    }
    m_services.sound->Stop();
    m_services.sound->PlayLooping(path);
}

void CVorlynDlg::StopProfileSound() {
    if (m_services.sound && m_services.sound->Playing()) m_services.sound->Stop();
}

void CVorlynDlg::setVisible(bool visible) {
    // While the window must stay hidden (start in the tray) requests to show it are dropped.
    if (visible && !m_bVisible) return;
    QDialog::setVisible(visible);
}

void CVorlynDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
}

int CVorlynDlg::Run() {
    // Hiding the window in the tray can close the last visible window, and Qt would then end the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // If the exit came before this point, finished has been emitted already and nothing would end
    // the loop. The test therefore stands between the connection and exec().
    if (m_bClosing) return 0;
    return loop.exec();
}

void CVorlynDlg::ReloadTexts() {
    m_btnApply.SetCaption(Tc("tc_apply"));
    m_btnRestore.SetCaption(Tc("tc_restore"));
    // Captions copied from the catalogue when the buttons were made.
    ShowDevState();
    if (gVar.rcHomePageBtn.IsZero() && m_btnHome.IsCreated())
        m_btnHome.SetCaption(AddressCaption(Tc("tc_web")));
    DescribeButtons();
    // The version line is cut twice, to 63 characters by the buffer and then to 49.
    char caption[64];
    std::snprintf(caption, sizeof caption, "%s %s", Tc("tc_version").c_str(), gVar.szVer.c_str());
    gVar.szVerCaption = std::string(caption).substr(0, 49);
    for (CPageDlg* page : {static_cast<CPageDlg*>(m_pMsDlg), static_cast<CPageDlg*>(m_pKbDlg),
                           static_cast<CPageDlg*>(m_pPadDlg), static_cast<CPageDlg*>(m_pMacroDlg),
                           static_cast<CPageDlg*>(m_pBulletDlg)})
        if (page) page->ReloadTexts();
    if (m_pTray) m_pTray->ReloadTexts();
    // PaintTexts takes the captions below the buttons and the mode names from the catalogue each
    // time it draws, so a repaint is enough for them.
    update();
}

// ---------------------------------------------------------------------------------------------
// Painting, moving, keys

QString CVorlynDlg::ModeLabel(int index) const {
    // There are three ways to name the modes: two fixed names here, numbered ones for families
    // below 16 (index 0 ends in 1), and two other names from 16 on. An index without a name gives
    // an empty text, which the painting and the hit test skip.
    if (gVar.ms.nPopByte1 == 3) {
        if (index == 0) return QString::fromStdString(Tc("tc_ms18"));
        if (index == 1) return QString::fromStdString(Tc("tc_ms17"));
        return {};
    }
    if (gVar.nMsFw < 16) return QString::fromStdString(Tc("tc_ms7")) + QString::number(index + 1);
    if (index == 0) return QString::fromStdString(Tc("tc_chiji17"));
    if (index == 1) return QString::fromStdString(Tc("tc_chiji19"));
    return {};
}

void CVorlynDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Half-transparent white goes under the picture first and shows through where the picture is
    // transparent.
    if (gVar.clrMask != 0) p.fillRect(rect(), QColor::fromRgba(0xC8FFFFFF));
    p.drawImage(rect(), m_imgBkg);
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        UiTrace("painted");
        // The zero timer emits the signal from the event loop, after this paint event has ended.
        QTimer::singleShot(0, this, &CVorlynDlg::firstPainted);
    }
}

void CVorlynDlg::PaintTexts(QPainter& p, const QRect& area) {
    // Texts outside the area are neither laid out nor drawn: the mouse picture's preview
    // repaints its part of the window many times a second.
    p.setFont(gAppFont ? *gAppFont : font());
    const QColor text = ToQColor(gVar.clrTxt);
    p.setPen(text);

    const ProfileRecord* profile = m_store.Current();
    const int mode = profile ? profile->Ms().nMode() : 0;
    if (CurrentDevice() == kDevMouse || CurrentDevice() == kDevNone) {
        for (size_t i = 0; i < m_btnMode.size(); ++i) {
            // A caption can be wanted without its radio button: when the modes are only displayed,
            // it is drawn even though the button is hidden.
            const bool shown = m_btnMode[i].isVisibleTo(this);
            if (!shown && gVar.ms.nShowOnlyModeString == 0) continue;
            if (!m_btnMode[i].IsCreated()) continue;
            const QRect r = ModeCaptionRect(int(i));
            if (!area.intersects(r)) continue;
            const QString label = ModeLabel(int(i));
            if (label.isEmpty()) continue;
            // Where no radio button tells the current mode, the colour of its caption does.
            const bool emphasise = !shown || gVar.ms.nShowOnlyModeString != 0;
            p.setPen(emphasise && int(i) == mode ? ToQColor(gVar.clrBtnTxtDn) : text);
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(label, Qt::ElideRight, r.width()));
        }
        p.setPen(text);
    }
    if (const QRect r(gVar.ptVersion.x, gVar.ptVersion.y, 216, 20);
        !gVar.szVerCaption.empty() && area.intersects(r)) {
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(gVar.szVerCaption));
    }
    const std::pair<CPngBtn*, std::string> captions[] = {
        {&m_btnLight, Tc("tc_ms3")},          {&m_btnDpi, Tc("tc_dpi")},
        {&m_btnSetting, Tc("tc_ms4")},        {&m_btnMacro, Tc("tc_macro")},
        {&m_btnTrajectory, Tc("tc_bullet4")}, {&m_btnLod, "LOD"}};
    // Each caption may reach over half the gap on both sides. A button from 100 to 139 with a
    // spacing of 20 gets 90 to 149, and its neighbour's caption begins at 150.
    const int half = gVar.nNaviSpc / 2;
    for (const auto& [button, caption] : captions) {
        if (!button->IsCreated() || !button->isVisibleTo(this)) continue;
        const QRect g = button->geometry();
        const QRect r(QPoint(g.left() - half, g.bottom() + 2),
                      QPoint(g.right() + half, g.bottom() + 21));
        if (!area.intersects(r)) continue;
        // A caption wider than its slot (German, for one) is set smaller until it fits.
        const QString text = QString::fromStdString(caption);
        const QFont base = p.font();
        p.setFont(FontFittingWidth(base, text, r.width(), 8));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
        // Put back so that the next caption starts from the full size again.
        p.setFont(base);
    }
}

void CVorlynDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    DestroyPoplix();
    // Takes the focus away from the control that had it when the user clicks on a free spot.
    setFocus();
    m_drag.Press(*this, event->globalPosition().toPoint());
}

void CVorlynDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag.Move(*this, event->globalPosition().toPoint(), event->buttons()))
        QDialog::mouseMoveEvent(event);
}

void CVorlynDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Called for every button, ahead of the tests, so that a drag ends in any case. The result
    // tells a plain click from the end of a move.
    const bool click = m_drag.Release();
    // A click on a mode's caption is a click on its radio button.
    if (click && event->button() == Qt::LeftButton)
        if (const int mode = ModeCaptionAt(event->position().toPoint()); mode >= 0)
            return OnButton(&m_btnMode[size_t(mode)]);
    QDialog::mouseReleaseEvent(event);
}

QRect CVorlynDlg::ModeCaptionRect(int mode) const {
    const QRect b = m_rcMode[size_t(mode)];
    // The text starts 6 pixels after the radio button: for the first one, from 37 to 54, that is
    // at 60. The rectangle is 200 wide and can reach over the next mode's button.
    return QRect(b.right() + 1 + 6, b.top() + 2, 200, b.height());
}

// Gives the mode whose radio button or caption is at the position, or -1. The font is the one
// PaintTexts uses, so the measured width is that of the drawn text.
int CVorlynDlg::ModeCaptionAt(QPoint pos) const {
    if (CurrentDevice() != kDevMouse && CurrentDevice() != kDevNone) return -1;
    const QFontMetrics metrics(gAppFont ? *gAppFont : font());
    for (size_t i = 0; i < m_btnMode.size(); ++i) {
        if (!m_btnMode[i].isVisibleTo(this)) continue;
        const QString label = ModeLabel(int(i));
        if (label.isEmpty()) continue;
        // The caption's own width, not the room it has.
        QRect r = ModeCaptionRect(int(i));
        r.setWidth(std::min(r.width(), metrics.horizontalAdvance(label)));
        // The union with the radio button's rectangle makes the gap between button and text count
        // as well.
        if (r.united(m_rcMode[i]).contains(pos)) return int(i);
    }
    return -1;
}

// Returns true when the key is used up and no control may see it. While a page records or
// captures, that is every key.
bool CVorlynDlg::HandleKey(QKeyEvent* event, bool release) {
    const int vk = VirtualKeyOf(*event);
    // The macro pages take the keys themselves while they record.
    if ((m_pMacroDlg && m_pMacroDlg->IsRecording()) ||
        (m_pBulletDlg && m_pBulletDlg->IsRecording()))
        return true;
    if (m_pKbDlg && m_pKbDlg->IsCapturingKey()) {
        // The key was taken when it was pressed; its release is swallowed so that it is not
        // captured twice.
        if (release) return true;
        int code = vk;
        // The left and right keys differ in their scan codes, so these come before the virtual key
        // code.
        const quint32 scan = event->nativeScanCode();
        // Right-hand keys by their X11 scan codes.
        if (scan == 105)
            code = 163;  // right Ctrl
        else if (scan == 108)
            code = 165;  // right Alt
        else if (scan == 62)
            code = 161;  // right Shift
        else if (event->key() == Qt::Key_Enter)
            code = 253;  // numeric-pad Enter
        m_pKbDlg->CaptureKey(code);
        return true;
    }
    // A dialog would otherwise act on some of these by itself: Enter can press a default button,
    // Escape rejects the dialog and Space clicks the button that has the focus.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_F1:
            return true;
        default:
            return false;
    }
}

bool CVorlynDlg::event(QEvent* event) {
    // The type is compared first, which is what makes the cast below valid.
    if (event->type() == BusyEvent::EventType()) {
        SetBusy(static_cast<BusyEvent*>(event)->Busy());
        return true;
    }
    return QDialog::event(event);
}

bool CVorlynDlg::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach the window's own handling before any control of the window sees them.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The filter sits on the application and sees the keys of every window. Events for objects
        // that are not widgets give null here, and other dialogs have a window() of their own;
        // both go on untouched.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return HandleKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyRelease);
    }
    return QDialog::eventFilter(watched, event);
}

void CVorlynDlg::keyPressEvent(QKeyEvent* event) {
    // A key that the filter let through is offered to HandleKey again if it reaches the window
    // itself.
    if (!HandleKey(event, false)) QDialog::keyPressEvent(event);
}

void CVorlynDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!HandleKey(event, true)) QDialog::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Closing

void CVorlynDlg::Teardown() {
    // Nothing was set up, or an earlier call has already taken it down.
    if (!m_bInitialised && !m_pDevMs && !m_pDevKb && !m_pDevPad) return;
    DebugLog("DestroyWindow START");
    // Macros changed since the exit command (or without one) are written while the store is
    // still there.
    if (m_pMacroDlg) m_pMacroDlg->SaveAll();
    if (m_pBulletDlg) m_pBulletDlg->SaveAll();
    if (m_pKbMonitor) m_pKbMonitor->Stop();
    // The application object may already be gone when the window is destroyed.
    if (qApp) qApp->removeEventFilter(this);
    StopProfileSound();
    if (m_pList) m_pList->DeleteAll();
    m_pTray.reset();
    // With the watcher gone no arriving device can be reported to a window that is being taken
    // down.
    m_pWatcher.reset();
    // A discovery still running is called off; the workers end before the device objects they
    // use, and before this window, to which a discovery posts its outcome.
    for (int device : {kDevMouse, kDevKeyboard, kDevPad}) CancelDiscovery(device);
    // From here on nothing reads the profiles or macros in the background, so the devices can go
    // next and the stores after them.
    m_workers.StopAll();
    for (auto* dev : {&m_pDevMs, &m_pDevKb, &m_pDevPad}) {
        if (!*dev) continue;
        if (CHidDrv* drv = (*dev)->Drv()) {
            // The driver is stopped before its handle is cleared, and both happen before the
            // device that holds it is released.
            drv->Stop();
            drv->ClearHandle();
        }
        dev->reset();
    }
    m_pKbMonitor.reset();
    m_pCompanion.reset();
    m_store.Clear();
    // The lookups search the macro lists through this window, so they are taken out before the
    // lists are emptied.
    SetMacroNameLookups({}, {});
    m_macros->Clear();
    m_bInitialised = false;
    DebugLog("DestroyWindow END");
}
