/*
 * Talks D-Bus for the KDE backend: it broadcasts Plasma's settings-changed signal and reads and
 * writes the input devices that KWin exports. Each public method locks the mutex in Impl and then
 * uses the one connection there, which is opened on first use and reopened once it has closed. All
 * calls are synchronous and block the calling thread. Failures come back as a sentence in
 * `failure` next to an empty or false result. GVariants are reference counted, so new references
 * go straight into a VariantPtr.
 */
#include <gio/gio.h>

#include <type_traits>

#include "platform/KdeBus.h"

namespace platform {

namespace {

constexpr const char* kKWinService = "org.kde.KWin";
// The manager sits at this path and each device is an object below it, such as
// /org/kde/KWin/InputDevice/event5.
constexpr const char* kDevicePath = "/org/kde/KWin/InputDevice";
constexpr const char* kManagerInterface = "org.kde.KWin.InputDeviceManager";
constexpr const char* kDeviceInterface = "org.kde.KWin.InputDevice";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

std::string ErrorText(GError* error) {
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

struct VariantDeleter {
    void operator()(GVariant* v) const {
        if (v) g_variant_unref(v);
    }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

// A member of an a{sv} dictionary, of the expected type.
template <typename T>
std::optional<T> Member(GVariant* dictionary, const char* key, const GVariantType* type) {
    // The lookup gives null for a missing key and also for a value of another type, so both read
    // as nothing and the getters below never meet a type they cannot handle.
    VariantPtr value(g_variant_lookup_value(dictionary, key, type));
    if (!value) return std::nullopt;
    // Whatever is not bool, double or uint32_t is read as text, so the last branch needs T to be
    // std::string and `type` to be a string type.
    if constexpr (std::is_same_v<T, bool>)
        return g_variant_get_boolean(value.get()) != FALSE;
    else if constexpr (std::is_same_v<T, double>)
        return g_variant_get_double(value.get());
    else if constexpr (std::is_same_v<T, uint32_t>)
        return g_variant_get_uint32(value.get());
    else
        return std::string(g_variant_get_string(value.get(), nullptr));
}

}  // namespace

// The methods in here do not lock; the caller must already hold `mutex`.
struct KdeBus::Impl {
    std::string address;
    std::mutex mutex;
    GDBusConnection* connection = nullptr;

    ~Impl() {
        if (connection) g_object_unref(connection);
    }

    // Returns a borrowed pointer that stays owned by Impl, or null with the reason in `failure`. A
    // failed attempt is not remembered, so the next call tries again.
    GDBusConnection* Connection(std::string& failure) {
        if (connection && !g_dbus_connection_is_closed(connection)) return connection;
        if (connection) g_object_unref(connection);
        // Cleared before the early returns below; otherwise a failed address lookup would leave a
        // released pointer behind, to be released again later.
        connection = nullptr;
        GError* error = nullptr;
        std::string bus = address;
        if (bus.empty()) {
            gchar* session = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
            if (!session) {
                failure = "no session bus: " + ErrorText(error);
                return nullptr;
            }
            bus = session;
            g_free(session);
        }
        // The message bus flag makes GIO send the Hello that a bus requires before it accepts
        // other messages.
        connection = g_dbus_connection_new_for_address_sync(
            bus.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection) {
            failure = "cannot reach the session bus: " + ErrorText(error);
            return nullptr;
        }
        // A bus that goes away must not end the program.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        return connection;
    }

    // Sends one method call to KWin and waits up to kTimeoutMs for the answer. `parameters` must
    // be a floating variant (fresh from g_variant_new) and is consumed whether or not the call is
    // made. With a replyType, an answer of another type counts as a failure. KWin is not started
    // by the call when it is not running.
    VariantPtr Call(const std::string& path, const char* interface, const char* method,
                    GVariant* parameters, const char* replyType, std::string& failure) {
        GDBusConnection* c = Connection(failure);
        if (!c) {
            // Normally the call below consumes the floating reference. Without a connection
            // nothing does, so it is sunk and dropped here to avoid a leak.
            if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
            return nullptr;
        }
        GError* error = nullptr;
        VariantPtr reply(g_dbus_connection_call_sync(
            c, kKWinService, path.c_str(), interface, method, parameters,
            replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
            kTimeoutMs, nullptr, &error));
        if (!reply) failure = std::string(method) + " on " + path + ": " + ErrorText(error);
        return reply;
    }

    // The "v" in the format boxes `value` and takes over its floating reference. A successful Set
    // answers with an empty tuple, so any non-null reply means success.
    bool SetProperty(const std::string& sysName, const char* property, GVariant* value,
                     std::string& failure) {
        return Call(std::string(kDevicePath) + "/" + sysName, kProperties, "Set",
                    g_variant_new("(ssv)", kDeviceInterface, property, value), nullptr,
                    failure) != nullptr;
    }
};

// Nothing is connected yet: an unreachable bus shows up in the first call, not here.
KdeBus::KdeBus(std::string address) : m_impl(std::make_unique<Impl>()) {
    m_impl->address = std::move(address);
}

KdeBus::~KdeBus() = default;

bool KdeBus::NotifyChange(int type, int category, std::string& failure) {
    std::lock_guard lock(m_impl->mutex);
    GDBusConnection* c = m_impl->Connection(failure);
    if (!c) return false;
    GError* error = nullptr;
    // A null destination broadcasts the signal. Emitting merely queues it, so the flush follows to
    // get it out of the process. If emitting fails the flush is skipped, so `error` is set at most
    // once.
    if (!g_dbus_connection_emit_signal(c, nullptr, "/KGlobalSettings", "org.kde.KGlobalSettings",
                                       "notifyChange", g_variant_new("(ii)", type, category),
                                       &error) ||
        !g_dbus_connection_flush_sync(c, nullptr, &error)) {
        failure = "notifyChange not sent: " + ErrorText(error);
        return false;
    }
    return true;
}

// Nothing means that the device list could not be read; an empty vector means that it was read and
// no device matched. Callers word their messages by that difference. The lock is held for the
// whole scan, which makes one call for the list and one more per device.
std::optional<std::vector<KdeBus::KWinPointer>> KdeBus::KWinPointers(uint16_t vendor,
                                                                     uint16_t product,
                                                                     std::string& failure) {
    std::lock_guard lock(m_impl->mutex);
    VariantPtr names =
        m_impl->Call(kDevicePath, kProperties, "Get",
                     g_variant_new("(ss)", kManagerInterface, "devicesSysNames"), "(v)", failure);
    if (!names) return std::nullopt;
    // The reply "(v)" is unpacked in two steps: the tuple's first child is the box, and its
    // content is the list. Both steps return new references, so each gets its own owner.
    VariantPtr boxed(g_variant_get_child_value(names.get(), 0));
    VariantPtr list(g_variant_get_variant(boxed.get()));
    // The reply type "(v)" says nothing about what is in the box, and the loop below relies on
    // string items.
    if (!g_variant_is_of_type(list.get(), G_VARIANT_TYPE("as"))) {
        failure = "devicesSysNames is not a list of names";
        return std::nullopt;
    }
    std::vector<KWinPointer> pointers;
    const gsize count = g_variant_n_children(list.get());
    for (gsize i = 0; i < count; ++i) {
        VariantPtr item(g_variant_get_child_value(list.get(), i));
        const std::string sysName = g_variant_get_string(item.get(), nullptr);
        // One device that cannot be read does not fail the scan, so its message is kept out of the
        // caller's `failure`.
        std::string ignored;
        VariantPtr all =
            m_impl->Call(std::string(kDevicePath) + "/" + sysName, kProperties, "GetAll",
                         g_variant_new("(s)", kDeviceInterface), "(a{sv})", ignored);
        if (!all) continue;  // gone in between
        VariantPtr dict(g_variant_get_child_value(all.get(), 0));
        GVariant* d = dict.get();
        const auto b = G_VARIANT_TYPE_BOOLEAN;
        // A missing flag counts as false: a device without "pointer" or
        // "supportsPointerAcceleration" is dropped, while one without "touchpad" stays.
        if (!Member<bool>(d, "pointer", b).value_or(false) ||
            Member<bool>(d, "touchpad", b).value_or(false) ||
            !Member<bool>(d, "supportsPointerAcceleration", b).value_or(false))
            continue;
        KWinPointer p;
        p.sysName = sysName;
        p.name = Member<std::string>(d, "name", G_VARIANT_TYPE_STRING).value_or("");
        p.vendor = Member<uint32_t>(d, "vendor", G_VARIANT_TYPE_UINT32).value_or(0);
        p.product = Member<uint32_t>(d, "product", G_VARIANT_TYPE_UINT32).value_or(0);
        // Only 0 and 0 together match everything. With vendor 0x1234 and product 0, a device has
        // to report exactly that pair.
        if ((vendor != 0 || product != 0) && (p.vendor != vendor || p.product != product)) continue;
        p.acceleration =
            Member<double>(d, "pointerAcceleration", G_VARIANT_TYPE_DOUBLE).value_or(0.0);
        // Derived from the flat flag alone, so a device that does not report it counts as
        // adaptive.
        p.adaptive = !Member<bool>(d, "pointerAccelerationProfileFlat", b).value_or(false);
        p.supportsFlat =
            Member<bool>(d, "supportsPointerAccelerationProfileFlat", b).value_or(false);
        p.supportsAdaptive =
            Member<bool>(d, "supportsPointerAccelerationProfileAdaptive", b).value_or(false);
        pointers.push_back(std::move(p));
    }
    return pointers;
}

// The two overloads exist to send the right D-Bus type, double here and boolean below. An int
// argument would be ambiguous and not compile. sysName becomes part of the object path, so it
// should come from KWinPointers.
bool KdeBus::SetKWinProperty(const std::string& sysName, const char* property, double value,
                             std::string& failure) {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->SetProperty(sysName, property, g_variant_new_double(value), failure);
}

bool KdeBus::SetKWinProperty(const std::string& sysName, const char* property, bool value,
                             std::string& failure) {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->SetProperty(sysName, property, g_variant_new_boolean(value), failure);
}

}  // namespace platform
