/*
 * Builds KEY=VALUE strings from the [MS] section in a fixed order: vid, pid, psd, sensor. A
 * missing file, a malformed access code or an unknown sensor ends the whole conversion with an
 * error, while a VID or PID outside 1 to 0xFFFF is just left out of the result.
 */
#include "device/sim/SimCfgIdentity.h"

#include <cstdio>

#include "config/IniFile.h"
#include "config/SensorCfg.h"
#include "config/ValueReaders.h"

namespace {

// `digits` is a minimum width, filled with leading zeros: Hex(0x42, 4) gives "0042".
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

std::optional<std::vector<std::string>> SimMouseSettingsFromCfg(const IniFile& cfg,
                                                                std::string& error) {
    if (!cfg.Exists()) {
        error = "no such file";
        return std::nullopt;
    }
    std::vector<std::string> settings;
    const int32_t vid = cfg.GetInt("MS", "VID", 0);
    const int32_t pid = cfg.GetInt("MS", "PID", 0);
    if (vid > 0 && vid <= 0xFFFF) settings.push_back("vid=" + Hex(unsigned(vid), 4));
    if (pid > 0 && pid <= 0xFFFF) settings.push_back("pid=" + Hex(unsigned(pid), 4));
    // The access code: four hexadecimal bytes, as the program reads it.
    const std::string psd = cfg.GetString("MS", "PSD", "");
    if (!psd.empty()) {
        const auto bytes = SplitNumbers(psd, 16, 5);
        if (bytes.size() != 4) {
            error = "[MS] PSD is not four hexadecimal bytes: " + psd;
            return std::nullopt;
        }
        std::string code;
        // The mask holds each number to two digits (0x1FF becomes FF), so the joined code has
        // exactly eight.
        for (const int32_t b : bytes) code += Hex(unsigned(b & 0xFF), 2);
        settings.push_back("psd=" + code);
    }
    // Zero, also the default for an absent key, adds no sensor setting.
    const auto sensor = uint32_t(cfg.GetInt("MS", "Sensor", 0));
    if (sensor != 0) {
        const auto number = SensorNumberOf(sensor);
        if (!number) {
            error = "[MS] Sensor " + Hex(sensor, 4) + " is not a sensor a mouse can report";
            return std::nullopt;
        }
        settings.push_back("sensor=" + std::to_string(*number));
    }
    return settings;
}
