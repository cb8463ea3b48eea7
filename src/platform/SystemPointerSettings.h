#pragma once
// The system's pointer settings that a mouse mode carries (double-click time, wheel scroll
// lines, enhanced pointer precision, pointer speed, pointer trails). Apply reads each one and
// writes it only when the system reports another value or cannot report it; every write is
// followed by an announcement so running programs pick the change up. A setting the desktop
// does not offer is skipped, never imitated: `Support` tells which ones it offers.
//
// The backends of this platform (one per desktop) are made by CreateSystemPointerSettings
// (platform/PointerBackends.h); docs/pointer-settings.md has the support matrix.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

enum class PointerSetting {
    DoubleClickTime,   // ms
    WheelScrollLines,  // -1: one screen at a time
    Mouse,             // acceleration triple: first threshold, second threshold, acceleration
    Speed,             // 1 to 20
    Trails,            // 0 off
};
constexpr std::array<PointerSetting, 5> kPointerSettings = {
    PointerSetting::DoubleClickTime, PointerSetting::WheelScrollLines, PointerSetting::Mouse,
    PointerSetting::Speed, PointerSetting::Trails};

// One value, or the three of PointerSetting::Mouse.
using PointerValue = std::array<int32_t, 3>;

// The Mouse triple of enhanced precision on and off. A triple means precision when its first
// threshold and its acceleration are both non-zero.
constexpr PointerValue kPrecisionOn{6, 10, 1};
constexpr PointerValue kPrecisionOff{0, 0, 0};
constexpr bool PrecisionOf(const PointerValue& triple) {
    return triple[0] != 0 && triple[2] != 0;
}

// What a desktop can hold. Finer than PointerSetting: wheel lines and "one screen at a time"
// are two values of one setting that desktops offer separately, and of the Mouse triple only
// the precision switch exists outside Windows.
enum class PointerFeature {
    DoubleClickTime,
    WheelLines,
    WheelOneScreen,
    Precision,
    Speed,
    Trails,
};
constexpr std::array<PointerFeature, 6> kPointerFeatures = {
    PointerFeature::DoubleClickTime, PointerFeature::WheelLines, PointerFeature::WheelOneScreen,
    PointerFeature::Precision,       PointerFeature::Speed,      PointerFeature::Trails};

// A set of features.
class PointerSupport {
public:
    constexpr PointerSupport() = default;
    constexpr PointerSupport(std::initializer_list<PointerFeature> features) {
        for (PointerFeature f : features) m_bits |= Bit(f);
    }
    static constexpr PointerSupport All() {
        PointerSupport all;
        for (PointerFeature f : kPointerFeatures) all.m_bits |= Bit(f);
        return all;
    }
    constexpr bool Has(PointerFeature f) const { return (m_bits & Bit(f)) != 0; }
    constexpr bool operator==(const PointerSupport&) const = default;

private:
    static constexpr uint32_t Bit(PointerFeature f) { return 1u << unsigned(f); }
    uint32_t m_bits = 0;
};

// The feature that writing the value needs (WheelScrollLines -1 needs WheelOneScreen).
PointerFeature FeatureOf(PointerSetting setting, const PointerValue& value);
// Names for the log and vorlynctl ("Speed", "WheelOneScreen").
const char* PointerSettingName(PointerSetting setting);
const char* PointerFeatureName(PointerFeature feature);

class SystemPointerSettings {
public:
    virtual ~SystemPointerSettings() = default;
    // Whose settings these are ("GNOME", "KDE Plasma (Wayland)", ...), for the log and vorlynctl.
    virtual std::string Name() const = 0;
    // What the desktop offers; fixed for the object's life and answered without any I/O, so the
    // user-interface thread may ask.
    virtual PointerSupport Support() const = 0;
    // The current value; nothing when the system cannot tell (or has no such setting).
    virtual std::optional<PointerValue> Get(PointerSetting setting) = 0;
    // Writes the value for the user (persistent where the desktop keeps it); false when the
    // system refused it or has no such setting.
    virtual bool Set(PointerSetting setting, const PointerValue& value) = 0;
    // Tells running programs that the setting changed.
    virtual void Announce(PointerSetting setting) = 0;
};
