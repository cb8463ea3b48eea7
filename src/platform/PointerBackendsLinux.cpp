/*
 * Picks the pointer-settings backend for the session and builds it from a shared module loaded at
 * run time. FromProcess copies the environment into a PointerEnvironment, ChoosePointerBackend
 * turns that into a kind, and CreateSystemPointerSettings asks the module's entry function for the
 * object. The kind only decides here whether the module is loaded at all; the module receives the
 * whole environment. Whatever fails on the way, the caller still gets an
 * UnsupportedPointerSettings object.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/PointerBackends.h"
#include "platform/UserFolders.h"

namespace platform {

namespace {

// The build names the module and tells where the install puts it, relative to the programs.
constexpr const char* kPointerModuleName = VORLYN_POINTER_MODULE;
constexpr const char* kPointerModuleFolderFromPrograms = VORLYN_POINTER_MODULE_FOLDER;

// An unset variable and one set to nothing both come back as the empty string, so callers need
// only test empty().
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// XDG_CURRENT_DESKTOP names the desktop and what it derives from ("ubuntu:GNOME").
bool NamesDesktop(const std::string& list, const std::string& desktop) {
    // Only the list is raised to upper case, so `desktop` must be passed in upper case. Whole
    // names are compared: "ubuntu:GNOME" gives "UBUNTU" (start 0, end 6), then "GNOME" from start
    // 7, while "GNOME-Classic" would not match "GNOME".
    const std::string names = Upper(list);
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = names.find(':', start);
        const std::string name = names.substr(start, end == std::string::npos ? end : end - start);
        if (name == desktop) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool IsX11Session(const PointerEnvironment& e) {
    if (!e.sessionType.empty()) return e.sessionType == "x11";
    // Without a session type, a Wayland display rules X11 out even when DISPLAY is set, because
    // Wayland sessions commonly set DISPLAY too for XWayland.
    return !e.display.empty() && e.waylandDisplay.empty();
}

using CreateFunction = SystemPointerSettings* (*)(const PointerEnvironment*, const PointerLog*);

struct PointerModule {
    CreateFunction create = nullptr;
    std::string failure;  // why it did not load
};

// The module with the desktop backends: beside the program (the build tree), else where the
// install puts it. Loaded once and kept for the life of the process (the backends' code lives
// there).
const PointerModule& LoadPointerModule() {
    // The static's initialiser runs once, even with several threads calling, so a failed load is
    // remembered and not tried again.
    static const PointerModule module = [] {
        PointerModule m;
        const std::string folder = ExecutableDir();
        for (const std::string& path :
             {folder + kPointerModuleName,
              folder + kPointerModuleFolderFromPrograms + "/" + kPointerModuleName}) {
            // Only a missing file moves on to the next folder. A module that exists but does not
            // load ends the search with its own error, so the second path cannot hide it.
            if (access(path.c_str(), F_OK) != 0) continue;
            // RTLD_NOW resolves the module's functions here, so a missing library function shows
            // up as a load failure and not later in the middle of a call.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                m.failure = dlerror();
                return m;
            }
            m.create =
                reinterpret_cast<CreateFunction>(dlsym(handle, "vorlyn_create_pointer_settings"));
            if (!m.create) m.failure = path + ": no backend entry";
            return m;
        }
        m.failure = std::string(kPointerModuleName) + " not found beside the program nor in " +
                    folder + kPointerModuleFolderFromPrograms;
        return m;
    }();
    return module;
}

}  // namespace

PointerEnvironment PointerEnvironment::FromProcess(uint16_t vendor, uint16_t product) {
    PointerEnvironment e;
    e.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    e.sessionType = Env("XDG_SESSION_TYPE");
    e.display = Env("DISPLAY");
    e.waylandDisplay = Env("WAYLAND_DISPLAY");
    e.configHome = Env("XDG_CONFIG_HOME");
    // After this the string is never empty, even without HOME ("/.config"), which back() on the
    // next line relies on.
    if (e.configHome.empty()) e.configHome = Env("HOME") + "/.config";
    if (e.configHome.back() != '/') e.configHome += '/';
    e.vendor = vendor;
    e.product = product;
    return e;
}

bool IsWaylandSession(const PointerEnvironment& e) {
    if (!e.sessionType.empty()) return e.sessionType == "wayland";
    return !e.waylandDisplay.empty();
}

// Desktop names go before the session type: GNOME on X11 gets Gnome, not X11. GNOME wins if a list
// names both desktops.
PointerBackendKind ChoosePointerBackend(const PointerEnvironment& e) {
    if (NamesDesktop(e.currentDesktop, "GNOME")) return PointerBackendKind::Gnome;
    if (NamesDesktop(e.currentDesktop, "KDE")) return PointerBackendKind::Kde;
    if (IsX11Session(e)) return PointerBackendKind::X11;
    return PointerBackendKind::None;
}

std::unique_ptr<SystemPointerSettings> CreateSystemPointerSettings(const PointerEnvironment& e,
                                                                   const PointerLog& log) {
    std::unique_ptr<SystemPointerSettings> backend;
    if (ChoosePointerBackend(e) != PointerBackendKind::None) {
        static std::once_flag loaded;  // the module's failure is logged once
        const PointerModule& module = LoadPointerModule();
        // The unique_ptr takes ownership of the raw pointer the module returns.
        if (module.create)
            backend.reset(module.create(&e, &log));
        else
            std::call_once(loaded, [&] {
                log("Pointer settings: the desktop backends are not available (" + module.failure +
                    ")");
            });
    }
    // Covers three cases: no backend fits, the module gave no entry function, or the entry
    // function returned null.
    if (!backend) backend = std::make_unique<UnsupportedPointerSettings>();
    log("Pointer settings: " + backend->Name() + " (XDG_CURRENT_DESKTOP=" + e.currentDesktop +
        ", XDG_SESSION_TYPE=" + e.sessionType + ")");
    return backend;
}

}  // namespace platform
