// The loadable module with the desktop pointer-settings backends. They need GIO and XInput 2,
// whose libraries take several milliseconds to map and relocate at every process start; a
// short-lived vorlynctl command that never touches the pointer should not pay for them, so the
// programs load this module only when a backend is asked for (platform/PointerBackends.h).
#include "platform/GnomePointerSettings.h"
#include "platform/KdePointerSettings.h"
#include "platform/PointerBackends.h"
#include "platform/X11PointerSettings.h"

namespace {

std::unique_ptr<SystemPointerSettings> CreateBackend(const platform::PointerEnvironment& e,
                                                     const platform::PointerLog& log) {
    using namespace platform;
    switch (ChoosePointerBackend(e)) {
        case PointerBackendKind::Gnome:
            return GnomePointerSettings::Create({}, log);
        case PointerBackendKind::Kde: {
            KdeOptions options;
            options.configHome = e.configHome;
            options.wayland = IsWaylandSession(e);
            options.display = e.display;
            options.vendor = e.vendor;
            options.product = e.product;
            return std::make_unique<KdePointerSettings>(std::move(options), log);
        }
        case PointerBackendKind::X11:
            return std::make_unique<X11PointerSettings>(
                X11LibinputPointers(e.display, e.vendor, e.product), log);
        case PointerBackendKind::None:
            break;
    }
    return nullptr;
}

}  // namespace

// Null when no desktop backend fits the session or the desktop lacks what it needs; the caller
// owns the result. Nothing thrown crosses the module's edge.
extern "C" __attribute__((visibility("default"))) SystemPointerSettings*
vorlyn_create_pointer_settings(const platform::PointerEnvironment* environment,
                               const platform::PointerLog* log) {
    try {
        return CreateBackend(*environment, *log).release();
    } catch (const std::exception& e) {
        (*log)(std::string("Pointer settings: the desktop backend failed to start: ") + e.what());
        return nullptr;
    }
}
