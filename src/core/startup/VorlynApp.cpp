#include "core/startup/VorlynApp.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "config/AppSettings.h"
#include "config/ButtonTable.h"
#include "config/IniFile.h"
#include "config/KeyboardDesc.h"
#include "config/SensorCfg.h"
#include "core/FileJournal.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "platform/UserFolders.h"
#include "profile/ProfileFiles.h"
#include "text/Catalogue.h"

namespace {

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// An empty path stays empty, because StartCore and UserDirFor take empty to mean "not given". The
// error_code form reports a failure without throwing a filesystem error.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    return path.empty() ? path : std::filesystem::absolute(path, ec).string();
}

// A given option wins over the environment; an unset variable counts as empty.
std::string EnvOr(const std::string& given, const char* name) {
    if (!given.empty()) return given;
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The per-user folder: local application data + appdir. An empty appdir leaves the files
// directly in the application-data folder (a message has been shown for it).
std::string UserDirFor(const StartupOptions& options) {
    const std::string overridden = EnvOr(options.userDir, "VORLYN_USER_DIR");
    if (!overridden.empty()) return WithSlash(Absolute(overridden));
    // Nothing is put between the two folders here, so LocalAppDataDir has to end in a slash.
    return platform::LocalAppDataDir() + gVar.szAppDir + (gVar.szAppDir.empty() ? "" : "/");
}

// Where the product data (cfg.ini, catalogues, skins) is: beside the program in a build tree or
// a portable copy, else where an install puts it (share/vorlyn beside bin/).
std::string ProductDataDir() {
    const auto hasCfg = [](const std::string& dir) {
        return FileExists(FindFileNoCase(dir, "cfg.ini"));
    };
    const std::string programs = platform::ExecutableDir();
    if (programs.empty() || hasCfg(programs)) return programs;
    const std::string installed = WithSlash(
        std::filesystem::path(programs + VORLYN_DATA_FROM_PROGRAMS).lexically_normal().string());
    return hasCfg(installed) ? installed : programs;
}

// A change of several files that a kill interrupted is finished or undone, and temporaries of
// interrupted writes go. Only while nobody else holds the folder's lock: a holder may be in the
// middle of such a change.
void RecoverUserFolder() {
    const auto lock = platform::FileLock::Take(UserDirLockPath(), platform::LockMode::Exclusive,
                                               std::chrono::milliseconds(0));
    if (!lock) return;
    if (const int n = RecoverFolder(gUserDir))
        DebugLog("Recovered %d files in %s", n, gUserDir.c_str());
}

void LogLaunch() {
    DebugLog("--------------------------------------------------");
    const std::time_t now = std::time(nullptr);
    // The tm fields count years from 1900 and months from 0, hence the additions below.
    std::tm local{};
    localtime_r(&now, &local);
    DebugLog("Launch %04d-%d-%d:%dH, Ver=%s, Title=%s", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, gVar.szVer.c_str(), gVar.pszTitle.c_str());
}

// The mouse's current button table (from keycfg.kyg when the user imported one), the keyboard's
// FN layer and gestures, and the macro limits.
void DeriveDeviceTables(const IniFile& cfg) {
    if (gVar.nMsFw != 0) {
        const auto keyConfig = ReadKeyConfig();
        // A null pointer tells BuildButtonTable that there is no imported key configuration.
        BuildButtonTable(keyConfig ? &*keyConfig : nullptr);
    }
    // The FN and gesture tables are read for keyboard value 20 only, and gestures only when
    // nShowGest is set too.
    if (gVar.nKbFw == 20) {
        ReadKeyboardFnTable(cfg);
        if (gVar.kb.nShowGest != 0) ReadKeyboardGestureTable(cfg);
    }
    SetMacroLimits(gVar.nMsFw, gVar.nKbFw);
}

}  // namespace

CVorlynApp::~CVorlynApp() {
    ExitInstance();
}

