// The KDE Plasma backend without Plasma: a temporary configuration folder for kcminputrc and
// kdeglobals, a private session bus (dbus-daemon) on which the test listens for the settings
// signal and, for Wayland sessions, plays KWin's input devices; for X11 sessions a private Xvfb
// display whose pointers get the libinput driver's properties.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/KdePointerSettings.h"
#include "platform/PointerSpeedMap.h"
#include "support/DesktopServices.h"

// Last: Xlib's macros (None, Bool, Status) would change the names of everything above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using namespace platform;

// Shared by the backend's options and by FakeKWin's default device, so a device left at its
// defaults counts as the mouse being set up.
constexpr uint16_t kVendor = 0x258A, kProduct = 0x1007;

// Opens a connection of its own instead of GLib's shared one, so each side of a test is a separate
// client of the bus. The message bus flag makes GDBus register with the bus, without which it
// would get no name there. Returns null on failure; otherwise the caller owns the reference.
GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// Collects the settings-change signals everybody on the bus receives.
class SettingsSignals {
public:
    explicit SettingsSignals(const std::string& address) : m_context(g_main_context_new()) {
        // GDBus delivers a signal to the context that is the thread's default at the time of
        // subscribing. Pushing m_context first means that OnSignal runs when this class iterates
        // it, and not before.
        g_main_context_push_thread_default(m_context);
        m_connection = Connect(address);
        if (m_connection) {
            // A null sender matches any program on the bus, so the test need not know the
            // backend's connection name.
            m_id = g_dbus_connection_signal_subscribe(
                m_connection, nullptr, "org.kde.KGlobalSettings", "notifyChange",
                "/KGlobalSettings", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &SettingsSignals::OnSignal,
                this, nullptr);
            // A round trip: the bus has the match rule before the test goes on.
            GVariant* id = g_dbus_connection_call_sync(
                m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                nullptr, nullptr);
            if (id) g_variant_unref(id);
        }
        g_main_context_pop_thread_default(m_context);
    }
    // The subscription and the connection go first, then the context is emptied of what is still
    // queued. This happens in the destructor's body, where m_seen still exists should something
    // arrive late.
    ~SettingsSignals() {
        if (m_connection) {
            g_dbus_connection_signal_unsubscribe(m_connection, m_id);
            g_object_unref(m_connection);
        }
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_unref(m_context);
    }
    bool Ready() const { return m_connection != nullptr; }

    // The (type, category) pairs received, after waiting for at least `count` of them (or a
    // moment longer when count is 0, to see that none came).
    std::vector<std::pair<int, int>> Take(size_t count) {
        // With a count, 5 seconds is an upper limit and the wait ends as soon as enough signals
        // are there. With 0 the full 200 ms pass, since silence can only be seen by waiting. When
        // the time runs out, whatever did arrive is returned.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(count == 0 ? 200 : 5000);
        while (std::chrono::steady_clock::now() < end && (count == 0 || m_seen.size() < count)) {
            // FALSE keeps the iteration from blocking. A blocking one would wait for an event that
            // may not come, and the deadline would go unchecked.
            if (!g_main_context_iteration(m_context, FALSE))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Emptying the list means that the next Take counts new signals only.
        return std::exchange(m_seen, {});
    }

private:
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self) {
        // A signal with other parameters is recorded as (-1, -1). It then fails the comparison
        // visibly instead of going missing.
        int type = -1, category = -1;
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ii)")))
            g_variant_get(parameters, "(ii)", &type, &category);
        static_cast<SettingsSignals*>(self)->m_seen.emplace_back(type, category);
    }

    // OnSignal runs inside the iterations of Take and the destructor, on the test's own thread, so
    // m_seen needs no lock.
    GMainContext* m_context;
    GDBusConnection* m_connection = nullptr;
    guint m_id = 0;
    std::vector<std::pair<int, int>> m_seen;
};

