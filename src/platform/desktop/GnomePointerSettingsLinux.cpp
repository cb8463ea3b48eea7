/*
 * Reads and writes the GNOME pointer keys through GSettings. Create finds the schema, picks a
 * backend and returns null, with a log line, when either is unusable; an object that exists
 * therefore has working settings behind it. Get and Set translate between the keys and
 * PointerValue, and Announce waits until writes have left the process. These three share one
 * GSettings object and take the same mutex. The define has to stand before the includes, because
 * gsettingsbackend.h stops the build without it.
 */
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include "platform/GnomePointerSettings.h"
#include "platform/PointerSpeedMap.h"

namespace platform {

namespace {

constexpr const char* kSpeed = "speed";
constexpr const char* kProfile = "accel-profile";
constexpr const char* kDoubleClick = "double-click";
// GDesktopPointerAccelProfile ('default' is 0)
constexpr int kProfileFlat = 1;
constexpr int kProfileAdaptive = 2;

// The release function is a template argument, so the smart pointers below carry no function
// pointer and cannot be paired with the wrong one at run time.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const {
        if (p) Free(p);
    }
};
// g_object_unref takes an untyped pointer and so does not fit Deleter's Free parameter; these
// wrappers supply the typed signature.
void UnrefObject(GSettings* p) {
    g_object_unref(p);
}
void UnrefBackend(GSettingsBackend* p) {
    g_object_unref(p);
}
using SettingsPtr = std::unique_ptr<GSettings, Deleter<GSettings, UnrefObject>>;
using BackendPtr = std::unique_ptr<GSettingsBackend, Deleter<GSettingsBackend, UnrefBackend>>;
using SourcePtr = std::unique_ptr<GSettingsSchemaSource,
                                  Deleter<GSettingsSchemaSource, g_settings_schema_source_unref>>;
using SchemaPtr =
    std::unique_ptr<GSettingsSchema, Deleter<GSettingsSchema, g_settings_schema_unref>>;

// Takes over the error and frees it, so the caller must not touch it afterwards. The message is
// copied first because it belongs to the error.
std::string ErrorText(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// The schema from the folder, or from the installed ones.
SchemaPtr LookUpSchema(const std::string& folder, std::string& failure) {
    if (folder.empty()) {
        // The default source is borrowed from GIO, hence a plain pointer and no SourcePtr.
        GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
        if (!installed) {
            failure = "no GSettings schemas are installed";
            return nullptr;
        }
        return SchemaPtr(
            g_settings_schema_source_lookup(installed, GnomePointerSettings::kSchema, TRUE));
    }
    GError* error = nullptr;
    SourcePtr source(
        g_settings_schema_source_new_from_directory(folder.c_str(), nullptr, FALSE, &error));
    if (!source) {
        failure = ErrorText(error);
        return nullptr;
    }
    // This source has no parent and FALSE confines the search to it, so an installed schema cannot
    // stand in for one that the folder lacks.
    return SchemaPtr(
        g_settings_schema_source_lookup(source.get(), GnomePointerSettings::kSchema, FALSE));
}

}  // namespace

struct GnomePointerSettings::Handle {
    SettingsPtr settings;
    bool defaultBackend = true;  // dconf; a keyfile writes at once
};

// The schema is looked up before any settings object is made, because GSettings ends the program
// when it is asked for a schema by name that is not installed. Here a missing one is just a log
// line and a null result.
std::unique_ptr<GnomePointerSettings> GnomePointerSettings::Create(
    const GnomeSettingsSource& source, const PointerLog& log) {
    std::string failure;
    SchemaPtr schema = LookUpSchema(source.schemaDir, failure);
    if (!schema) {
        log(std::string("GNOME pointer settings: schema ") + kSchema + " not found" +
            (failure.empty() ? "" : ": " + failure));
        return nullptr;
    }
    BackendPtr backend;
    if (!source.keyfile.empty()) {
        // With "/" as the root path the keyfile can hold keys of any settings path.
        backend.reset(g_keyfile_settings_backend_new(source.keyfile.c_str(), "/", nullptr));
    } else {
        // Without dconf GIO falls back to a backend that keeps nothing: writes would look
        // successful and change nothing on the desktop.
        BackendPtr fallback(g_settings_backend_get_default());
        // The two backends are told apart by type name, since GIO's public headers declare no type
        // for them.
        const std::string type = fallback ? G_OBJECT_TYPE_NAME(fallback.get()) : "";
        if (type == "GMemorySettingsBackend" || type == "GNullSettingsBackend") {
            log("GNOME pointer settings: GSettings keeps nothing here (" + type +
                "); is dconf installed?");
            return nullptr;
        }
    }
    auto handle = std::make_unique<Handle>();
    // A null backend means the default one. GSettings takes its own references, so the local
    // schema and backend pointers may be released on return.
    handle->settings.reset(g_settings_new_full(schema.get(), backend.get(), nullptr));
    handle->defaultBackend = !backend;
    return std::unique_ptr<GnomePointerSettings>(new GnomePointerSettings(std::move(handle), log));
}

