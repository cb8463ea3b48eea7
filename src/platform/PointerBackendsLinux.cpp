/*
 * Picks the pointer-settings backend for the session and builds it. FromProcess copies the
 * environment variables into a PointerEnvironment, and the choice works on that struct alone, so
 * it can be run with made-up values. The desktop's name is looked at first, the session type only
 * after that, and a backend that does nothing is the last resort.
 */
#include <cstdlib>

#include "platform/GnomePointerSettings.h"
#include "platform/KdePointerSettings.h"
#include "platform/PointerBackends.h"
#include "platform/X11PointerSettings.h"

namespace platform {

namespace {

// An unset variable and an empty one both come back as an empty string, so the callers need only
// one test.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Changes ASCII letters only, independent of the locale. The name passed to NamesDesktop must
// therefore be in capitals already.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// XDG_CURRENT_DESKTOP names the desktop and what it derives from ("ubuntu:GNOME").
bool NamesDesktop(const std::string& list, const std::string& desktop) {
    // Compares whole names: "ubuntu:GNOME" becomes "UBUNTU:GNOME", the first pass takes "UBUNTU"
    // from 0 to 6, the second starts at 7 and matches "GNOME". A longer name that merely contains
    // it does not match.
    const std::string names = Upper(list);
    size_t start = 0;
    // The start may equal the size after a trailing ':', where substr still is valid and gives an
    // empty name.
    while (start <= names.size()) {
        const size_t end = names.find(':', start);
        const std::string name = names.substr(start, end == std::string::npos ? end : end - start);
        if (name == desktop) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// A stated session type decides alone. Without one, DISPLAY is not proof enough, because Wayland
// sessions usually set it too for XWayland, so WAYLAND_DISPLAY must be empty.
bool IsX11Session(const PointerEnvironment& e) {
    if (!e.sessionType.empty()) return e.sessionType == "x11";
    return !e.display.empty() && e.waylandDisplay.empty();
}

}  // namespace

PointerEnvironment PointerEnvironment::FromProcess(uint16_t vendor, uint16_t product) {
    PointerEnvironment e;
    e.currentDesktop = Env("XDG_CURRENT_DESKTOP");
    e.sessionType = Env("XDG_SESSION_TYPE");
    e.display = Env("DISPLAY");
    e.waylandDisplay = Env("WAYLAND_DISPLAY");
    e.configHome = Env("XDG_CONFIG_HOME");
    // Also ensures that the path is not empty, which back() on the next line requires. A HOME of
    // "/home/me" ends up as "/home/me/.config/".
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

// The order matters: a desktop that is named wins over the session type, so KDE on X11 gets the
// KDE backend, not the plain X11 one.
PointerBackendKind ChoosePointerBackend(const PointerEnvironment& e) {
    if (NamesDesktop(e.currentDesktop, "GNOME")) return PointerBackendKind::Gnome;
    if (NamesDesktop(e.currentDesktop, "KDE")) return PointerBackendKind::Kde;
    if (IsX11Session(e)) return PointerBackendKind::X11;
    return PointerBackendKind::None;
}

std::unique_ptr<SystemPointerSettings> CreateSystemPointerSettings(const PointerEnvironment& e,
                                                                   const PointerLog& log) {
    std::unique_ptr<SystemPointerSettings> backend;
    switch (ChoosePointerBackend(e)) {
        case PointerBackendKind::Gnome:
            backend = GnomePointerSettings::Create({}, log);
            break;
        case PointerBackendKind::Kde: {
            KdeOptions options;
            // busAddress is not set here and stays empty, which selects the session bus.
            options.configHome = e.configHome;
            options.wayland = IsWaylandSession(e);
            options.display = e.display;
            options.vendor = e.vendor;
            options.product = e.product;
            backend = std::make_unique<KdePointerSettings>(std::move(options), log);
            break;
        }
        case PointerBackendKind::X11:
            backend = std::make_unique<X11PointerSettings>(
                X11LibinputPointers(e.display, e.vendor, e.product), log);
            break;
        case PointerBackendKind::None:
            break;
    }
    // Catches both the None case and a null from GnomePointerSettings::Create, and so keeps the
    // promise of never returning null. It must stay ahead of the log line, which calls Name() on
    // the backend.
    if (!backend) backend = std::make_unique<UnsupportedPointerSettings>();
    log("Pointer settings: " + backend->Name() + " (XDG_CURRENT_DESKTOP=" + e.currentDesktop +
        ", XDG_SESSION_TYPE=" + e.sessionType + ")");
    return backend;
}

}  // namespace platform