// KWin's input devices as KWin offers them over D-Bus: the manager's list and each device's
// properties. Writes behave as KWin's: choosing one profile drops the other.
class FakeKWin {
public:
    // The defaults describe the mouse being set up, at speed 0 with the adaptive profile. Tests
    // fill in just what differs.
    struct Device {
        std::string name;
        uint32_t vendor = kVendor;
        uint32_t product = kProduct;
        bool touchpad = false;
        double acceleration = 0;
        bool flat = false;
    };

    FakeKWin(const std::string& address, std::map<std::string, Device> devices)
        : m_devices(std::move(devices)) {
        m_thread = std::thread([this, address] { Run(address); });
        // Returns once Run has either put the objects and the name on the bus or failed. A backend
        // created after this cannot come too early and find no KWin.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_state != State::Starting; });
    }
    ~FakeKWin() {
        if (m_loop) g_main_loop_quit(m_loop);
        // Run uses the members until it returns, so they must not go before the thread has ended.
        m_thread.join();
    }
    bool Ready() {
        std::lock_guard lock(m_mutex);
        return m_state == State::Running;
    }
    // Returns a copy made under the lock, because the D-Bus thread may change the device at any
    // time. An unknown name throws from at().
    Device DeviceOf(const std::string& sysName) {
        std::lock_guard lock(m_mutex);
        return m_devices.at(sysName);
    }

private:
    enum class State { Starting, Running, Failed };

    // The manager offers a single property, the list of device names. A client appends each name
    // to the manager's object path to find the device.
    static constexpr const char* kManagerXml =
        "<node><interface name='org.kde.KWin.InputDeviceManager'>"
        "<property name='devicesSysNames' type='as' access='read'/>"
        "</interface></node>";
    // GDBus checks requests against this description: a write to a property marked read is
    // answered with an error and does not reach SetProperty. Three properties can be written, the
    // speed and the two profiles.
    static constexpr const char* kDeviceXml =
        "<node><interface name='org.kde.KWin.InputDevice'>"
        "<property name='name' type='s' access='read'/>"
        "<property name='sysName' type='s' access='read'/>"
        "<property name='vendor' type='u' access='read'/>"
        "<property name='product' type='u' access='read'/>"
        "<property name='pointer' type='b' access='read'/>"
        "<property name='touchpad' type='b' access='read'/>"
        "<property name='supportsPointerAcceleration' type='b' access='read'/>"
        "<property name='supportsPointerAccelerationProfileFlat' type='b' access='read'/>"
        "<property name='supportsPointerAccelerationProfileAdaptive' type='b' access='read'/>"
        "<property name='pointerAcceleration' type='d' access='readwrite'/>"
        "<property name='pointerAccelerationProfileFlat' type='b' access='readwrite'/>"
        "<property name='pointerAccelerationProfileAdaptive' type='b' access='readwrite'/>"
        "</interface></node>";

    // The user data of one registered object. All objects share the same two callbacks, and this
    // tells them which path was asked for.
    struct Object {
        FakeKWin* kwin;
        std::string sysName;  // empty: the manager
    };