bool CVorlynApp::StartCore(const StartupOptions& options) {
    // The program folder: where cfg.ini, the catalogues and the skins are.
    gExeDir = WithSlash(Absolute(EnvOr(options.dataDir, "VORLYN_DATA_DIR")));
    if (gExeDir.empty()) gExeDir = ProductDataDir();
    if (gExeDir.empty()) return false;

    BuildSensorResolutions();
    const IniFile cfg = IniFile::Load(FindFileNoCase(gExeDir, "cfg.ini"));
    ReadSettings(cfg, platform::DesktopDir());

    gUserDir = UserDirFor(options);
    // Parents are created as well, so a fresh account's data home works too.
    std::error_code ec;
    std::filesystem::create_directories(gUserDir, ec);
    RecoverUserFolder();

    DeriveDeviceTables(cfg);
    ReadLists(cfg, IniFile::Load(LangIniPath()));
    FixSkinDirForRun();

    const auto captions = [] {
        gVar.pszTitle = gVar.szTitle.empty() ? Tc("tc_title") : gVar.szTitle;
        if (!gVar.szVer.empty())
            gVar.szVerCaption =
                CutToBuffer(Format("%s %s", Tc("tc_version").c_str(), gVar.szVer.c_str()), 50);
    };
    // The launch line names the title: without one in cfg.ini it needs the catalogue now.
    if (options.textsWhenUsed && !gVar.szTitle.empty()) {
        gVar.pszTitle = gVar.szTitle;
        LoadTextCatalogueWhenUsed(TextCataloguePath(), captions);
    } else {
        LoadTextCatalogue(TextCataloguePath());
        captions();
    }
    LogLaunch();
    return true;
}

bool ProgramWindowRuns(const std::string& lockDir) {
    return platform::SingleInstance::IsRunning(
        MutexName(gVar.nMsFw, gVar.nKbFw, gVar.ms.nPID, gVar.kb.nPID), lockDir);
}

bool CVorlynApp::CheckSingleInstance(const StartupOptions& options) {
    std::string problem;
    if (options.lockDir.empty() && !platform::PrivateRuntimeDir(&problem)) {
        DebugLog("Single instance: %s", problem.c_str());
        ReportWarning(problem + ". A second start of the program is not detected.");
    }
    const std::string name = MutexName(gVar.nMsFw, gVar.nKbFw, gVar.ms.nPID, gVar.kb.nPID);
    m_instance = platform::SingleInstance::Acquire(name, options.lockDir);
    if (m_instance) return true;
    const int other = platform::SingleInstance::NotifyRunning(name, options.lockDir);
    DebugLog("ALREADY_EXISTS, hWnd=%x", unsigned(other > 0 ? other : 0));
    m_anotherInstance = true;
    return false;
}

bool CVorlynApp::InitInstance(const StartupOptions& options, const StartupHooks& hooks) {
    m_reachedMainWindow = false;
    if (!StartCore(options)) return false;
    if (hooks.loadMenus) hooks.loadMenus();
    if (options.singleInstance && !CheckSingleInstance(options)) return false;
    // The window loads the per-user folder now and writes it back as it closes; a command that
    // changes the folder meanwhile would be overwritten, so the lock is held to the end. A
    // command running at this moment is waited for.
    m_userDirLock = platform::FileLock::Take(UserDirLockPath(), platform::LockMode::Shared,
                                             std::chrono::seconds(10));
    if (!m_userDirLock) DebugLog("Lock user folder %s err=%d", UserDirLockPath().c_str(), errno);
    if (hooks.createFont) hooks.createFont();
    m_reachedMainWindow = true;
    if (hooks.runMainWindow) hooks.runMainWindow();
    return false;
}

void CVorlynApp::ExitInstance() {
    if (m_exited) return;
    m_exited = true;
    m_userDirLock.reset();
    m_instance.reset();
    DebugLog("Driver exit");
}
