/*
 * Reads and changes the speed and acceleration profile of libinput pointers through XInput 2
 * device properties. Each public call opens its own X connection, checks for XInput 2, collects
 * the matching devices and closes the connection on return. A read answers from the first device
 * with a usable speed, while a write goes to all matching devices and succeeds when at least one
 * accepts. Protocol errors arrive asynchronously through the process-wide Xlib handler, so a write
 * is judged after a sync by whether its display was marked as failed.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/X11LibinputPointers.h"

namespace platform {

namespace {

// Xlib reports protocol errors through one process-wide handler whose default ends the
// process. Ours notes errors of the connections opened here and hands every other one to the
// handler that was installed before (the toolkit's).
std::mutex gErrorMutex;
// Guarded by gErrorMutex, like the failed set below; a display is listed from its opening until
// its Connection is destroyed.
std::set<Display*> gOurDisplays;
std::set<Display*> gFailedDisplays;
XErrorHandler gPreviousHandler = nullptr;
bool gHandlerInstalled = false;

// The lock ends before the previous handler is called, so foreign code never runs while
// gErrorMutex is held. Returning 0 for our own displays lets the failed request be noticed later
// instead of ending the process.
int OnXError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard lock(gErrorMutex);
        if (gOurDisplays.count(display)) {
            gFailedDisplays.insert(display);
            return 0;
        }
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

// One connection for one call.
class Connection {
public:
    // An empty name becomes null, which makes Xlib take the display from the DISPLAY environment
    // variable. On failure the object still exists with a null display, so callers must test
    // display() before using any other method.
    explicit Connection(const std::string& name)
        : m_display(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
        if (!m_display) return;
        std::lock_guard lock(gErrorMutex);
        // Installed once per process: a second XSetErrorHandler call would return OnXError itself
        // as the previous handler, and forwarding a foreign error would then recurse without end.
        if (!gHandlerInstalled) {
            gPreviousHandler = XSetErrorHandler(OnXError);
            gHandlerInstalled = true;
        }
        gOurDisplays.insert(m_display);
    }
    ~Connection() {
        if (!m_display) return;
        // XCloseDisplay flushes and syncs, so errors can still arrive during it; the display stays
        // registered until it returns so that they are handled here.
        XCloseDisplay(m_display);
        std::lock_guard lock(gErrorMutex);
        gOurDisplays.erase(m_display);
        gFailedDisplays.erase(m_display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return m_display; }
    // True when XInput 2 is there.
    bool HasXInput2() const {
        int opcode = 0, event = 0, error = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &opcode, &event, &error)) return false;
        // The version is passed in as what the client supports, and the server answers with what
        // it will speak; a server without XInput 2 makes the call return something other than
        // Success.
        int major = 2, minor = 0;
        return XIQueryVersion(m_display, &major, &minor) == Success;
    }
    // Waits for the server and tells whether any request since the last check failed.
    bool SyncFailed() {
        // Xlib buffers requests, so without this round trip an error of a change just sent might
        // not have arrived yet. Erasing the mark also resets it, so the next device is judged on
        // its own requests.
        XSync(m_display, False);
        std::lock_guard lock(gErrorMutex);
        return gFailedDisplays.erase(m_display) > 0;
    }
    // Without create, a name the server has never seen yields None, which the readers treat as a
    // property no device has.
    Atom AtomOf(const char* name, bool create = false) const {
        return XInternAtom(m_display, name, create ? False : True);
    }

private:
    Display* m_display;
};

// A copy of a device property that outlives the buffer Xlib returned.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<uint8_t> bytes;  // items of format / 8 bytes each
    size_t count = 0;
};

// Gives nothing for an unknown atom, a failed request or a property the device lacks; callers
// still check format and count before they touch the bytes.
std::optional<Property> ReadProperty(Connection& c, int device, Atom name) {
    if (name == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 64 counts 32-bit units, so at most 256 bytes are fetched. Offset 0 and
    // AnyPropertyType accept the property whatever its type, and False leaves it on the device.
    const Status status = XIGetProperty(c.display(), device, name, 0, 64, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
    // Taken over before the checks so that the early return frees the buffer too; a null pointer
    // is never passed to XFree.
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (status != Success || type == None || !data) return std::nullopt;
    Property p{type, format, {}, count};
    // XInput 2 packs 32-bit items into 4 bytes each, unlike the long items of core window
    // properties: format 32 with count 2 gives 8 bytes.
    p.bytes.assign(data, data + count * size_t(format / 8));
    return p;
}

bool HasProperty(Connection& c, int device, const char* name) {
    const Atom atom = c.AtomOf(name);
    if (atom == None) return false;
    int count = 0;
    Atom* atoms = XIListProperties(c.display(), device, &count);
    std::unique_ptr<Atom, int (*)(void*)> owned(atoms, XFree);
    for (int i = 0; i < count; ++i)
        if (atoms[i] == atom) return true;
    return false;
}

struct Device {
    int id;
    std::string name;
};

// Slave pointers with the libinput speed property that fit the ids (or are no touchpad).
std::vector<Device> MatchingDevices(Connection& c, uint16_t vendor, uint16_t product) {
    std::vector<Device> devices;
    int count = 0;
    XIDeviceInfo* info = XIQueryDevice(c.display(), XIAllDevices, &count);
    std::unique_ptr<XIDeviceInfo, void (*)(XIDeviceInfo*)> owned(info, XIFreeDeviceInfo);
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& d = info[i];
        // Having the speed property is what marks a slave pointer as driven by libinput here;
        // master pointers and keyboards drop out by their use.
        if (d.use != XISlavePointer || !HasProperty(c, d.deviceid, X11LibinputPointers::kSpeed))
            continue;
        // Ids of 0 and 0 mean no particular mouse: any libinput pointer counts unless it has the
        // tapping property, which marks a touchpad.
        if (vendor == 0 && product == 0) {
            if (HasProperty(c, d.deviceid, X11LibinputPointers::kTapping)) continue;
        } else {
            const auto ids = ReadProperty(c, d.deviceid, c.AtomOf(X11LibinputPointers::kProductId));
            if (!ids || ids->format != 32 || ids->count < 2) continue;
            // The property holds vendor and then product as two 32-bit values; the format and
            // count test above guarantees the 8 bytes copied here.
            uint32_t pair[2];
            std::memcpy(pair, ids->bytes.data(), sizeof pair);
            if (pair[0] != vendor || pair[1] != product) continue;
        }
        devices.push_back({d.deviceid, d.name ? d.name : ""});
    }
    return devices;
}

// Ids are printed as four hex digits each, so 0x1234 and 0xab read 1234:00ab.
std::string DeviceText(uint16_t vendor, uint16_t product) {
    if (vendor == 0 && product == 0) return "no libinput pointer device";
    char text[80];
    std::snprintf(text, sizeof text, "no libinput pointer device %04x:%04x", vendor, product);
    return text;
}

// Runs the action on every matching device; true when at least one took it.
bool ForEachDevice(const std::string& display, uint16_t vendor, uint16_t product,
                   std::string& failure,
                   const std::function<bool(Connection&, const Device&)>& action) {
    Connection c(display);
    if (!c.display()) {
        failure = "cannot open the X display";
        return false;
    }
    if (!c.HasXInput2()) {
        failure = "the X server has no XInput 2";
        return false;
    }
    const std::vector<Device> devices = MatchingDevices(c, vendor, product);
    if (devices.empty()) {
        failure = DeviceText(vendor, product);
        return false;
    }
    bool any = false;
    for (const Device& d : devices) {
        // The sync runs for each device in turn, which ties an error to the device whose change
        // caused it. If one of two devices refuses, the result is still true although failure
        // holds a text, so callers must go by the return value.
        const bool ok = action(c, d) && !c.SyncFailed();
        if (!ok) failure = "device \"" + d.name + "\" refused the change";
        any = any || ok;
    }
    return any;
}

}  // namespace

X11LibinputPointers::X11LibinputPointers(std::string display, uint16_t vendor, uint16_t product)
    : m_display(std::move(display)), m_vendor(vendor), m_product(product) {}

std::optional<X11LibinputPointers::State> X11LibinputPointers::Read(std::string& failure) const {
    Connection c(m_display);
    if (!c.display()) {
        failure = "cannot open the X display";
        return std::nullopt;
    }
    if (!c.HasXInput2()) {
        failure = "the X server has no XInput 2";
        return std::nullopt;
    }
    for (const Device& d : MatchingDevices(c, m_vendor, m_product)) {
        const auto speed = ReadProperty(c, d.id, c.AtomOf(kSpeed));
        const auto profile = ReadProperty(c, d.id, c.AtomOf(kProfile));
        // A device whose speed cannot be read as a 32-bit item is passed over and the next match
        // is tried.
        if (!speed || speed->format != 32 || speed->count < 1) continue;
        float value = 0;
        // The 32-bit item carries the bits of a float, so they are copied rather than converted
        // from an integer.
        std::memcpy(&value, speed->bytes.data(), sizeof value);
        State state;
        state.speed = value;
        // [adaptive, flat, ...]: precision is every profile but flat; a device without the
        // profile property has only libinput's default, adaptive.
        if (profile && profile->format == 8 && profile->count >= 2)
            state.adaptive = profile->bytes[1] == 0;
        return state;
    }
    failure = DeviceText(m_vendor, m_product);
    return std::nullopt;
}

bool X11LibinputPointers::WriteSpeed(double speed, std::string& failure) const {
    return ForEachDevice(
        m_display, m_vendor, m_product, failure, [speed](Connection& c, const Device& d) {
            // The FLOAT atom is not predefined in X, so it is created when no client has interned
            // it yet.
            const Atom floatType = c.AtomOf("FLOAT", true);
            const float value = float(speed);
            XIChangeProperty(c.display(), d.id, c.AtomOf(kSpeed), floatType, 32, PropModeReplace,
                             reinterpret_cast<unsigned char*>(const_cast<float*>(&value)), 1);
            // Sending the request cannot tell whether the server accepts it; ForEachDevice finds
            // that out with its sync.
            return true;
        });
}

bool X11LibinputPointers::WriteProfile(bool adaptive, std::string& failure) const {
    return ForEachDevice(m_display, m_vendor, m_product, failure,
                         [adaptive](Connection& c, const Device& d) {
                             const Atom name = c.AtomOf(kProfile);
                             const auto current = ReadProperty(c, d.id, name);
                             // Written back with as many flags as the driver gave (a third one,
                             // custom, on newer drivers).
                             if (!current || current->format != 8 || current->count < 2)
                                 return false;
                             // Exactly one flag is set. With three flags, adaptive writes 1, 0, 0
                             // and flat writes 0, 1, 0.
                             std::vector<uint8_t> flags(current->count, 0);
                             flags[adaptive ? 0 : 1] = 1;
                             XIChangeProperty(c.display(), d.id, name, current->type, 8,
                                              PropModeReplace, flags.data(), int(flags.size()));
                             return true;
                         });
}

}  // namespace platform
