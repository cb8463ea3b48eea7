#pragma once
// The system's pointer settings that a mouse mode carries (double-click time, wheel scroll
// lines, enhanced pointer precision, pointer speed, pointer trails). Apply reads each one and
// writes it only when the system reports another value or cannot report it; every write is
// followed by an announcement so running programs pick the change up.
#include <array>
#include <cstdint>
#include <optional>

enum class PointerSetting {
    DoubleClickTime,   // ms
    WheelScrollLines,  // -1: one screen at a time
    Mouse,             // acceleration triple: first threshold, second threshold, acceleration
    Speed,             // 1 to 20
    Trails,            // 0 off
};

// One value, or the three of PointerSetting::Mouse.
using PointerValue = std::array<int32_t, 3>;

class SystemPointerSettings {
public:
    virtual ~SystemPointerSettings() = default;
    // The current value; nothing when the system cannot tell.
    virtual std::optional<PointerValue> Get(PointerSetting setting) = 0;
    // Writes the value for the user (persistent); false when the system refused it.
    virtual bool Set(PointerSetting setting, const PointerValue& value) = 0;
    // Tells running programs that the setting changed.
    virtual void Announce(PointerSetting setting) = 0;
};
