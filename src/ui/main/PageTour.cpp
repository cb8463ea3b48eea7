/*
 * Drives the real main window through its pages and dialogs, with simulated devices behind it, and
 * hands each one to a callback while it is on screen. WriteTourData lays out a data folder whose
 * cfg.ini is changed for one configuration form. Start brings up the program core over such a
 * folder, plugs in the simulated devices and opens the window; Visit and SwitchLanguage then work
 * on that window and need a Start that succeeded. Messages and questions from the window collect
 * in one list, with questions answered no and choices cancelled. Settings in gVar decide which
 * pages and dialogs are visited.
 */
#include "ui/main/PageTour.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/SensorCfg.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "core/startup/VorlynApp.h"
#include "device/Clock.h"
#include "device/DeviceState.h"
#include "device/hid/HidPort.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"
#include "device/sim/SimPadModel.h"
#include "profile/KeyInfo.h"
#include "text/Catalogue.h"
#include "ui/colour/ColorPanelDlg.h"
#include "ui/colour/PickClrDlg.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/NotifyDlg.h"
#include "ui/main/ProgressDlg.h"
#include "ui/main/VorlynDlg.h"
#include "ui/pages/ChijiDlg.h"
#include "ui/pages/DrvCfgDlg.h"
#include "ui/pages/FirekeyDlg.h"
#include "ui/pages/NewBulletDlg.h"
#include "ui/pages/PickMacroDlg.h"

namespace {

namespace fs = std::filesystem;

// The sensor number the simulated mouse reports for the product's sensor (0x3389).
constexpr int kProductSensorNumber = 15;

// Answers nothing and keeps what would have been shown.
class QuietDialogs : public MainDialogs {
public:
    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    bool AskQuestion(QWidget*, const std::string& text) override {
        messages.push_back(text);
        // No is the answer that changes nothing: OnRestore, for one, returns as soon as its
        // question is refused.
        return false;
    }
    // EditText is not overridden, so the base class routes it here and it comes back as cancelled
    // too.
    std::optional<std::string> AskText(QWidget*, const std::string&) override { return {}; }
    void MessageBox(QWidget*, const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    std::optional<std::string> SaveFileName(QWidget*, FileKind, const std::string&) override {
        return {};
    }
    std::optional<std::string> OpenFileName(QWidget*, FileKind) override { return {}; }
    std::optional<std::string> OpenFolderName(QWidget*) override { return {}; }

    std::vector<std::string> messages;
};

// A file that cannot be opened gives an empty text, which WriteTourData takes as a missing
// cfg.ini. Binary mode leaves the line ends alone; Lines deals with them.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With the carriage return left on, no header would equal its "[name]" text in SetKey or
        // SectionKeys. WriteTourData puts CR LF back when it writes.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line) {
    return !line.empty() && line.front() == '[';
}

// Sets key=value in the section (added at the section's end, or with a new section).
void SetKey(std::vector<std::string>& lines, const std::string& section, const std::string& key,
            const std::string& value) {
    // Headers must match the whole line, and a key must be followed directly by '='. Setting "LOD"
    // therefore leaves a line "LODBar=1" alone.
    const std::string header = "[" + section + "]";
    size_t at = 0;
    while (at < lines.size() && lines[at] != header) ++at;
    if (at == lines.size()) {
        lines.push_back(header);
        lines.push_back(key + "=" + value);
        return;
    }
    // The search ends at the next header, so the same key in another section is not touched. For
    // "[OPT]", "A=1", "[MS]" a new key of OPT gets index 2, just before "[MS]".
    size_t end = at + 1;
    while (end < lines.size() && !IsSection(lines[end])) {
        if (lines[end].starts_with(key + "=")) {
            lines[end] = key + "=" + value;
            return;
        }
        ++end;
    }
    lines.insert(lines.begin() + long(end), key + "=" + value);
}

// The keys of one section of an ini text, in order.
std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& text,
                                                             const std::string& section) {
    // Comment lines starting with ';' and lines without '=' are left out. The split is at the
    // first '=', so "a=b=c" gives "a" and "b=c". A missing section gives an empty list.
    std::vector<std::pair<std::string, std::string>> keys;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (IsSection(line)) {
            inside = line == "[" + section + "]";
        } else if (inside && !line.empty() && line.front() != ';') {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
    }
    return keys;
}

}  // namespace

