// The X11 backend on a private Xvfb display. Xvfb has XInput 2 but no libinput driver, so the
// tests give its pointer devices the properties the libinput driver would ("Device Product
// ID", "libinput Accel Speed", "libinput Accel Profile Enabled", and "libinput Tapping
// Enabled" for a touchpad); the backend then runs its real XInput calls against them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/PointerSpeedMap.h"
#include "platform/X11PointerSettings.h"
#include "support/DesktopServices.h"

// Last: Xlib's macros (None, Bool, Status) would change the names of everything above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

using namespace platform;

constexpr uint16_t kVendor = 0x258A, kProduct = 0x1007;

// Each test gets a fresh fixture and so a display of its own. The tests prepare and inspect
// devices over m_display, while the backend is given only the display's name and opens its own
// connection, so what it wrote is checked from outside.
class X11Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Ready()) << m_server.Error();
        m_display = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(m_display, nullptr);
        // XInput 2 wants the client to announce its version before other requests; the two numbers
        // go in as the version wanted and come back as the one supported.
        int major = 2, minor = 0;
        ASSERT_EQ(XIQueryVersion(m_display, &major, &minor), Success);
    }
    void TearDown() override {
        // Runs also after SetUp stopped at a failed ASSERT, when no connection may have been
        // opened.
        if (m_display) XCloseDisplay(m_display);
    }

    // The log callback holds this, so the backend must not outlive the fixture.
    X11PointerSettings Backend(uint16_t vendor = kVendor, uint16_t product = kProduct) {
        return X11PointerSettings(X11LibinputPointers(m_server.Name(), vendor, product),
                                  [this](const std::string& l) { m_log.push_back(l); });
    }

    // Returns -1 when no device has the name; with duplicates the last one listed wins.
    int DeviceNamed(const std::string& name) {
        int count = 0, id = -1;
        XIDeviceInfo* info = XIQueryDevice(m_display, XIAllDevices, &count);
        for (int i = 0; i < count; ++i)
            if (name == info[i].name) id = info[i].deviceid;
        XIFreeDeviceInfo(info);
        return id;
    }
    // A new master pointer brings its own slave pointer, "<name> XTEST pointer".
    int AddPointer(const std::string& name) {
        XIAddMasterInfo add{};
        add.type = XIAddMaster;
        add.name = const_cast<char*>(name.c_str());
        add.send_core = True;
        add.enable = True;
        XIChangeHierarchy(m_display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        XSync(m_display, False);
        return DeviceNamed(name + " XTEST pointer");
    }
    // False lets the server create the atom, which is needed here because no driver has registered
    // these names.
    Atom AtomOf(const char* name) { return XInternAtom(m_display, name, False); }

    // What the libinput driver gives a device.
    void MakeLibinput(int device, uint16_t vendor, uint16_t product, float speed,
                      std::vector<uint8_t> profile, bool touchpad = false) {
        // Stops on the -1 of a failed lookup, but leaves only this helper, not the calling test.
        ASSERT_GE(device, 0);
        // The XInput 2 calls take format 32 as packed 32-bit items, unlike XChangeProperty, which
        // wants longs; that is why uint32_t here and the float below fit directly.
        uint32_t ids[2] = {vendor, product};
        XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kProductId), XA_INTEGER, 32,
                         PropModeReplace, reinterpret_cast<unsigned char*>(ids), 2);
        XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kSpeed), AtomOf("FLOAT"),
                         32, PropModeReplace, reinterpret_cast<unsigned char*>(&speed), 1);
        XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kProfile), XA_INTEGER, 8,
                         PropModeReplace, profile.data(), int(profile.size()));
        if (touchpad) {
            uint8_t on = 1;
            XIChangeProperty(m_display, device, AtomOf(X11LibinputPointers::kTapping), XA_INTEGER,
                             8, PropModeReplace, &on, 1);
        }
        // Property writes may wait in this connection's buffer; the sync has the server process
        // them before the backend looks over its own connection.
        XSync(m_display, False);
    }
    std::vector<uint8_t> Property(int device, const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 16 four-byte units, 64 bytes. A missing property comes back with format 0
        // and no items, which ends as an empty vector.
        XIGetProperty(m_display, device, AtomOf(name), 0, 16, False, AnyPropertyType, &type,
                      &format, &count, &after, &data);
        std::vector<uint8_t> bytes;
        // The item count times the item size: one 32-bit speed is 1 × 4 bytes, three profile flags
        // are 3 × 1.
        if (data) bytes.assign(data, data + count * size_t(format / 8));
        XFree(data);
        return bytes;
    }
    float SpeedOf(int device) {
        const auto bytes = Property(device, X11LibinputPointers::kSpeed);
        // Outside the range of -1 to 1, so a missing or wrongly sized property cannot pass for a
        // speed.
        float speed = -9;
        if (bytes.size() == sizeof speed) std::memcpy(&speed, bytes.data(), sizeof speed);
        return speed;
    }
    std::vector<uint8_t> ProfileOf(int device) {
        return Property(device, X11LibinputPointers::kProfile);
    }

    test::PrivateDisplay m_server;
    Display* m_display = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(X11Pointer, SaysWhatX11DoesNotOffer) {
    X11PointerSettings pointer = Backend();
    EXPECT_EQ(pointer.Name(), "X11");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("double-click time and wheel lines have no system-wide setting"),
              std::string::npos)
        << m_log[0];
    EXPECT_EQ(pointer.Support(),
              (PointerSupport{PointerFeature::Speed, PointerFeature::Precision}));
    for (PointerSetting s : {PointerSetting::DoubleClickTime, PointerSetting::WheelScrollLines,
                             PointerSetting::Trails}) {
        EXPECT_FALSE(pointer.Get(s)) << PointerSettingName(s);
        EXPECT_FALSE(pointer.Set(s, {3, 0, 0})) << PointerSettingName(s);
    }
}

