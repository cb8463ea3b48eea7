#pragma once
// The application object: runs the whole start-up in its fixed order, hands over to the main
// window, and tears down on every way out.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "platform/SingleInstance.h"

struct StartupOptions {
    std::string dataDir;  // overrides the program folder (--data-dir, VORLYN_DATA_DIR)
    std::string userDir;  // overrides the per-user folder (--user-dir, VORLYN_USER_DIR)
    std::string lockDir;  // folder of the single-instance lock (the runtime folder by default)
    bool singleInstance = true;
    // The catalogue is read when a text is first asked for, and the version caption
    // (gVar.szVerCaption) is set then: for the command-line tools, most of whose commands never
    // show a text. Without a title in cfg.ini the catalogue is read at once (the title is).
    bool textsWhenUsed = false;
};

// The steps that belong to the user interface; each may be empty (headless start-up).
struct StartupHooks {
    std::function<void()> loadMenus;      // the skinned-menu layer
    std::function<void()> createFont;     // the application font
    std::function<void()> runMainWindow;  // the main window, run until it closes
};

// True while the program's window runs for the configuration loaded by the start-up: some
// process holds its single-instance lock (in `lockDir`, the runtime folder by default).
bool ProgramWindowRuns(const std::string& lockDir = {});

class CVorlynApp {
public:
    CVorlynApp() = default;
    ~CVorlynApp();
    CVorlynApp(const CVorlynApp&) = delete;
    CVorlynApp& operator=(const CVorlynApp&) = delete;

    // Runs start-up; returns false on every way out, as the main window's end is the program's.
    // reachedMainWindow() tells whether the main window ran.
    bool InitInstance(const StartupOptions& options, const StartupHooks& hooks = {});
    // Releases the single-instance lock and logs "Driver exit". Runs once, also after early ends.
    void ExitInstance();

    bool reachedMainWindow() const { return m_reachedMainWindow; }
    // True when start-up ended because another instance runs.
    bool anotherInstance() const { return m_anotherInstance; }
    // The lock of this instance (its socket tells when a second start asks to be shown).
    platform::SingleInstance* instanceLock() const { return m_instance.get(); }

    // Start-up up to (and without) the single-instance check and the window: folders, settings,
    // device tables, lists, catalogue, title, launch line. Used by the command-line tools.
    bool StartCore(const StartupOptions& options);

private:
    bool CheckSingleInstance(const StartupOptions& options);

    std::unique_ptr<platform::SingleInstance> m_instance;
    // Held shared while the window runs: a changing command of vorlynctl never runs meanwhile.
    std::optional<platform::FileLock> m_userDirLock;
    bool m_reachedMainWindow = false;
    bool m_anotherInstance = false;
    bool m_exited = false;
};