const std::vector<TourForm>& TourForms() {
    // Built on the first call and kept for the whole run, so references to the list and its forms
    // stay valid.
    static const std::vector<TourForm> forms = {
        {"product", {}, false},
        {"rgb2-one-value", {{"OPT", "MsFw", "18"}, {"MS", "ShowXY", "0"}}, false},
        {"rgb4-lift-off-bar", {{"OPT", "MsFw", "20"}, {"MS", "LODBar", "1"}}, false},
        {"signature", {{"OPT", "MsFw", "261"}}, false},
        {"signature2", {{"OPT", "MsFw", "517"}}, false},
        {"two-zone", {{"OPT", "MsFw", "770"}}, false},
        {"plain-no-lift-off", {{"OPT", "MsFw", "2"}, {"MS", "ShowLOD", "0"}}, false},
        {"mouse-and-pad", {{"OPT", "PadFw", "40"}}, true},
    };
    return forms;
}

bool WriteTourData(const std::string& productDir, const std::string& dataDir,
                   const TourForm& form) {
    const fs::path product(productDir), data(dataDir);
    const std::string cfg = ReadText((product / "cfg.ini").string());
    // Leaves before anything is created in the data folder.
    if (cfg.empty()) return false;
    std::vector<std::string> lines = Lines(cfg);
    for (const TourForm::Edit& e : form.edits) SetKey(lines, e.section, e.key, e.value);
    if (form.pad) {
        // The example's pad keys are set one by one after the form's edits. They win over equal
        // keys, and other keys already in the section stay.
        const std::string example = ReadText((product / "examples" / "cfg-combo.ini").string());
        for (const auto& [key, value] : SectionKeys(example, "PAD"))
            SetKey(lines, "PAD", key, value);
    }
    std::error_code ec;
    fs::create_directories(data, ec);
    std::ofstream out(data / "cfg.ini", std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    // Closing flushes the last of the text, and a failed flush marks the stream. The return value
    // reads that mark, so it speaks for cfg.ini alone and not for the links below.
    out.close();
    for (const char* entry : {"skins", "skins_ember", "Text", "text.xml", "appico.ico"}) {
        const fs::path from = product / entry, to = data / entry;
        if (!fs::exists(from)) continue;
        // A link cannot be created where an entry already stands, as when the folder is used for a
        // second form. remove_all takes away an old link itself and does not follow it into the
        // product folder.
        fs::remove_all(to, ec);
        // The target is made absolute because a relative one would be looked up from the link's
        // own folder.
        fs::create_symlink(fs::absolute(from), to, ec);
    }
    return bool(out);
}

// Members are destroyed from the last to the first. The window holds plain pointers to the dialogs
// and the clock, so it must stay below them, and the app must stay on top to go last.
struct PageTour::Parts {
    CVorlynApp app;
    ManualClock clock;
    std::shared_ptr<SimLocalBackend> backend;
    std::shared_ptr<HidPort> port;
    QuietDialogs dialogs;
    std::unique_ptr<CVorlynDlg> window;
};

PageTour::PageTour() : m_parts(std::make_unique<Parts>()) {}

PageTour::~PageTour() {
    // The workers stop while the window, the port and the simulated devices still exist. After a
    // Start that failed early there is no window to stop.
    if (m_parts->window) m_parts->window->Workers().StopAll();
    m_parts->window.reset();
}

CVorlynDlg& PageTour::Window() {
    // There is a window to return only after Start has built it.
    return *m_parts->window;
}

const std::vector<std::string>& PageTour::Messages() const {
    return m_parts->dialogs.messages;
}

bool PageTour::Start(const std::string& dataDir, const std::string& userDir, int skin,
                     int language) {
    std::error_code ec;
    fs::create_directories(userDir, ec);
    {
        // The surrounding block closes the file, and so writes it out, before the core starts over
        // this folder.
        std::ofstream lang(fs::path(userDir) / "lang.ini", std::ios::binary | std::ios::trunc);
        lang << "[OPT]\r\nSkinsIndex=" << skin << "\r\nLangIndex=" << language << "\r\n";
    }
    StartupOptions options;
    options.dataDir = dataDir;
    options.userDir = userDir;
    if (!m_parts->app.StartCore(options)) return false;
    ResetDeviceState();
    // The window closes with its close button; no sound, no tray.
    gVar.nTrayIcon = 0;
    gVar.nExitOnPlugOut = 0;
    gVar.nPlaySound = 0;
    Parts& p = *m_parts;
    p.backend = std::make_shared<SimLocalBackend>(p.clock);
    // The simulated backend is the only one the port is given, so the window finds its devices
    // there and not on the machine.
    p.port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{p.backend});
    SimMouseConfig mouse;
    mouse.sensorNumber = kProductSensorNumber;
    p.backend->Plug(std::make_shared<SimDevice>(std::make_unique<SimMouseModel>(mouse), p.clock));
    // A pad the product data configures is there too, so the window shows its device button.
    if (gVar.nPadFw != 0 && gVar.pad.nVID != 0) {
        SimPadConfig pad;
        pad.vendorId = gVar.pad.nVID;
        pad.productId = gVar.pad.nPID;
        // Without configured data the simulated pad keeps the default its own configuration starts
        // with.
        if (gVar.pad.bHasPsd) pad.psd = gVar.pad.aPsd;
        p.backend->Plug(std::make_shared<SimDevice>(std::make_unique<SimPadModel>(pad), p.clock));
    }
    MainWindowServices services;
    services.port = p.port;
    services.dialogs = &p.dialogs;
    services.watchRealDevices = false;
    services.clock = &p.clock;
    services.trayAvailable = true;
    // The services carry plain pointers into Parts, which is why Parts owns the window along with
    // what they point to.
    p.window = std::make_unique<CVorlynDlg>(std::move(services));
    // On failure the window stays in Parts, and the destructor stops its workers and deletes it.
    if (!p.window->Init()) return false;
    p.window->show();
    QApplication::processEvents();
    return true;
}

