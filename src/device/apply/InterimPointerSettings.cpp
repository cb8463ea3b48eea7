/*
 * Keeps pointer settings as text in an ini file. Get and Set each load the file afresh under the
 * mutex, so nothing is cached between calls, and KeyName gives both the same key.
 */
#include "device/apply/InterimPointerSettings.h"

#include <cstdio>

#include "config/IniFile.h"
#include "core/Folders.h"
#include "core/Log.h"

namespace {
constexpr const char* kSection = "Pointer";

std::optional<int32_t> ParseInt(const std::string& text) {
    try {
        size_t used = 0;
        const long v = std::stol(text, &used, 10);
        // The whole text must be a number: "12x" stops after 2 of 3 characters and is refused.
        // Empty or out-of-range text makes stol throw, which also gives no value.
        if (used != text.size()) return std::nullopt;
        return int32_t(v);
    } catch (...) {
        return std::nullopt;
    }
}
}  // namespace

InterimPointerSettings::InterimPointerSettings() : m_path(gUserDir + "pointer.ini") {}

// These names are the keys on disk; after renaming one, Get no longer finds values saved before.
const char* InterimPointerSettings::KeyName(PointerSetting setting) {
    switch (setting) {
        case PointerSetting::DoubleClickTime:
            return "DoubleClickTime";
        case PointerSetting::WheelScrollLines:
            return "WheelScrollLines";
        case PointerSetting::Mouse:
            return "Mouse";
        case PointerSetting::Speed:
            return "Speed";
        case PointerSetting::Trails:
            return "Trails";
    }
    return "";
}

std::optional<PointerValue> InterimPointerSettings::Get(PointerSetting setting) {
    std::lock_guard lock(m_mutex);
    const auto text = IniFile::Load(m_path).Find(kSection, KeyName(setting));
    if (!text) return std::nullopt;
    PointerValue v{};
    if (setting != PointerSetting::Mouse) {
        const auto n = ParseInt(*text);
        if (!n) return std::nullopt;
        v[0] = *n;
        return v;
    }
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        const size_t comma = text->find(',', start);
        // Exactly three numbers are accepted: the first two need a comma after them, the third
        // must have none. "6,10,1" is cut at 1 and 4, while "6,10" and "6,10,1,4" give no value.
        if ((comma == std::string::npos) != (i == 2)) return std::nullopt;
        const auto n = ParseInt(
            text->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!n) return std::nullopt;
        v[i] = *n;
        start = comma + 1;
    }
    return v;
}

bool InterimPointerSettings::Set(PointerSetting setting, const PointerValue& value) {
    std::lock_guard lock(m_mutex);
    // Loading first keeps the other settings; the lock spans load and save so that two calls
    // cannot overwrite each other's change.
    IniFile ini = IniFile::Load(m_path);
    char text[48];
    if (setting == PointerSetting::Mouse)
        std::snprintf(text, sizeof text, "%d,%d,%d", value[0], value[1], value[2]);
    else
        std::snprintf(text, sizeof text, "%d", value[0]);
    ini.Set(kSection, KeyName(setting), text);
    if (!ini.Save(m_path)) {
        DebugLog("Save pointer settings failed: %s", m_path.c_str());
        return false;
    }
    return true;
}

void InterimPointerSettings::Announce(PointerSetting setting) {
    DebugLog("Pointer setting changed: %s", KeyName(setting));
}