    // The body of the service thread: connect, register the objects, take KWin's name, report the
    // result, serve until the destructor quits the loop, then take everything down in reverse.
    void Run(const std::string& address) {
        GMainContext* context = g_main_context_new();
        // Must come before the connection and the registrations. Their callbacks are bound to the
        // thread's default context, and this is the one the loop below runs.
        g_main_context_push_thread_default(context);
        GDBusConnection* connection = Connect(address);
        bool ok = connection != nullptr;
        GDBusNodeInfo* manager = g_dbus_node_info_new_for_xml(kManagerXml, nullptr);
        GDBusNodeInfo* device = g_dbus_node_info_new_for_xml(kDeviceXml, nullptr);
        // The first entry, for method calls, is null because neither interface declares a method.
        // Property reads and writes are all that a client can ask for.
        static const GDBusInterfaceVTable vtable = {
            nullptr, &FakeKWin::GetProperty, &FakeKWin::SetProperty, {}};
        // GDBus keeps plain pointers to these. Holding each through a unique_ptr keeps its address
        // when the vector grows, and the vector lives until after the connection is closed.
        std::vector<std::unique_ptr<Object>> objects;
        if (ok) {
            objects.push_back(std::make_unique<Object>(Object{this, ""}));
            ok = g_dbus_connection_register_object(connection, "/org/kde/KWin/InputDevice",
                                                   manager->interfaces[0], &vtable,
                                                   objects.back().get(), nullptr, nullptr) > 0;
            for (const auto& [sysName, d] : m_devices) {
                objects.push_back(std::make_unique<Object>(Object{this, sysName}));
                // Once one registration has failed, the && skips the rest and the whole service
                // reports Failed.
                ok = ok && g_dbus_connection_register_object(
                               connection, ("/org/kde/KWin/InputDevice/" + sysName).c_str(),
                               device->interfaces[0], &vtable, objects.back().get(), nullptr,
                               nullptr) > 0;
            }
            // The name is requested after the objects are registered, so a client that can see
            // org.kde.KWin also finds its devices.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.kde.KWin", 0u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            ok = ok && reply;
            if (reply) g_variant_unref(reply);
        }
        // Created on failure too, since the cleanup below releases it in both cases. It is set
        // before the state changes, so it is in place when the constructor stops waiting.
        m_loop = g_main_loop_new(context, FALSE);
        {
            // Changing the state under the mutex keeps the constructor from missing the
            // notification between its check and its wait.
            std::lock_guard lock(m_mutex);
            m_state = ok ? State::Running : State::Failed;
        }
        m_changed.notify_all();
        if (ok) g_main_loop_run(m_loop);
        if (connection) {
            // Closing the connection makes the bus drop the name org.kde.KWin, so the service is
            // gone for other clients.
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_dbus_node_info_unref(manager);
        g_dbus_node_info_unref(device);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // Runs on the service thread and answers from m_devices under the lock, because the test
    // thread reads the same devices through DeviceOf.
    static GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer user) {
        auto* object = static_cast<Object*>(user);
        FakeKWin& kwin = *object->kwin;
        std::lock_guard lock(kwin.m_mutex);
        const std::string p = property;
        // The property's name needs no check here: the manager's description has just one. The
        // names come out sorted, as the map keeps them.
        if (object->sysName.empty()) {
            GVariantBuilder names;
            g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
            for (const auto& [sysName, d] : kwin.m_devices)
                g_variant_builder_add(&names, "s", sysName.c_str());
            return g_variant_builder_end(&names);
        }
        const Device& d = kwin.m_devices.at(object->sysName);
        if (p == "name") return g_variant_new_string(d.name.c_str());
        if (p == "sysName") return g_variant_new_string(object->sysName.c_str());
        if (p == "vendor") return g_variant_new_uint32(d.vendor);
        if (p == "product") return g_variant_new_uint32(d.product);
        if (p == "pointer") return g_variant_new_boolean(TRUE);
        if (p == "touchpad") return g_variant_new_boolean(d.touchpad);
        if (p == "pointerAcceleration") return g_variant_new_double(d.acceleration);
        if (p == "pointerAccelerationProfileFlat") return g_variant_new_boolean(d.flat);
        // The two profiles are one flag seen from both sides, so they can never be on together or
        // off together.
        if (p == "pointerAccelerationProfileAdaptive") return g_variant_new_boolean(!d.flat);
        return g_variant_new_boolean(TRUE);  // supports...
    }

    // Changes the stored device under the lock. Only devices come here, since the manager has no
    // writable property, so sysName is not empty. No change signal is sent; a client has to read
    // again to see the result.
    static gboolean SetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* property, GVariant* value, GError**, gpointer user) {
        auto* object = static_cast<Object*>(user);
        FakeKWin& kwin = *object->kwin;
        std::lock_guard lock(kwin.m_mutex);
        Device& d = kwin.m_devices.at(object->sysName);
        const std::string p = property;
        if (p == "pointerAcceleration")
            d.acceleration = std::clamp(g_variant_get_double(value), -1.0, 1.0);
        else if (p == "pointerAccelerationProfileFlat")
            d.flat = g_variant_get_boolean(value);
        else if (p == "pointerAccelerationProfileAdaptive")
            d.flat = !g_variant_get_boolean(value);
        // TRUE tells GDBus that the write succeeded, and the caller gets its reply. The new value
        // is stored by then, so a test may look at it as soon as a synchronous write returns.
        return TRUE;
    }