void PageTour::SwitchLanguage(int language) {
    DriverOptionsContext context;
    context.dialogs = &m_parts->dialogs;
    context.languageChanged = [this] { m_parts->window->ReloadTexts(); };
    CDrvCfgDlg dialog(m_parts->window.get(), std::move(context));
    // The dialog is not shown; its handler is called directly, and its languageChanged callback
    // reloads the window's texts.
    dialog.OnLanguageChosen(language);
    QApplication::processEvents();
}

namespace {

void Settle() {
    // Handling one batch of events can post further ones, such as a repaint after a layout change,
    // so several passes run. They do not wait for timers that are not yet due.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// Shows a dialog without running it, calls back, and closes it.
template <typename Dialog>
void VisitDialog(Dialog& dialog, const std::string& name,
                 const std::function<void(const TourStop&)>& stop) {
    if constexpr (std::is_base_of_v<CSkinDialog, Dialog>) {
        // Skinned dialogs are prepared before they are shown. When that fails the stop is still
        // reported, with a null widget, so a callback has to check the pointer.
        if (!dialog.Prepare()) {
            stop(TourStop{name, nullptr});
            return;
        }
    }
    dialog.show();
    Settle();
    // The dialog is a local of the caller: the pointer in the stop is good only during the
    // callback.
    stop(TourStop{name, &dialog});
    dialog.hide();
    DestroyPoplix();
}

// A key typed into the dialog's edit box, as the user types it.
void TypeInto(QWidget& dialog, Qt::Key key, const QString& text) {
    QLineEdit* edit = dialog.findChild<QLineEdit*>();
    // A dialog without an edit box is left as it is.
    if (!edit) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // Sent straight to the edit box, so it arrives even when the window does not have the keyboard
    // focus.
    QApplication::sendEvent(edit, &press);
    Settle();
}

// The name dialogs and the question of the profile commands, the profile menu, the progress
// window and the on-screen notice at small, middle, large and the sensor's largest resolution.
void VisitWindowDialogs(CVorlynDlg& w, const std::function<void(const TourStop&)>& stop) {
    const ProfileRecord* current = w.Store().Current();
    // Without a current profile the name is empty and the dialogs are visited all the same.
    const std::string name = current ? current->Name() : std::string();
    {
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kText);
        dialog.SetMessage(Tc("tc_msg3"));
        VisitDialog(dialog, "dialog-new-profile", stop);
    }
    {
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kText);
        dialog.SetTitle(Tc("tc_macro_msg20"));
        dialog.SetMessage(Tc("tc_msg3"));
        dialog.SetInitialText(name);
        VisitDialog(dialog, "dialog-rename-profile", stop);
    }
    {
        // A character names cannot have: the dialog says which it refuses.
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kText);
        dialog.SetMessage(Tc("tc_msg3"));
        // VisitDialog does not fit here, because the key has to be typed between showing the
        // dialog and the callback. If the dialog cannot be prepared, this stop is left out.
        if (dialog.Prepare()) {
            dialog.show();
            Settle();
            TypeInto(dialog, Qt::Key_Slash, "/");
            stop(TourStop{"dialog-name-not-allowed", &dialog});
            dialog.hide();
        }
    }
    {
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kQuestion);
        // Put together as OnDeleteProfile does it, with the profile's name in quotes below the
        // question.
        dialog.SetMessage(Tc("tc_msg6") + "\n\n\u201C" + name + "\u201D");
        VisitDialog(dialog, "dialog-delete-profile", stop);
    }
    w.OnProfileMenu();
    Settle();
    // OnProfileMenu does not return its menu, so it is looked up among the top-level windows. If
    // no visible menu is found, there is no stop for it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<SkinMenu*>(top); menu && menu->isVisible()) {
            stop(TourStop{"menu-profile", menu});
            break;
        }
    DestroyPoplix();
    Settle();
    {
        CProgressDlg progress(&w);
        progress.SetUpForApply();
        // No worker runs here, so the bar is set by hand to show the window in the middle of a
        // run.
        progress.OnSetPos(40);
        if (progress.Prepare()) {
            progress.show();
            Settle();
            stop(TourStop{"dialog-progress", &progress});
            progress.hide();
        } else {
            stop(TourStop{"dialog-progress", nullptr});
        }
    }
    // The largest value comes from the current sensor's resolution table. Without a sensor or a
    // filled table only these three are shown.
    std::vector<int> resolutions{400, 1600, 3200};
    if (const SensorCfg* sensor = CurrentSensorCfg())
        if (const SensorResolution* table = FindResolutions(sensor->nSensorId);
            table && !table->List().empty())
            resolutions.push_back(int(table->List().back()));
    for (const int dpi : resolutions) {
        CNotifyDlg notice(&w);
        // Both coordinates are non-zero, so Create uses them instead of centring the notice.
        notice.SetPosition(50, 50);
        notice.Create();
        // The default of 400 ms could start the fade while the callback is still looking. The time
        // has to be set before ShowNotice, which starts the timer with it.
        notice.SetDisplayTime(60000);
        // With X and Y apart the notice has its fourth line.
        const bool xy = gVar.ms.nShowXY != 0;
        // For 1600 with X and Y apart the value is "X 1600" and the extra line "Y 1600"; otherwise
        // the value is "1600" and the extra line stays empty.
        notice.ShowNotice("DPI-2", xy ? Format("Y %d", dpi) : std::string(),
                          xy ? Format("X %d", dpi) : Format("%d", dpi), w.ModeLine(1));
        Settle();
        stop(TourStop{"notice-" + std::to_string(dpi), &notice});
        notice.hide();
    }
}

}  // namespace