TEST_F(X11Pointer, WithoutTheMousesLibinputDeviceNothingIsKnownOrWritten) {
    // Xvfb's own pointers have no libinput properties.
    X11PointerSettings pointer = Backend();
    EXPECT_FALSE(pointer.Get(PointerSetting::Speed));
    // 15 is a valid speed, so the refusal has to come from the missing device.
    EXPECT_FALSE(pointer.Set(PointerSetting::Speed, {15, 0, 0}));
    EXPECT_EQ(m_log.back(),
              "X11 pointer settings: Speed not written: no libinput pointer device 258a:1007");
    // Another mouse's device is not this mouse's.
    MakeLibinput(DeviceNamed("Xvfb mouse"), 0x046D, 0xC077, 0.3f, {1, 0});
    EXPECT_FALSE(pointer.Set(PointerSetting::Speed, {15, 0, 0}));
    EXPECT_FLOAT_EQ(SpeedOf(DeviceNamed("Xvfb mouse")), 0.3f);
}

// Two devices carry the mouse's ids and one carries others. Writes have to reach both of the first
// and leave the third alone, so its 0.3 and {1, 0} are checked after each kind of write.
TEST_F(X11Pointer, ReadsAndWritesEveryDeviceOfTheMouse) {
    const int first = DeviceNamed("Xvfb mouse");
    const int second = AddPointer("second");  // a gaming mouse is several devices
    const int other = AddPointer("other");
    MakeLibinput(first, kVendor, kProduct, 0.0f, {1, 0, 0});  // a driver with "custom"
    MakeLibinput(second, kVendor, kProduct, 0.0f, {1, 0});
    MakeLibinput(other, 0x046D, 0xC077, 0.3f, {1, 0});
    X11PointerSettings pointer = Backend();
    // A property value of 0.0 is speed 10, and a set first profile flag reads as precision on.
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{10, 0, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOn);

    ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {15, 0, 0}));
    EXPECT_FLOAT_EQ(SpeedOf(first), 0.5f);
    EXPECT_FLOAT_EQ(SpeedOf(second), 0.5f);
    EXPECT_FLOAT_EQ(SpeedOf(other), 0.3f);
    // Switching precision off moves the set flag from the first place to the second, {1, 0} to {0,
    // 1}, and must not disturb the speed written before.
    ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, kPrecisionOff));
    EXPECT_EQ(ProfileOf(first), (std::vector<uint8_t>{0, 1, 0}));  // as many flags as read
    EXPECT_EQ(ProfileOf(second), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(ProfileOf(other), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(pointer.Get(PointerSetting::Mouse), kPrecisionOff);
    EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{15, 0, 0}));
    ASSERT_TRUE(pointer.Set(PointerSetting::Mouse, kPrecisionOn));
    EXPECT_EQ(ProfileOf(first), (std::vector<uint8_t>{1, 0, 0}));
    // Set refuses 21 and leaves the old 0.5, although LibinputSpeedOf alone would clamp such a
    // number to 1.0.
    EXPECT_FALSE(pointer.Set(PointerSetting::Speed, {21, 0, 0}));
    EXPECT_FLOAT_EQ(SpeedOf(first), 0.5f);
}