    // Guards m_state and m_devices, which the service thread and the test thread share.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Starting;
    std::map<std::string, Device> m_devices;
    GMainLoop* m_loop = nullptr;
    // Declared last, so the other members it uses are constructed before it and destroyed after
    // it.
    std::thread m_thread;
};

// Runs the backend against a private bus and an empty configuration folder. Without further setup
// there is neither a display nor a KWin, which is itself a case that several tests use; the two
// fixtures derived from this one add the missing side.
class KdePointer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.Ready()) << m_bus.Error(); }

    // An empty address stands for the fixture's own bus. The display name is read at the time of
    // the call, so a test or SetUp that starts a display must store its name first. The log
    // callback holds this, so the backend must not outlive the fixture.
    KdePointerSettings Backend(bool wayland, std::string busAddress = "") {
        KdeOptions o;
        o.configHome = m_config.path();
        o.wayland = wayland;
        o.busAddress = busAddress.empty() ? m_bus.Address() : busAddress;
        o.display = m_displayName;
        o.vendor = kVendor;
        o.product = kProduct;
        return KdePointerSettings(o, [this](const std::string& l) { m_log.push_back(l); });
    }
    std::string File(const char* name) const { return m_config.Read(name); }

    test::TempDir m_config;
    test::PrivateBus m_bus;
    std::string m_displayName = ":65000";  // no display unless a test starts one
    std::vector<std::string> m_log;
};

// --- both sessions: kdeglobals -------------------------------------------------------------

TEST_F(KdePointer, DoubleClickAndWheelLinesAreKdesGlobals) {
    for (bool wayland : {false, true}) {
        SCOPED_TRACE(wayland ? "Wayland" : "X11");
        // Both rounds share one folder, so the file left by the X11 round has to go before the
        // Wayland round can see Plasma's defaults.
        std::remove((m_config.path() + "kdeglobals").c_str());
        KdePointerSettings pointer = Backend(wayland);
        // Never set: Plasma's defaults, which every KDE program then uses.
        EXPECT_EQ(pointer.Get(PointerSetting::DoubleClickTime), (PointerValue{400, 0, 0}));
        EXPECT_EQ(pointer.Get(PointerSetting::WheelScrollLines), (PointerValue{3, 0, 0}));
        // Written after the backend was created: it must work on the file as it is now, not on a
        // copy read at the start, or it would lose these entries.
        m_config.Write("kdeglobals", "[General]\nfont=Noto Sans\n\n[KDE]\nSingleClick=false\n");
        ASSERT_TRUE(pointer.Set(PointerSetting::DoubleClickTime, {550, 0, 0}));
        ASSERT_TRUE(pointer.Set(PointerSetting::WheelScrollLines, {7, 0, 0}));
        // The new entries go to the end of the existing [KDE] group, and what was there before
        // stays unchanged.
        EXPECT_EQ(File("kdeglobals"),
                  "[General]\nfont=Noto Sans\n\n[KDE]\nSingleClick=false\n"
                  "DoubleClickInterval=550\nWheelScrollLines=7\n");
        EXPECT_EQ(pointer.Get(PointerSetting::DoubleClickTime), (PointerValue{550, 0, 0}));
        EXPECT_EQ(pointer.Get(PointerSetting::WheelScrollLines), (PointerValue{7, 0, 0}));
        // A value no program can read counts as unknown, so Apply writes it again.
        m_config.Write("kdeglobals", "[KDE]\nWheelScrollLines=many\n");
        EXPECT_FALSE(pointer.Get(PointerSetting::WheelScrollLines));
    }
}

