#pragma once
// GNOME's pointer settings through GSettings (GIO), schema org.gnome.desktop.peripherals.mouse:
// "speed" (libinput speed -1..1), "accel-profile" (precision on: 'adaptive', off: 'flat'; the
// schema's 'default' reads as on, libinput's profile for mice) and "double-click" (ms). GNOME
// has no setting for wheel lines, one screen at a time or trails. The values are the user's
// persistent ones (dconf); GNOME's compositor watches them and applies a change at once, so
// announcing only waits until the write has left this process.
#include <memory>
#include <mutex>
#include <string>

#include "platform/PointerBackends.h"

namespace platform {

// Where the settings come from; empty members take the system's (installed schemas, the
// default GSettings backend).
struct GnomeSettingsSource {
    std::string schemaDir;  // a folder with a compiled schema (gschemas.compiled)
    std::string keyfile;    // a GSettings keyfile instead of the default backend
};

class GnomePointerSettings : public SystemPointerSettings {
public:
    static constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";

    // Null (and a log line) when the schema is not installed or GSettings would keep nothing
    // (no dconf).
    static std::unique_ptr<GnomePointerSettings> Create(const GnomeSettingsSource& source,
                                                        const PointerLog& log);
    ~GnomePointerSettings() override;

    std::string Name() const override { return "GNOME"; }
    PointerSupport Support() const override;
    std::optional<PointerValue> Get(PointerSetting setting) override;
    bool Set(PointerSetting setting, const PointerValue& value) override;
    void Announce(PointerSetting setting) override;

private:
    struct Handle;
    GnomePointerSettings(std::unique_ptr<Handle> handle, PointerLog log);

    std::unique_ptr<Handle> m_handle;
    PointerLog m_log;
    std::mutex m_mutex;
};

}  // namespace platform
