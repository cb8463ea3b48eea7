#pragma once
// Sensor records read from the "SENSOR_%d" sections, and the built-in resolution table.
//
// The built-in table (SensorResolutions) lists, for each of the fifteen sensors the mouse family
// is built with, the selectable resolutions and the device's code for each of them. It is built
// once at start-up (BuildSensorResolutions) and the sensor sections of cfg.ini may then replace a
// sensor's list in place (DPIRANGE, DPISET, DPIHW, DPILK).
//
// The nine SensorCfg records hold what cfg.ini says about each sensor the product may carry:
// default DPI levels and colours, polling rates, the number of modes and buttons, the default
// button assignments and the button marks on the mouse picture.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/Geometry.h"
#include "profile/KeyInfo.h"

constexpr size_t kMaxResolutions = 350;
constexpr size_t kSensorTypes = 15;
constexpr size_t kSensorRecords = 9;
constexpr size_t kMaxDpiLevels = 10;
constexpr size_t kMaxModes = 3;
constexpr size_t kMaxKeysPerMode = 21;

// One mode's button assignments, and the three modes' of a mouse.
using ModeKeys = std::array<KeyInfo, kMaxKeysPerMode>;
using ModeKeyTable = std::array<ModeKeys, kMaxModes>;

struct SensorResolution {
    uint32_t nSensorId = 0;
    uint32_t nCount = 0;                                // valid entries, at most 350
    std::array<uint32_t, kMaxResolutions> aDpi{};       // ascending, 0 after the last
    std::array<uint16_t, kMaxResolutions> aHwCode{};    // device code of each resolution
    std::array<uint16_t, kMaxResolutions> aLockCode{};  // code used by the DPI-lock function

    std::span<const uint32_t> List() const { return {aDpi.data(), nCount}; }
};

// The built-in resolution table (outside gVar: the settings read does not clear it).
extern std::array<SensorResolution, kSensorTypes> SensorResolutions;

// Level colours before DC is read: red, blue, green, cyan, magenta, white, then black.
constexpr std::array<Colour, kMaxDpiLevels> kDefaultLevelColours{MakeColour(255, 0, 0),
                                                                 MakeColour(0, 0, 255),
                                                                 MakeColour(0, 255, 0),
                                                                 MakeColour(0, 255, 255),
                                                                 MakeColour(255, 0, 255),
                                                                 MakeColour(255, 255, 255),
                                                                 0,
                                                                 0,
                                                                 0,
                                                                 0};

struct SensorCfg {
    uint32_t nSensorId = 0;  // Sensor; 0 marks an empty record
    int32_t nDM = 6;         // number of default DPI levels (1 to 10)
    int32_t nDefLevel = -1;  // DEFLEVEL: 0-based default level, negative for none
    std::array<int32_t, kMaxDpiLevels> aDPI{};
    std::array<Colour, kMaxDpiLevels> aDC = kDefaultLevelColours;
    int32_t nDPIH = 14;
    int32_t nMDNUM = 3;      // on-board modes, 1 to 3 (the file holds 3, 6 or 9)
    int32_t nKM = 7;         // buttons per mode, 1 to 21 (the file holds twice the value)
    ModeKeyTable aDefKey{};  // default assignments "K%d_%d"
    int32_t nKEYY = 10;      // top of the first row of the button list
    int32_t nKEYH = 6;       // extra gap between button list rows
    int32_t nMOUSEX = 360;   // mouse picture on the button page
    int32_t nMOUSEY = 50;
    std::array<int32_t, kMaxModes> aDR{1280, 1280, 1280};  // DR, DR_2, DR_3
    std::array<int32_t, 4> aRate{293, 592, 1280, 4096};    // RATE1 to RATE4
    int32_t nKeyMask = 0;                       // bit per button row: greyed out and disabled
    std::array<Rect, kMaxKeysPerMode> aMark{};  // "Mark%d"
};

struct SensorTable {
    uint32_t nSensor = 0;  // sensor id of the current sensor
    int32_t iCur = -1;     // index of the current sensor's record in cfg, -1 for none
    std::array<SensorCfg, kSensorRecords> cfg{};

    // The record of the current sensor (pSensorCfg), or null.
    const SensorCfg* Current() const { return iCur >= 0 ? &cfg[size_t(iCur)] : nullptr; }
    SensorCfg* Current() { return iCur >= 0 ? &cfg[size_t(iCur)] : nullptr; }
};

class IniFile;

// Fills SensorResolutions from the fixed data (start-up, before the settings are read).
void BuildSensorResolutions();

// Reads "SENSOR_1" to "SENSOR_9" into gVar.sensor.cfg (called by the mouse description read).
void ReadSensorSections(const IniFile& cfg);
// Reads one section into rec; messages name the section.
void ReadSensorSection(const IniFile& cfg, const std::string& section, SensorCfg& rec);

// Makes the id the current sensor and selects the first record with that id ("pSensorCfg").
void set_cur_sensor(uint32_t sensorId);
// The current sensor's record (pSensorCfg), or null.
const SensorCfg* CurrentSensorCfg();
// The first record with the id, or null; changes nothing.
const SensorCfg* FindSensorCfg(uint32_t sensorId);

// The sensor id for the sensor number a mouse reports (0 when unknown); logs the translation.
uint32_t GetSenosr(uint32_t number);
// The number a mouse reports for the sensor id; none for a sensor without one.
std::optional<uint32_t> SensorNumberOf(uint32_t sensorId);

// The built-in entry of a sensor, or null when it is not one of the fifteen.
const SensorResolution* FindResolutions(uint32_t sensorId);
// Whether the sensor takes separate X and Y resolutions (0x3360, 0x3389, 0x9800); the DPI page
// offers them only when the mouse description's ShowXY is non-zero too.
bool SensorHasSeparateXY(uint32_t sensorId);
// Device code of a resolution (0 when the sensor or the resolution is unknown).
uint16_t HardwareCode(uint32_t sensorId, uint32_t dpi);
// DPI-lock code of a resolution (0 when the sensor or the resolution is unknown).
uint16_t DpiLockCode(uint32_t sensorId, uint32_t dpi);
// Resolution at a 0-based position of the sensor's list, 0 outside the list.
uint32_t ResolutionAt(uint32_t sensorId, int64_t position);
// The fixed ten-value default level list of a sensor (zeros after its last level), if any.
std::optional<std::array<int32_t, kMaxDpiLevels>> DefaultLevels(uint32_t sensorId);