TEST_F(KdePointer, EveryWriteIsAnnouncedToTheSession) {
    SettingsSignals signals(m_bus.Address());
    ASSERT_TRUE(signals.Ready());
    KdePointerSettings pointer = Backend(false);
    ASSERT_TRUE(pointer.Set(PointerSetting::WheelScrollLines, {5, 0, 0}));
    // Take(0) waits its full time here, so a signal that is merely late would still be caught.
    EXPECT_TRUE(signals.Take(0).empty());  // writing alone tells nobody
    pointer.Announce(PointerSetting::WheelScrollLines);
    // Settings changed (3), mouse category (0).
    EXPECT_EQ(signals.Take(1), (std::vector<std::pair<int, int>>{{3, 0}}));
    // Speed is announced with the same pair as the wheel lines. The expected list has one entry
    // because the Take before has emptied it.
    pointer.Announce(PointerSetting::Speed);
    EXPECT_EQ(signals.Take(1), (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(KdePointer, WithoutASessionBusTheFilesAreStillWritten) {
    // No socket exists at this path, so connecting fails. The files do not depend on the bus: Set
    // still succeeds, and only the announcement is reported as not done.
    KdePointerSettings pointer = Backend(false, "unix:path=/nonexistent/bus");
    ASSERT_TRUE(pointer.Set(PointerSetting::DoubleClickTime, {480, 0, 0}));
    pointer.Announce(PointerSetting::DoubleClickTime);
    EXPECT_NE(File("kdeglobals").find("DoubleClickInterval=480"), std::string::npos);
    // back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back().rfind("KDE Plasma (X11) pointer settings: DoubleClickTime not "
                                 "announced: cannot reach the session bus",
                                 0),
              0u)
        << m_log.back();
}

TEST_F(KdePointer, SettingsPlasmaDoesNotOfferAreReportedAndNeverWritten) {
    for (bool wayland : {false, true}) {
        KdePointerSettings pointer = Backend(wayland);
        const PointerSupport support = pointer.Support();
        // Neither a display nor KWin is running here, so Support must answer for the kind of
        // session and not for what can be reached at the moment.
        for (PointerFeature f : {PointerFeature::DoubleClickTime, PointerFeature::WheelLines,
                                 PointerFeature::Precision, PointerFeature::Speed})
            EXPECT_TRUE(support.Has(f)) << PointerFeatureName(f);
        EXPECT_FALSE(support.Has(PointerFeature::WheelOneScreen));
        EXPECT_FALSE(support.Has(PointerFeature::Trails));
        EXPECT_FALSE(pointer.Get(PointerSetting::Trails));
        EXPECT_FALSE(pointer.Set(PointerSetting::Trails, {5, 0, 0}));
        // These two settings are offered, but -1 lines and a double-click time of 0 are not values
        // they can take. They are refused before anything is written.
        EXPECT_FALSE(pointer.Set(PointerSetting::WheelScrollLines, {-1, 0, 0}));
        EXPECT_FALSE(pointer.Set(PointerSetting::DoubleClickTime, {0, 0, 0}));
    }
    // After both rounds neither file has any content, so a refusal leaves nothing behind, not even
    // an empty group.
    EXPECT_EQ(File("kdeglobals"), "");
    EXPECT_EQ(File("kcminputrc"), "");
}

TEST_F(KdePointer, LockedEntriesAreNotChanged) {
    // The lock is on the group, so it covers the entry below although that line has no marker of
    // its own.
    const std::string locked = "[KDE][$i]\nWheelScrollLines=3\n";
    m_config.Write("kdeglobals", locked);
    KdePointerSettings pointer = Backend(false);
    EXPECT_FALSE(pointer.Set(PointerSetting::WheelScrollLines, {9, 0, 0}));
    EXPECT_EQ(File("kdeglobals"), locked);
    EXPECT_EQ(m_log.back(), "KDE Plasma (X11) pointer settings: WheelScrollLines is locked in " +
                                m_config.path() + "kdeglobals");
}

// --- X11 session: kcminputrc [Mouse] and the devices' libinput properties ------------------

class KdeX11Pointer : public KdePointer {
protected:
    // Prepares two pointers with opposite settings, so that a mix-up of the two shows in the
    // values. The base class comes first, and m_displayName is set before a test calls Backend,
    // which copies it.
    void SetUp() override {
        KdePointer::SetUp();
        ASSERT_TRUE(m_server.Ready()) << m_server.Error();
        m_displayName = m_server.Name();
        m_display = XOpenDisplay(m_displayName.c_str());
        ASSERT_NE(m_display, nullptr);
        m_mouse = DeviceNamed("Xvfb mouse");
        // A touchpad as a second pointer: Plasma leaves touchpads to their own settings.
        XIAddMasterInfo add{};
        add.type = XIAddMaster;
        // The XInput structure takes a char* for the name, hence the cast on a literal.
        add.name = const_cast<char*>("pad");
        add.send_core = True;
        add.enable = True;
        XIChangeHierarchy(m_display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        XSync(m_display, False);
        // For a new master the X server creates test devices that carry its name, and this is the
        // pointer among them.
        m_pad = DeviceNamed("pad XTEST pointer");
        // The mouse gets speed 0.5 with the flat profile, the pad 0.2 with the adaptive one. In
        // the profile bytes adaptive comes first and flat second.
        MakeLibinput(m_mouse, 0.5f, {0, 1}, false);
        MakeLibinput(m_pad, 0.2f, {1, 0}, true);
    }
    void TearDown() override {
        // googletest calls TearDown even when an ASSERT in SetUp failed, so the display may not
        // have been opened. It is closed here, while the server still runs.
        if (m_display) XCloseDisplay(m_display);
    }
    // Returns -1 when no device has the name; with several the last one wins.
    int DeviceNamed(const std::string& name) {
        int count = 0, id = -1;
        XIDeviceInfo* info = XIQueryDevice(m_display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i)
            if (name == info[i].name) id = info[i].deviceid;
        XIFreeDeviceInfo(info);
        return id;
    }
    Atom AtomOf(const char* name) { return XInternAtom(m_display, name, False); }
    void MakeLibinput(int device, float speed, std::vector<uint8_t> profile, bool touchpad) {
        XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kSpeed), AtomOf("FLOAT"),
                         32, PropModeReplace, reinterpret_cast<unsigned char*>(&speed), 1);
        XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kProfile), XA_INTEGER, 8,
                         PropModeReplace, profile.data(), int(profile.size()));
        // The tapping property is what marks a device as a touchpad here. A mouse does not get it
        // at all, not even with the value 0.
        uint8_t on = 1;
        if (touchpad)
            XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kTapping), XA_INTEGER,
                             8, PropModeReplace, &on, 1);
        XSync(m_display, False);
    }
    // Returns the raw bytes of a property, or none when the device does not have it.
    std::vector<uint8_t> Property(int device, const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts units of 4 bytes, so 16 asks for up to 64 bytes, far more than the
        // properties read here hold.
        XIGetProperty(m_display, device, AtomOf(name), 0, 16, False, AnyPropertyType, &type,
                      &format, &count, &after, &data);
        std::vector<uint8_t> bytes;
        if (data) bytes.assign(data, data + count * size_t(format / 8));
        XFree(data);
        return bytes;
    }
    float SpeedOf(int device) {
        const auto bytes = Property(device, X11LibinputPointers::kSpeed);
        // -9 lies outside the range of -1 to 1, so a missing property, or one of another size,
        // cannot pass for a speed. A good one has 1 item of 32 bits, which makes the 4 bytes of a
        // float.
        float speed = -9;
        if (bytes.size() == sizeof speed) std::memcpy(&speed, bytes.data(), sizeof speed);
        return speed;
    }

    test::PrivateDisplay m_server;
    Display* m_display = nullptr;
    int m_mouse = -1, m_pad = -1;
};

