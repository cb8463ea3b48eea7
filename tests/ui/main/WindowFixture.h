#pragma once
// Shared set-up of the main-window tests: a private data folder (a copy of cfg.ini, the built
// skins), a private per-user folder, the start-up core, an in-process simulated mouse and
// dialogs whose answers the test scripts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "device/Clock.h"
#include "device/DeviceState.h"
#include "device/hid/HidPort.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimLocalBackend.h"
#include "device/sim/SimMouseModel.h"
#include "support/TestSupport.h"
#include "ui/main/MainDialogs.h"
#include "ui/main/VorlynDlg.h"

namespace test {

// One application for the whole test program, never destroyed: Qt's own objects must not be
// torn down among the other statics at exit.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "vorlyn-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Dialog answers in order; every message shown is kept.
class ScriptedDialogs : public MainDialogs {
public:
    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    bool AskQuestion(QWidget*, const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> AskText(QWidget*, const std::string& prompt) override {
        prompts.push_back(prompt);
        if (texts.empty()) return std::nullopt;
        auto t = texts.front();
        texts.pop_front();
        return t;
    }
    // The title and starting text of each text to change; the answer as for AskText.
    std::optional<std::string> EditText(QWidget* owner, const std::string& title,
                                        const std::string& prompt,
                                        const std::string& initial) override {
        edits.push_back({title, initial});
        return AskText(owner, prompt);
    }
    void MessageBox(QWidget*, const std::string& text, const std::string& caption) override {
        boxes.push_back(caption + ": " + text);
    }
    std::optional<std::string> SaveFileName(QWidget*, FileKind,
                                            const std::string& suggested) override {
        suggestions.push_back(suggested);
        return filePath;
    }
    std::optional<std::string> OpenFileName(QWidget*, FileKind kind) override {
        openKinds.push_back(kind);
        return filePath;
    }
    std::optional<std::string> OpenFolderName(QWidget*) override { return folderPath; }

    bool Shown(const std::string& text) const {
        for (const auto& m : messages)
            if (m == text) return true;
        return false;
    }

    std::vector<std::pair<std::string, std::string>> edits;  // title, starting text
    std::vector<std::string> messages, questions, prompts, boxes, suggestions;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> texts;
    std::optional<std::string> filePath;
    std::optional<std::string> folderPath;
    std::vector<FileKind> openKinds;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        namespace fs = std::filesystem;
        const fs::path bin = BinDir();
        fs::create_directories(m_data.path());
        fs::copy_file(bin / "cfg.ini", fs::path(m_data.path()) / "cfg.ini");
        for (const char* entry : {"skins", "Text", "text.xml", "appico.ico"})
            if (fs::exists(bin / entry))
                fs::create_symlink(bin / entry, fs::path(m_data.path()) / entry);
        StartupOptions options;
        options.dataDir = m_data.path();
        options.userDir = m_user.path();
        ASSERT_TRUE(m_app.StartCore(options));
        ResetDeviceState();
        gVar.nTrayIcon = 0;
        gVar.nExitOnPlugOut = 0;
        gVar.nPlaySound = 0;
        m_backend = std::make_shared<SimLocalBackend>(m_clock);
        m_port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{m_backend});
    }

    // From here on the window and the simulated devices run on the system clock: pauses and
    // late answers take their real time (call before plugging and starting).
    void UseRealClock() {
        m_deviceClock = &SystemClock();
        m_backend = std::make_shared<SimLocalBackend>(SystemClock());
        m_port = std::make_shared<HidPort>(std::vector<std::shared_ptr<HidBackend>>{m_backend});
    }
    Clock& DeviceClock() { return m_deviceClock ? *m_deviceClock : m_clock; }

    void TearDown() override { m_dlg.reset(); }

    // Plugs the simulated mouse in (before or after the window starts).
    // The sensor number the mouse reports for 0x3389, the sensor of the product's cfg.ini.
    static SimMouseConfig ProductMouse() {
        SimMouseConfig config;
        config.sensorNumber = 15;
        return config;
    }

    size_t PlugMouse(SimMouseConfig config = ProductMouse()) {
        auto model = std::make_unique<SimMouseModel>(config);
        m_model = model.get();
        m_device = std::make_shared<SimDevice>(std::move(model), DeviceClock());
        return m_slot = m_backend->Plug(m_device);
    }

    // Builds and initialises the window (with the scripted dialogs unless others are given)
    // and waits until its devices have been discovered; false when it closed itself.
    bool StartWindow(MainDialogs* dialogs = nullptr) {
        if (!StartWindowSearching(dialogs)) return false;
        WaitForDiscovery();
        return !m_dlg->Closing();
    }
    // Builds and initialises the window without waiting for its devices' discovery.
    bool StartWindowSearching(MainDialogs* dialogs = nullptr) {
        MainWindowServices services;
        services.port = m_port;
        services.dialogs = dialogs ? dialogs : &m_dialogs;
        services.watchRealDevices = false;
        services.clock = &DeviceClock();
        services.trayAvailable = true;
        services.trayAvailableNow = m_trayAvailableNow;
        services.runDriverOptions = m_driverOptions;
        services.pointer = m_pointer;
        services.desktopNotice = m_desktopNotice;
        m_dlg = std::make_unique<CVorlynDlg>(std::move(services));
        return m_dlg->Init();
    }

    // Runs the event loop until no discovery runs any more (its outcome was taken over).
    bool WaitForDiscovery(int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (m_dlg && m_dlg->Discovering() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_dlg && !m_dlg->Discovering();
    }

    CVorlynDlg& Dlg() { return *m_dlg; }

    // The device name a hot-plug event carries for the simulated mouse.
    static QString MouseName() { return "USB#VID_258A&PID_1007#sim/mouse1"; }

    TempDir m_data;
    TempDir m_user;
    CVorlynApp m_app;
    ManualClock m_clock;
    Clock* m_deviceClock = nullptr;  // set by UseRealClock
    std::shared_ptr<SimLocalBackend> m_backend;
    std::shared_ptr<HidPort> m_port;
    std::shared_ptr<SimDevice> m_device;
    SimMouseModel* m_model = nullptr;
    size_t m_slot = 0;
    ScriptedDialogs m_dialogs;
    std::function<bool(QWidget*)> m_driverOptions;  // the driver-options dialog, if any
    std::function<bool()> m_trayAvailableNow;       // the notification area as the window asks
    SystemPointerSettings* m_pointer = nullptr;     // the desktop's pointer settings, if any
    DesktopNotice* m_desktopNotice = nullptr;       // notices as desktop notifications, if any
    std::unique_ptr<CVorlynDlg> m_dlg;
};

}  // namespace test