GnomePointerSettings::GnomePointerSettings(std::unique_ptr<Handle> handle, PointerLog log)
    : m_handle(std::move(handle)), m_log(std::move(log)) {}

GnomePointerSettings::~GnomePointerSettings() = default;

PointerSupport GnomePointerSettings::Support() const {
    return {PointerFeature::DoubleClickTime, PointerFeature::Precision, PointerFeature::Speed};
}

std::optional<PointerValue> GnomePointerSettings::Get(PointerSetting setting) {
    std::lock_guard lock(m_mutex);
    GSettings* settings = m_handle->settings.get();
    switch (setting) {
        case PointerSetting::Speed:
            return PointerValue{PointerSpeedOf(g_settings_get_double(settings, kSpeed)), 0, 0};
        // Profile 1 (flat) gives {0, 0, 0}; 0 and 2 both give {6, 10, 1}.
        case PointerSetting::Mouse:
            // 'default' is libinput's own profile for mice: adaptive.
            return g_settings_get_enum(settings, kProfile) == kProfileFlat ? kPrecisionOff
                                                                           : kPrecisionOn;
        case PointerSetting::DoubleClickTime:
            return PointerValue{g_settings_get_int(settings, kDoubleClick), 0, 0};
        case PointerSetting::WheelScrollLines:
        case PointerSetting::Trails:
            return std::nullopt;
    }
    return std::nullopt;
}

// Each case sets `key` before it checks the value, so that the log line at the end can name the
// key for a refused value as well as for a failed write. Wheel lines and trails have no key here
// and return false without a log line.
bool GnomePointerSettings::Set(PointerSetting setting, const PointerValue& value) {
    std::lock_guard lock(m_mutex);
    GSettings* settings = m_handle->settings.get();
    bool written = false;
    const char* key = "";
    switch (setting) {
        case PointerSetting::Speed:
            key = kSpeed;
            if (!IsPointerSpeed(value[0])) break;
            written = g_settings_set_double(settings, kSpeed, LibinputSpeedOf(value[0]));
            break;
        case PointerSetting::Mouse:
            key = kProfile;
            // Just the on/off state survives: {4, 8, 1} is stored as adaptive and reads back as
            // {6, 10, 1}.
            written = g_settings_set_enum(settings, kProfile,
                                          PrecisionOf(value) ? kProfileAdaptive : kProfileFlat);
            break;
        case PointerSetting::DoubleClickTime:
            key = kDoubleClick;
            // Zero and negative times are refused before they reach the desktop.
            if (value[0] <= 0) break;
            written = g_settings_set_int(settings, kDoubleClick, value[0]);
            break;
        case PointerSetting::WheelScrollLines:
        case PointerSetting::Trails:
            return false;
    }
    if (!written)
        m_log("GNOME pointer settings: " + std::string(key) + " not written (value " +
              std::to_string(value[0]) + ")");
    // True means that GSettings accepted the value. With dconf the write may still be on its way
    // until Announce has synced.
    return written;
}

void GnomePointerSettings::Announce(PointerSetting) {
    // The lock is held during the wait, so a Get or Set from another thread waits too.
    std::lock_guard lock(m_mutex);
    // The settings backend tells every watcher itself; waiting here makes sure the change has
    // left this process before Apply reports success (g_settings_sync waits for the default
    // backend only).
    if (m_handle->defaultBackend) g_settings_sync();
}

}  // namespace platform