void PageTour::Visit(const std::function<void(const TourStop&)>& stop) {
    CVorlynDlg& w = *m_parts->window;
    MainDialogs* dialogs = &m_parts->dialogs;
    struct Page {
        int page;
        const char* name;
    };
    w.SelectDevice(CVorlynDlg::kDevMouse);
    for (const Page& page :
         {Page{CVorlynDlg::kPageLighting, "mouse-lighting"},
          Page{CVorlynDlg::kPageDpi, "mouse-dpi"},
          Page{CVorlynDlg::kPageSettings, "mouse-settings"},
          Page{CVorlynDlg::kPageLiftOff, "mouse-lift-off"}, Page{CVorlynDlg::kPageMacro, "macro"},
          Page{CVorlynDlg::kPageTrajectory, "trajectory"}}) {
        // Pages the product does not have are not offered.
        if (page.page == CVorlynDlg::kPageLiftOff && gVar.ms.nShowLOD == 0) continue;
        // The same limit of 16 guards the last three dialogs of the tour and the key entries of
        // the profile menu.
        if (page.page == CVorlynDlg::kPageTrajectory && gVar.nMsFw < 16) continue;
        w.ShowPage(page.page);
        Settle();
        // Pages are shown inside the main window, so each of these stops carries the window
        // itself.
        stop(TourStop{page.name, &w});
    }
    if (w.PadContainer()) {
        w.SelectDevice(CVorlynDlg::kDevPad);
        Settle();
        stop(TourStop{"pad-lighting", &w});
        // Back to the mouse and its first page, so the dialogs below open over the same window
        // state with and without a pad.
        w.SelectDevice(CVorlynDlg::kDevMouse);
        w.ShowPage(CVorlynDlg::kPageLighting);
        Settle();
    }

    {
        DriverOptionsContext context;
        context.dialogs = dialogs;
        // The context holds plain pointers into the window, which outlives the dialog in this
        // block.
        context.profile = w.Store().Current();
        context.profileLock = &w.ProfileLock();
        // The session switch is shown as the program shows it (read only: nothing is written).
        context.autostart = platform::AutostartEntry{platform::AutostartEntry::UserFolder(),
                                                     "org.vorlyn.Vorlyn", gVar.pszTitle, "vorlyn"};
        CDrvCfgDlg dialog(&w, std::move(context));
        VisitDialog(dialog, "dialog-driver-options", stop);
    }
    {
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kQuestion);
        dialog.SetMessage(Tc("tc_msg6"));
        VisitDialog(dialog, "dialog-message", stop);
    }
    VisitWindowDialogs(w, stop);
    {
        CMsgDlg dialog(&w);
        dialog.SetMode(CMsgDlg::kKeyCapture);
        dialog.SetUseCheckBoxes(true);
        dialog.SetMessage(Tc("tc_msg10"));
        VisitDialog(dialog, "dialog-key-capture", stop);
    }
    {
        CColorPanelDlg dialog(&w, 0x0000FF, dialogs);
        VisitDialog(dialog, "dialog-colour", stop);
    }
    {
        CPickClrDlg dialog(&w, Tc("tc_ms15"));
        VisitDialog(dialog, "dialog-short-colour", stop);
    }
    {
        CPickMacroDlg dialog(&w, dialogs);
        VisitDialog(dialog, "dialog-macro-picker", stop);
    }
    if (gVar.nMsFw >= 16) {
        // These dialogs get a blank key instead of one of the profile's, so what they show does
        // not depend on the current assignments.
        ChijiDlg game(&w, KeyInfo{}, 0, dialogs);
        VisitDialog(game, "dialog-game-aid", stop);
        CFirekeyDlg fire(&w, KeyInfo{}, dialogs);
        VisitDialog(fire, "dialog-fire-key", stop);
        CNewBulletDlg generator(&w);
        VisitDialog(generator, "dialog-recoil-generator", stop);
    }
}