// Checks each step twice: the raw float seen by the test's own connection, then the speed the
// backend reads back. Speed 2, for example, is stored as about -0.8889 and has to return as 2.
TEST_F(X11Pointer, EverySpeedRoundTripsThroughTheFloatProperty) {
    MakeLibinput(DeviceNamed("Xvfb mouse"), kVendor, kProduct, 0.0f, {1, 0});
    X11PointerSettings pointer = Backend();
    for (int32_t s = 1; s <= 20; ++s) {
        ASSERT_TRUE(pointer.Set(PointerSetting::Speed, {s, 0, 0})) << s;
        EXPECT_FLOAT_EQ(SpeedOf(DeviceNamed("Xvfb mouse")), float(LibinputSpeedOf(s))) << s;
        EXPECT_EQ(pointer.Get(PointerSetting::Speed), (PointerValue{s, 0, 0})) << s;
    }
}

TEST_F(X11Pointer, WithoutAMouseEveryPointerButTouchpadsCounts) {
    const int mouse = DeviceNamed("Xvfb mouse");
    const int pad = AddPointer("pad");
    MakeLibinput(mouse, 0x046D, 0xC077, 0.0f, {1, 0});
    MakeLibinput(pad, 0x06CB, 0x0001, 0.2f, {1, 0}, true);
    // Zero for both ids stands for no particular mouse. The pad is left out because of its tapping
    // property and keeps its 0.2.
    const X11LibinputPointers every(m_server.Name(), 0, 0);
    std::string failure;
    // WriteSpeed takes libinput's own scale, so -0.5, which lies between steps 5 and 6, is written
    // as it is.
    ASSERT_TRUE(every.WriteSpeed(-0.5, failure)) << failure;
    EXPECT_FLOAT_EQ(SpeedOf(mouse), -0.5f);
    EXPECT_FLOAT_EQ(SpeedOf(pad), 0.2f);
}

TEST_F(X11Pointer, AnUnreachableDisplayIsAFailureNotACrash) {
    // Building the backend must succeed without a server; the failure shows only when a setting is
    // read or written.
    X11PointerSettings pointer(X11LibinputPointers(":65000", kVendor, kProduct),
                               [this](const std::string& l) { m_log.push_back(l); });
    EXPECT_FALSE(pointer.Get(PointerSetting::Speed));
    EXPECT_FALSE(pointer.Set(PointerSetting::Mouse, kPrecisionOn));
    EXPECT_EQ(m_log.back(), "X11 pointer settings: Mouse not written: cannot open the X display");
}

}  // namespace