TEST_F(KdeX11Pointer, NeverChosenInPlasmaTheDevicesTell) {
    KdePointerSettings pointer = Backend(false);
    EXPECT_EQ(pointer.Name(), "KDE Plasma (X11)");
    // There is no kcminputrc yet, so the answer comes from the mouse: 0.5 is 10 + 0.5 * 10 = 15,
    // and the bytes {0, 1} mean flat. The pad's values would give 12 and adaptive.
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{15, 0, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOff);
    // What the user chose in Plasma wins over what the devices use now.
    m_config.Write("kcminputrc",
                   "[Mouse]\nXLbInptPointerAcceleration=-0.556\n"
                   "XLbInptAccelProfileFlat=false\n");
    // Below 10 a step is a ninth: (5 - 10) / 9 = -0.5556, written as -0.556. Reading has to round
    // back to 5 although the file has three decimals only.
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{5, 0, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOn);
}

TEST_F(KdeX11Pointer, WritesPlasmasMouseSettingsAndSetsThePointersAtOnce) {
    m_config.Write("kcminputrc", "[Keyboard]\nNumLock=0\n\n[Mouse]\ncursorTheme=breeze\n");
    KdePointerSettings pointer = Backend(false);
    ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {12, 0, 0}));
    ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, kPrecisionOn));
    // 12 gives (12 - 10) / 10 = 0.200. Both entries are added to the existing [Mouse] group, after
    // the cursor theme, which stays.
    EXPECT_EQ(File("kcminputrc"),
              "[Keyboard]\nNumLock=0\n\n[Mouse]\ncursorTheme=breeze\n"
              "XLbInptPointerAcceleration=0.200\nXLbInptAccelProfileFlat=false\n");
    EXPECT_FLOAT_EQ(SpeedOf(m_mouse), 0.2f);
    EXPECT_EQ(Property(m_mouse, X11LibinputPointers::kProfile), (std::vector<uint8_t>{1, 0}));
    // The pad had 0.2 from the start, and speed 12 also gives 0.2, so this line alone proves
    // little.
    EXPECT_FLOAT_EQ(SpeedOf(m_pad), 0.2f);  // as it was: untouched
    // Speed 2 gives (2 - 10) / 9 = -0.889, which differs from the pad's 0.2. If the backend wrote
    // to touchpads, the next check would show it.
    ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {2, 0, 0}));
    EXPECT_FLOAT_EQ(SpeedOf(m_pad), 0.2f);
    EXPECT_NE(File("kcminputrc").find("XLbInptPointerAcceleration=-0.889"), std::string::npos);
}

