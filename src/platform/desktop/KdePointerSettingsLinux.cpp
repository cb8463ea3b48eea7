/*
 * Splits Plasma's pointer settings by where they are kept. Double-click time and wheel lines live
 * in kdeglobals for both kinds of session; speed and precision go to KWin's devices over D-Bus on
 * Wayland, and to kcminputrc plus the devices' libinput properties on X11. Get, Set and Announce
 * take the mutex and pass the work to helpers that rely on it being held. Files and devices are
 * read afresh on each call, so changes made elsewhere are seen.
 */
#include <cstdio>

#include "platform/KConfigFile.h"
#include "platform/KdePointerSettings.h"
#include "platform/PointerSpeedMap.h"
#include "platform/X11PointerSettings.h"

namespace platform {

namespace {

// libinput speeds are kept with three decimals, as Plasma writes them; every pointer speed
// reads back as itself from that.
std::string SpeedText(double libinputSpeed) {
    // Sixteen characters are ample for libinput's range of -1 to 1: the longest text is "-1.000".
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", libinputSpeed);
    return text;
}

// The unused places are zero, so that values of the same setting can be compared as whole arrays.
PointerValue One(int32_t value) {
    return {value, 0, 0};
}

}  // namespace

// The bus and the X11 devices are built from m_options, because the parameter has been moved from
// by then. m_options must therefore be declared before both in the class.
KdePointerSettings::KdePointerSettings(KdeOptions options, PointerLog log)
    : m_options(std::move(options)),
      m_log(std::move(log)),
      m_bus(m_options.busAddress),
      // Plasma's X11 settings hold for every pointer that is not a touchpad.
      m_x11(m_options.display, 0, 0) {}

std::string KdePointerSettings::Name() const {
    return m_options.wayland ? "KDE Plasma (Wayland)" : "KDE Plasma (X11)";
}

// WheelOneScreen is left out to match SetGlobal, which refuses -1.
PointerSupport KdePointerSettings::Support() const {
    return {PointerFeature::DoubleClickTime, PointerFeature::WheelLines, PointerFeature::Precision,
            PointerFeature::Speed};
}

void KdePointerSettings::Log(const std::string& line) const {
    m_log(Name() + " pointer settings: " + line);
}

std::optional<PointerValue> KdePointerSettings::Get(PointerSetting setting) {
    std::lock_guard lock(m_mutex);
    switch (setting) {
        case PointerSetting::DoubleClickTime:
        case PointerSetting::WheelScrollLines:
            return GetGlobal(setting);
        case PointerSetting::Speed:
        case PointerSetting::Mouse:
            return m_options.wayland ? GetWayland(setting) : GetX11(setting);
        case PointerSetting::Trails:
            return std::nullopt;
    }
    return std::nullopt;
}

bool KdePointerSettings::Set(PointerSetting setting, const PointerValue& value) {
    std::lock_guard lock(m_mutex);
    switch (setting) {
        case PointerSetting::DoubleClickTime:
        case PointerSetting::WheelScrollLines:
            return SetGlobal(setting, value[0]);
        case PointerSetting::Speed:
            // Checked before the split by session, so neither path hands LibinputSpeedOf a number
            // outside the range.
            if (!IsPointerSpeed(value[0])) {
                Log("speed " + std::to_string(value[0]) + " is outside 1 to 20");
                return false;
            }
            return m_options.wayland ? SetWayland(setting, value) : SetX11(setting, value);
        // No range check is needed: PrecisionOf turns any triple into on or off.
        case PointerSetting::Mouse:
            return m_options.wayland ? SetWayland(setting, value) : SetX11(setting, value);
        case PointerSetting::Trails:
            return false;
    }
    return false;
}

void KdePointerSettings::Announce(PointerSetting setting) {
    std::lock_guard lock(m_mutex);
    std::string failure;
    // The same signal goes out whatever the setting is. A failure is just logged, since the value
    // has already been written by then.
    if (!m_bus.NotifyChange(KdeBus::kSettingsChanged, KdeBus::kSettingsMouse, failure))
        Log(std::string(PointerSettingName(setting)) + " not announced: " + failure);
}

// --- kdeglobals ----------------------------------------------------------------------------

std::optional<PointerValue> KdePointerSettings::GetGlobal(PointerSetting setting) {
    const bool doubleClick = setting == PointerSetting::DoubleClickTime;
    const char* key = doubleClick ? kDoubleClickKey : kWheelLinesKey;
    const KConfigFile file = KConfigFile::Load(m_options.configHome + kGlobals);
    // A missing key means the user never changed it, so the default is the true answer. A key that
    // is there but holds no number gives nothing instead, which must not be mistaken for the
    // default.
    if (!file.Get(kGlobalsGroup, key))
        return One(doubleClick ? kDefaultDoubleClick : kDefaultWheelLines);
    const auto value = file.GetInt(kGlobalsGroup, key);
    if (!value) return std::nullopt;  // unreadable: Apply writes it again
    return One(*value);
}

bool KdePointerSettings::SetGlobal(PointerSetting setting, int32_t value) {
    const bool doubleClick = setting == PointerSetting::DoubleClickTime;
    // Plasma has no "one screen at a time" (-1), and no program reads 0 lines.
    if (value <= 0) {
        Log(std::string(PointerSettingName(setting)) + " " + std::to_string(value) +
            " has no equivalent");
        return false;
    }
    return WriteKey(kGlobals, kGlobalsGroup, doubleClick ? kDoubleClickKey : kWheelLinesKey,
                    std::to_string(value));
}

bool KdePointerSettings::WriteKey(const char* name, const char* group, const char* key,
                                  const std::string& value) {
    const std::string path = m_options.configHome + name;
    // Loaded again right before the change, so that the other keys are saved with their present
    // values and not with older ones.
    KConfigFile file = KConfigFile::Load(path);
    if (!file.Set(group, key, value)) {
        Log(std::string(key) + " is locked in " + path);
        return false;
    }
    if (!file.Save(path)) {
        Log("cannot write " + path);
        return false;
    }
    return true;
}

// --- X11 session: kcminputrc [Mouse] and the devices' libinput properties --------------------

std::optional<PointerValue> KdePointerSettings::GetX11(PointerSetting setting) {
    const KConfigFile file = KConfigFile::Load(m_options.configHome + kInput);
    if (setting == PointerSetting::Speed) {
        if (const auto speed = file.GetDouble(kMouseGroup, kAccelerationKey))
            return One(PointerSpeedOf(*speed));
    } else if (const auto flat = file.GetBool(kMouseGroup, kFlatKey)) {
        // The key stores the opposite of precision: flat true means precision off.
        return *flat ? kPrecisionOff : kPrecisionOn;
    }
    // Never chosen in Plasma: what the devices use now.
    std::string failure;
    auto live = ReadLibinputSetting(m_x11, setting, failure);
    if (!live) Log(std::string(PointerSettingName(setting)) + " unknown: " + failure);
    return live;
}

bool KdePointerSettings::SetX11(PointerSetting setting, const PointerValue& value) {
    const bool speed = setting == PointerSetting::Speed;
    // Speed is stored as a libinput number, precision as the inverted flat flag: {6, 10, 1} writes
    // "false" and {0, 0, 0} writes "true".
    const std::string text = speed ? SpeedText(LibinputSpeedOf(value[0]))
                                   : std::string(PrecisionOf(value) ? "false" : "true");
    // The file comes first. If it cannot be written the devices are left alone, so the session
    // does not run with a value that was never stored.
    if (!WriteKey(kInput, kMouseGroup, speed ? kAccelerationKey : kFlatKey, text)) return false;
    std::string failure;
    // A failure here does not fail the write: GetX11 looks in the file first and so already
    // reports the new value.
    if (!WriteLibinputSetting(m_x11, setting, value, failure))
        Log(std::string(PointerSettingName(setting)) +
            " kept for the next login, not set now: " + failure);
    return true;
}

// --- Wayland session: KWin's input devices -------------------------------------------------

std::optional<PointerValue> KdePointerSettings::GetWayland(PointerSetting setting) {
    std::string failure;
    const auto pointers = m_bus.KWinPointers(m_options.vendor, m_options.product, failure);
    // Two cases share this exit: a null result is a failed query with its reason in `failure`,
    // while an empty list leaves `failure` without a reason, so the message supplies one.
    if (!pointers || pointers->empty()) {
        Log(std::string(PointerSettingName(setting)) +
            " unknown: " + (pointers ? "KWin has no pointer device of the mouse" : failure));
        return std::nullopt;
    }
    // One mouse can appear as several devices. The first speaks for all of them, as SetWayland
    // writes the same value to each.
    const KdeBus::KWinPointer& first = pointers->front();
    if (setting == PointerSetting::Speed) return One(PointerSpeedOf(first.acceleration));
    return first.adaptive ? kPrecisionOn : kPrecisionOff;
}

bool KdePointerSettings::SetWayland(PointerSetting setting, const PointerValue& value) {
    std::string failure;
    const auto pointers = m_bus.KWinPointers(m_options.vendor, m_options.product, failure);
    if (!pointers || pointers->empty()) {
        Log(std::string(PointerSettingName(setting)) +
            " not written: " + (pointers ? "KWin has no pointer device of the mouse" : failure));
        return false;
    }
    // One device that took the value is enough for success; those that did not are logged one by
    // one.
    bool any = false;
    for (const KdeBus::KWinPointer& p : *pointers) {
        bool ok = false;
        if (setting == PointerSetting::Speed) {
            ok = m_bus.SetKWinProperty(p.sysName, "pointerAcceleration", LibinputSpeedOf(value[0]),
                                       failure);
        } else {
            // Each profile has its own property, and switching means setting the wanted one to
            // true. For {0, 0, 0} that is pointerAccelerationProfileFlat. A device without that
            // profile is not asked at all.
            const bool adaptive = PrecisionOf(value);
            if (adaptive ? !p.supportsAdaptive : !p.supportsFlat)
                failure = "no such profile";
            else
                ok = m_bus.SetKWinProperty(p.sysName,
                                           adaptive ? "pointerAccelerationProfileAdaptive"
                                                    : "pointerAccelerationProfileFlat",
                                           true, failure);
        }
        if (!ok)
            Log(std::string(PointerSettingName(setting)) + " not written to \"" + p.name +
                "\": " + failure);
        // `ok` is computed before this line, so an earlier success does not keep later devices
        // from being written.
        any = any || ok;
    }
    return any;
}

}  // namespace platform