TEST_F(KdeX11Pointer, EverySpeedRoundTripsThroughPlasmasFile) {
    KdePointerSettings pointer = Backend(false);
    // Neighbouring steps are at least 0.1 apart, so the three decimals in the file are enough to
    // tell all 20 of them apart.
    for (int32_t s = 1; s <= 20; ++s) {
        ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {s, 0, 0})) << s;
        EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{s, 0, 0})) << s;
    }
    for (const PointerValue& triple : {kPrecisionOff, kPrecisionOn}) {
        ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, triple));
        EXPECT_EQ(pointer.Get(PointerSetting::Mouse), triple);
    }
}

TEST_F(KdePointer, WithoutADisplayTheX11SettingIsKeptForTheNextLogin) {
    KdePointerSettings pointer = Backend(false);  // no display at all
    // Neither the file nor a device can tell the speed, so it is unknown; a default is not made
    // up.
    EXPECT_FALSE(pointer.Get(PointerSetting::Speed));
    // Succeeds because the file could be written. That the devices were not reached is reported in
    // the log, not as a failure.
    ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {20, 0, 0}));
    EXPECT_EQ(File("kcminputrc"), "[Mouse]\nXLbInptPointerAcceleration=1.000\n");
    EXPECT_EQ(m_log.back(),
              "KDE Plasma (X11) pointer settings: Speed kept for the next login, "
              "not set now: cannot open the X display");
    // The same question as at the start now has an answer, because the file has the entry.
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{20, 0, 0}));
}

// --- Wayland session: KWin's input devices -------------------------------------------------

class KdeWaylandPointer : public KdePointer {
protected:
    // One mouse appears as two devices with the same ids, and both have to be set. The other two
    // must be left alone: event7 for its different ids, event8 because it is a touchpad, although
    // its ids are those of the mouse.
    static std::map<std::string, FakeKWin::Device> Devices() {
        FakeKWin::Device mouse{"Vorlyn Gaming Mouse"};
        FakeKWin::Device second{"Vorlyn Gaming Mouse Consumer Control"};
        FakeKWin::Device other{"Other Mouse", 0x046D, 0xC077};
        other.acceleration = 0.3;
        FakeKWin::Device pad{"Touchpad", kVendor, kProduct, true};
        return {{"event5", mouse}, {"event6", second}, {"event7", other}, {"event8", pad}};
    }
};

TEST_F(KdeWaylandPointer, ReadsAndWritesTheMousesDevicesInKWin) {
    FakeKWin kwin(m_bus.Address(), Devices());
    ASSERT_TRUE(kwin.Ready());
    KdePointerSettings pointer = Backend(true);
    EXPECT_EQ(pointer.Name(), "KDE Plasma (Wayland)");
    // Both devices of the mouse start at 0, which is 10. Taking event7's 0.3 by mistake would give
    // 13.
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{10, 0, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOn);

    ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {15, 0, 0}));
    ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, kPrecisionOff));
    // Writing to the first match alone would pass the reads further down, so both devices are
    // checked directly in the service.
    for (const char* mine : {"event5", "event6"}) {
        EXPECT_DOUBLE_EQ(kwin.DeviceOf(mine).acceleration, 0.5) << mine;
        EXPECT_TRUE(kwin.DeviceOf(mine).flat) << mine;
    }
    EXPECT_DOUBLE_EQ(kwin.DeviceOf("event7").acceleration, 0.3);  // another mouse
    EXPECT_FALSE(kwin.DeviceOf("event7").flat);
    EXPECT_DOUBLE_EQ(kwin.DeviceOf("event8").acceleration, 0.0);  // the touchpad
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{15, 0, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOff);
    // Flat was on until now, so this shows that turning precision on really changes the profile
    // back.
    ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, kPrecisionOn));
    EXPECT_FALSE(kwin.DeviceOf("event5").flat);
    // Unlike the X11 session, which writes this file, the Wayland session must leave it alone even
    // after successful writes.
    EXPECT_EQ(File("kcminputrc"), "");  // KWin keeps its own settings
}

TEST_F(KdeWaylandPointer, EverySpeedRoundTripsThroughKWin) {
    FakeKWin kwin(m_bus.Address(), Devices());
    ASSERT_TRUE(kwin.Ready());
    KdePointerSettings pointer = Backend(true);
    // The values pass through KWin as doubles, without the three decimals of Plasma's file, and
    // must come back as the same 20 steps.
    for (int32_t s = 1; s <= 20; ++s) {
        ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {s, 0, 0})) << s;
        EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{s, 0, 0})) << s;
    }
}

TEST_F(KdeWaylandPointer, WithoutKWinOrTheMouseNothingIsKnownOrWritten) {
    {
        KdePointerSettings pointer = Backend(true);
        EXPECT_FALSE(pointer.Get(PointerSetting::Speed));
        EXPECT_FALSE(pointer.Set(PointerSetting::Speed, {12, 0, 0}));
        // Nobody owns KWin's name on the bus yet, so the first call, which asks the manager for
        // its device list, already fails and the log names that call. What follows the prefix is
        // not compared.
        EXPECT_EQ(m_log.back().rfind("KDE Plasma (Wayland) pointer settings: Speed not written: "
                                     "Get on /org/kde/KWin/InputDevice",
                                     0),
                  0u)
            << m_log.back();
    }
    auto devices = Devices();
    // What remains is another mouse and a touchpad with the right ids. Neither may stand in for
    // the missing mouse.
    devices.erase("event5");
    devices.erase("event6");
    FakeKWin kwin(m_bus.Address(), devices);
    ASSERT_TRUE(kwin.Ready());
    KdePointerSettings pointer = Backend(true);
    // KWin answers this time, so the log gives a different reason than above: there is no device
    // to write to.
    EXPECT_FALSE(pointer.Set(PointerSetting::Mouse, kPrecisionOff));
    EXPECT_EQ(m_log.back(),
              "KDE Plasma (Wayland) pointer settings: Mouse not written: KWin has "
              "no pointer device of the mouse");
    // The other mouse still has its adaptive profile, so a refused write did not fall back to it.
    EXPECT_FALSE(kwin.DeviceOf("event7").flat);
}

}  // namespace
