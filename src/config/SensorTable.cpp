/*
 * Keeps a table of the resolutions and hardware codes of each sensor model, and fills the sensor
 * records in gVar from the SENSOR_n sections of a configuration file. BuildSensorResolutions has
 * to run before the sections are read, because ReadSensorSection refuses a sensor without a table
 * entry. A section may replace the resolution list of its sensor in that shared table, so a later
 * section for the same sensor starts from the changed list. The lookups by sensor id search the
 * same table, while set_cur_sensor picks the record in use by its index.
 */
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "config/IniFile.h"
#include "config/KeyLines.h"
#include "config/SensorCfg.h"
#include "config/ValueReaders.h"
#include "config/WrapInt.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

std::array<SensorResolution, kSensorTypes> SensorResolutions;

namespace {

// A resolution list written as fixed values and ascending runs.
struct Run {
    uint32_t from;
    uint32_t to;
    uint32_t step;
};

// Both ends of a run are included: {500, 4000, 250} gives 15 values. The step must be above 0 or
// the loop would not end, so a single value is written as a run with equal ends and step 1.
std::vector<uint32_t> Runs(std::initializer_list<Run> runs) {
    std::vector<uint32_t> list;
    for (const Run& r : runs)
        for (uint32_t v = r.from; v <= r.to; v += r.step) list.push_back(v);
    return list;
}

std::vector<uint32_t> Values(std::initializer_list<uint32_t> values) {
    return values;
}

struct BuiltInSensor {
    uint32_t id;
    std::vector<uint32_t> list;
    uint16_t firstCode;  // hardware code of position 0
};

// BuildSensorResolutions indexes these rows up to kSensorTypes without a check, so a row added or
// removed here needs the same change in that constant.
std::vector<BuiltInSensor> BuiltInSensors() {
    return {
        {0x3050, Values({500, 750, 1000, 1250, 1500, 1750, 2000, 2500, 3000, 3500, 4000}), 1},
        {0x5050, Values({500, 750, 1000, 1250, 1375, 1500, 1750, 2000, 2500, 2750}), 1},
        {0x9800,
         Runs({{500, 4000, 250},
               {4500, 5000, 500},
               {6000, 7000, 1000},
               {8200, 8200, 1},
               {16400, 16400, 1}}),
         1},
        {0x3310, Runs({{50, 5000, 50}}), 1},
        {0x3212,
         Values({500, 750, 1000, 1200, 1600, 2000, 2400, 3000, 3200, 3500, 4000, 4500, 5000, 5500,
                 6000, 7200}),
         1},
        {0x3320, Runs({{500, 3500, 250}, {4000, 5000, 500}, {6000, 7000, 1000}}), 1},
        {0x3325, Runs({{200, 5000, 100}, {5500, 10000, 500}}), 1},
        {0x3330,
         Runs({{500, 3500, 250},
               {4000, 5000, 500},
               {6000, 6000, 1},
               {7200, 7200, 1},
               {14400, 14400, 1}}),
         1},
        {0x3360, Values({500,  800,  1000, 1200, 1600, 2000, 2500, 2800,  3000,  3200, 3500,
                         4000, 4500, 5000, 6000, 7000, 8000, 9000, 10000, 12000, 24000}),
         1},
        {0x3610,
         Values({400, 800, 1000, 1200, 1600, 2000, 2400, 2800, 3000, 3200, 4000, 4800, 5600, 6400}),
         1},
        {0x7350, Values({600, 800, 1000, 1200, 1600, 2000, 2400, 3200}), 1},
        {0x3327,
         Runs({{200, 6200, 100}, {6500, 9000, 500}, {10000, 12000, 500}, {12400, 12400, 1}}), 1},
        {0x3606, Values({400, 800, 1200, 1700, 2100, 2500, 3000, 3400, 4200, 5000, 6000, 6800}), 0},
        {0x3389, Runs({{100, 16000, 100}, {17000, 26000, 1000}}), 1},
        {0x3335, Runs({{100, 16000, 100}}), 0},
    };
}

struct DefaultLevelList {
    std::vector<uint32_t> ids;
    std::vector<int32_t> levels;
};

// A list may hold at most kMaxDpiLevels levels, because DefaultLevels copies it into a fixed array
// without checking. Sensors 0x3310 and 0x7350 have no list, so they depend on the DPI key of their
// section.
const DefaultLevelList kDefaultLevelLists[] = {
    {{0x3050}, {750, 1000, 1500, 2000, 2500, 3000}},
    {{0x5050}, {750, 1000, 1500, 2000, 2500, 2750}},
    {{0x9800}, {1000, 1500, 2000, 3000, 5000, 8200}},
    {{0x3212}, {750, 1000, 1600, 2400, 3200, 7200}},
    {{0x3320}, {750, 1000, 1500, 2000, 2500, 3500}},
    {{0x3330}, {1000, 1500, 2000, 4000, 6000, 7200}},
    {{0x3360}, {1000, 1600, 2000, 4000, 6000, 8000}},
    {{0x3610}, {1000, 1600, 2000, 2400, 3000, 4000}},
    {{0x3325, 0x3327, 0x3335, 0x3389}, {1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000}},
    {{0x3606}, {800, 1200, 2500, 3000, 4200, 5000, 6000}},
};

// Sensor numbers reported by the mouse and their sensor ids.
constexpr std::pair<uint32_t, uint32_t> kSensorNumbers[] = {
    {1, 0x5050},  {2, 0x3050},  {3, 0x9800},  {4, 0x3320},  {5, 0x3330},
    {6, 0x3360},  {7, 0x3610},  {8, 0x3212},  {9, 0x3310},  {11, 0x3325},
    {12, 0x7350}, {14, 0x3327}, {15, 0x3389}, {16, 0x3606}, {17, 0x3335},
};

// Id 0 means no sensor and finds nothing, even when a slot holds 0. The pointer leads into the
// shared table, so a change made through it shows in every later lookup.
SensorResolution* FindEntry(uint32_t sensorId) {
    for (SensorResolution& e : SensorResolutions)
        if (e.nSensorId == sensorId && sensorId != 0) return &e;
    return nullptr;
}

constexpr size_t kListChars = 260;
constexpr size_t kDpiSetChars = 1300;
constexpr size_t kDpiHwChars = 780;
constexpr size_t kMarkChars = 50;

// DPIRANGE: start, end, step, first code. A list that would not fit is cut at 350 values; one
// that never ends or starts below 1 is refused and the list stays as it was.
void ApplyDpiRange(const std::string& text, SensorResolution& e) {
    auto n = SplitNumbers(text, 10, 4);
    if (n.size() < 4) ReportWarning("Wrong DPIRANGE");
    const bool warned = n.size() < 4;
    // Padding makes a missing step 0, which the next test refuses without a second warning. With
    // only the code missing the range is still used: "400,800,200" warns, then gives 400, 600 and
    // 800 with codes 0, 1 and 2.
    n.resize(4, 0);
    // The 64-bit type keeps the difference, and the last step past the end, from overflowing when
    // the file holds numbers near the 32-bit limit.
    const int64_t start = n[0], end = n[1], step = n[2];
    if (start < 1 || step < 1 || end < start) {
        if (!warned) ReportWarning("Wrong DPIRANGE");
        return;
    }
    if ((end - start) / step + 1 > int64_t(kMaxResolutions))
        ReportWarning(Format("DPIRANGE gives more than %d values", int(kMaxResolutions)));
    // Clearing waits until the range is accepted, so a refused one keeps the old list. It also
    // removes old values beyond the new count.
    e.aDpi.fill(0);
    e.aHwCode.fill(0);
    e.aLockCode.fill(0);
    size_t count = 0;
    for (int64_t v = start; v <= end && count < kMaxResolutions; v += step, ++count) {
        e.aDpi[count] = uint32_t(v);
        // Codes count up from the fourth number and keep their low 16 bits, so a first code of
        // 65535 is followed by 0.
        e.aHwCode[count] = e.aLockCode[count] = uint16_t(WrapAdd(n[3], int64_t(count)));
    }
    e.nCount = uint32_t(count);
}

// Fills a code table from a DPIHW or DPILK list; false when the key is absent.
bool ApplyCodeList(const IniFile& cfg, const std::string& section, const char* key,
                   const SensorResolution& e, std::array<uint16_t, kMaxResolutions>& codes) {
    const auto text = cfg.Find(section, key);
    if (!text || text->empty()) return false;
    const auto n = SplitNumbers(CutToBuffer(*text, kDpiHwChars), 10, kMaxResolutions);
    codes.fill(0);
    // The index stays inside the table because SplitNumbers was limited to kMaxResolutions. Only
    // the low byte of a code is kept: 300 becomes 44.
    for (size_t i = 0; i < n.size(); ++i) codes[i] = uint16_t(n[i] & 0xFF);
    if (n.size() != e.nCount) ReportWarning(Format("DPISET Num != %s Num", key));
    return true;
}

// A DPIRANGE with text takes precedence: DPISET, DPIHW and DPILK are then not looked at, even if
// the range is refused.
void OverrideResolutions(const IniFile& cfg, const std::string& section, SensorResolution& e) {
    const std::string range = cfg.GetString(section, "DPIRANGE", "", kListChars);
    if (!range.empty()) {
        ApplyDpiRange(range, e);
        return;
    }
    bool listChanged = false;
    const std::string set = cfg.GetString(section, "DPISET", "", kDpiSetChars);
    if (!set.empty()) {
        const auto n = SplitNumbers(set, 10, kMaxResolutions);
        if (n.empty()) {
            // A list without any resolution would leave the sensor unusable.
            ReportWarning("Wrong DPISET");
        } else {
            e.aDpi.fill(0);
            for (size_t i = 0; i < n.size(); ++i) e.aDpi[i] = uint32_t(n[i]);
            e.nCount = uint32_t(n.size());
            listChanged = true;
        }
    }
    // This has to follow DPISET, because the number of codes is compared with the count of the new
    // list.
    const bool hwRead = ApplyCodeList(cfg, section, "DPIHW", e, e.aHwCode);
    // A new list without its own codes is numbered from 1, whatever first code the built-in list
    // had: three resolutions get 1, 2 and 3, and the remaining slots 0.
    if (!hwRead && listChanged)
        for (size_t i = 0; i < kMaxResolutions; ++i)
            e.aHwCode[i] = i < e.nCount ? uint16_t(i + 1) : 0;
    bool lockRead = false;
    // DPILK counts only while the first character of aSnipMenu is set, so that field must be
    // filled before the sections are read.
    if (gVar.ms.aSnipMenu[0] != 0) lockRead = ApplyCodeList(cfg, section, "DPILK", e, e.aLockCode);
    // Lock codes follow the hardware codes as soon as the list or those codes changed; otherwise
    // they would still belong to the old list.
    if (!lockRead && (listChanged || hwRead)) e.aLockCode = e.aHwCode;
}

void ReadDefaultLevels(const IniFile& cfg, const std::string& section, SensorCfg& rec) {
    const auto n = SplitNumbers(cfg.GetString(section, "DPI", "", kListChars), 10, kMaxDpiLevels);
    rec.aDPI.fill(0);
    // The DPI key is used only when it gives exactly one number per level. With DM=6 and five
    // numbers, the built-in levels of the sensor are taken instead.
    if (int32_t(n.size()) == rec.nDM) {
        std::copy(n.begin(), n.end(), rec.aDPI.begin());
    } else {
        if (!n.empty()) ReportWarning("DPI != DM.");
        if (const auto levels = DefaultLevels(rec.nSensorId)) rec.aDPI = *levels;
    }
    // The entry is used without a null test because ReadSensorSection has already found it. The
    // check needs the list as the section left it, so OverrideResolutions must run first. A level
    // outside the list is reported but kept.
    const SensorResolution* e = FindResolutions(rec.nSensorId);
    for (int32_t i = 0; i < rec.nDM; ++i) {
        const auto list = e->List();
        if (std::find(list.begin(), list.end(), uint32_t(rec.aDPI[size_t(i)])) == list.end())
            ReportWarning(Format("Wrong default dpi value: %d", rec.aDPI[size_t(i)]));
    }
}

void ReadLevelColours(const IniFile& cfg, const std::string& section, SensorCfg& rec) {
    rec.aDC = kDefaultLevelColours;
    const auto n = SplitNumbers(cfg.GetString(section, "DC", "", kListChars), 10, 30);
    // Colours are taken all together or not at all: six levels need 18 numbers, and any other
    // count keeps the default colours. The limit of 30 is three numbers for each of ten levels.
    if (int32_t(n.size()) != 3 * rec.nDM) return;
    for (size_t i = 0; i < size_t(rec.nDM); ++i)
        rec.aDC[i] = MakeColour(uint32_t(n[3 * i]), uint32_t(n[3 * i + 1]), uint32_t(n[3 * i + 2]));
}

// DM must fit the ten level slots; a value outside 1 to 10 is cut into that range.
int32_t CheckedLevelCount(int32_t dm) {
    if (dm >= 1 && dm <= int32_t(kMaxDpiLevels)) return dm;
    ReportWarning(Format("Wrong DM value: %d", dm));
    return dm < 1 ? 1 : int32_t(kMaxDpiLevels);
}

// Mode 1 has to be parsed first, since a later mode without assignments of its own gets a copy of
// it. Parsing goes into a separate table, so a mode that yields nothing does not disturb the
// record. Too few keys are reported, but the table is still stored.
void ReadDefaultAssignments(const IniFile& cfg, const std::string& section, SensorCfg& rec) {
    for (int m = 1; m <= int(kMaxModes); ++m) {
        ModeKeys table{};
        const int valid = ParseDefaultAssignments(cfg, section, m, table);
        if (valid > 0) {
            if (valid < rec.nKM) ReportError("Key num to small");
            rec.aDefKey[size_t(m - 1)] = table;
        } else if (m > 1) {
            rec.aDefKey[size_t(m - 1)] = rec.aDefKey[0];
        }
    }
}

// The first missing or empty MarkN ends the reading, so marks must be numbered without a gap. A
// malformed one is only skipped, and the later marks keep their own slots.
void ReadMarks(const IniFile& cfg, const std::string& section, SensorCfg& rec) {
    for (size_t k = 1; k <= kMaxKeysPerMode; ++k) {
        const auto text = cfg.Find(section, Format("Mark%d", int(k)));
        if (!text || text->empty()) break;
        // Five numbers are requested although four are needed, so that a surplus number shows up
        // in the count and the mark is refused.
        const auto n = SplitNumbers(CutToBuffer(*text, kMarkChars), 10, 5);
        if (n.size() != 4) {
            ReportError("Mark value error");
            continue;
        }
        // The file gives a position and a size, the record holds two corners: 10,20,30,40 becomes
        // 10,20,40,60.
        rec.aMark[k - 1] = {n[0], n[1], WrapAdd(n[0], n[2]), WrapAdd(n[1], n[3])};
    }
}

}  // namespace

// Every slot is rebuilt from the built-in lists, which also discards the changes made by sections
// read earlier.
void BuildSensorResolutions() {
    const auto sensors = BuiltInSensors();
    for (size_t i = 0; i < kSensorTypes; ++i) {
        SensorResolution& e = SensorResolutions[i];
        e = SensorResolution{};
        e.nSensorId = sensors[i].id;
        e.nCount = uint32_t(std::min(sensors[i].list.size(), kMaxResolutions));
        for (size_t p = 0; p < e.nCount; ++p) {
            e.aDpi[p] = sensors[i].list[p];
            // A code is the first code plus the position. For 0x3050, 1000 is at position 2 and
            // gets code 3; 0x3606 starts at 0, so 1200 at the same position gets 2.
            e.aHwCode[p] = e.aLockCode[p] = uint16_t(sensors[i].firstCode + p);
        }
    }
}

// The record is reset first, and an early return keeps what was read up to that point. A section
// stopped at MDNUM or KM therefore still has its sensor, levels and colours, but no assignments or
// marks.
void ReadSensorSection(const IniFile& cfg, const std::string& section, SensorCfg& rec) {
    rec = SensorCfg{};
    rec.nSensorId = uint32_t(cfg.GetInt(section, "Sensor", 0));
    if (rec.nSensorId == 0) return;
    SensorResolution* e = FindEntry(rec.nSensorId);
    if (e == nullptr || e->nCount == 0) {
        ReportError(
            Format("Error, Sensor vaulue of %s section is 0x%x", section.c_str(), rec.nSensorId));
        return;
    }
    for (size_t i = 0; i < rec.aRate.size(); ++i)
        rec.aRate[i] = cfg.GetInt(section, Format("RATE%d", int(i + 1)), rec.aRate[i]);
    rec.aDR[0] = cfg.GetInt(section, "DR", 1280);
    // DR_2 and DR_3 fall back to DR, which must be read before them.
    rec.aDR[1] = cfg.GetInt(section, "DR_2", rec.aDR[0]);
    rec.aDR[2] = cfg.GetInt(section, "DR_3", rec.aDR[0]);
    // The level count comes before DEFLEVEL, the levels and the colours, which are all checked
    // against it.
    rec.nDM = CheckedLevelCount(cfg.GetInt(section, "DM", 6));
    rec.nDPIH = cfg.GetInt(section, "DPIH", 14);
    rec.nDefLevel = cfg.GetInt(section, "DEFLEVEL", -1);
    if (rec.nDefLevel >= rec.nDM) {
        // The default level indexes the level table: one beyond the levels means none.
        ReportWarning(Format("Wrong DEFLEVEL value: %d", rec.nDefLevel));
        rec.nDefLevel = -1;
    }

    OverrideResolutions(cfg, section, *e);
    ReadDefaultLevels(cfg, section, rec);
    ReadLevelColours(cfg, section, rec);

    rec.nKEYH = cfg.GetInt(section, "KEYH", 6);
    rec.nMOUSEX = cfg.GetInt(section, "MOUSEX", 360);
    rec.nMOUSEY = cfg.GetInt(section, "MOUSEY", 50);
    rec.nKeyMask = cfg.GetInt(section, "KeyMask", 0);
    const int32_t modes = cfg.GetInt(section, "MDNUM", 9);
    if (modes != 3 && modes != 6 && modes != 9) {
        DebugLog("%s: MDNUM=%d is not 3, 6 or 9; no buttons read", section.c_str(), modes);
        return;
    }
    // The file's 3, 6 or 9 is stored as 1, 2 or 3.
    rec.nMDNUM = modes / 3;
    rec.nKEYY = cfg.GetInt(section, "KEYY", 10);
    const int32_t km = cfg.GetInt(section, "KM", 14);
    if (km % 2 != 0 || km / 2 < 1 || km / 2 > int32_t(kMaxKeysPerMode)) {
        DebugLog("%s: KM=%d is not an even number from 2 to 42; no buttons read", section.c_str(),
                 km);
        return;
    }
    // Half of KM is stored, so 14 becomes 7. It must be set before the assignments are read, which
    // compare their number of keys with it.
    rec.nKM = km / 2;
    ReadDefaultAssignments(cfg, section, rec);
    ReadMarks(cfg, section, rec);
}

void ReadSensorSections(const IniFile& cfg) {
    for (size_t n = 1; n <= kSensorRecords; ++n)
        ReadSensorSection(cfg, Format("SENSOR_%d", int(n)), gVar.sensor.cfg[n - 1]);
}

// The id is stored even if no record matches. The index is set to -1 before the search, so a
// failed search cannot leave the previous sensor selected. With several records for one sensor the
// first wins.
void set_cur_sensor(uint32_t sensorId) {
    gVar.sensor.nSensor = sensorId;
    gVar.sensor.iCur = -1;
    for (size_t i = 0; i < kSensorRecords; ++i) {
        if (sensorId != 0 && gVar.sensor.cfg[i].nSensorId == sensorId) {
            gVar.sensor.iCur = int32_t(i);
            return;
        }
    }
    ReportError(Format("set_cur_sensor:  pSensorCfg=null for 0x%04x", sensorId));
}

const SensorCfg* CurrentSensorCfg() {
    return gVar.sensor.Current();
}

// The result points into gVar, so reading the sections again changes what it shows.
const SensorCfg* FindSensorCfg(uint32_t sensorId) {
    if (sensorId == 0) return nullptr;
    for (const SensorCfg& rec : gVar.sensor.cfg)
        if (rec.nSensorId == sensorId) return &rec;
    return nullptr;
}

// An unlisted number, such as 10 or 13, gives 0, the id that the other lookups treat as no sensor.
uint32_t GetSenosr(uint32_t number) {
    uint32_t sensor = 0;
    for (const auto& [n, id] : kSensorNumbers)
        if (n == number) sensor = id;
    DebugLog("GetSenosr: nSensor=0x%x, nValue=%d", sensor, int(number));
    return sensor;
}

std::optional<uint32_t> SensorNumberOf(uint32_t sensorId) {
    for (const auto& [n, id] : kSensorNumbers)
        if (id == sensorId) return n;
    return std::nullopt;
}

const SensorResolution* FindResolutions(uint32_t sensorId) {
    return FindEntry(sensorId);
}

bool SensorHasSeparateXY(uint32_t sensorId) {
    return sensorId == 0x3360 || sensorId == 0x3389 || sensorId == 0x9800;
}

namespace {
// Only the first nCount positions are compared; the zeroed slots after them would otherwise match
// a resolution of 0. If a list repeats a value, its first position decides.
const uint16_t* CodeOf(uint32_t sensorId, uint32_t dpi, bool lock) {
    const SensorResolution* e = FindEntry(sensorId);
    if (e == nullptr) return nullptr;
    for (size_t p = 0; p < e->nCount; ++p)
        if (e->aDpi[p] == dpi) return lock ? &e->aLockCode[p] : &e->aHwCode[p];
    return nullptr;
}
}  // namespace

// A result of 0 can mean that the sensor or resolution is unknown, but it is also the built-in
// code of the first resolution of 0x3606 and 0x3335.
uint16_t HardwareCode(uint32_t sensorId, uint32_t dpi) {
    const uint16_t* code = CodeOf(sensorId, dpi, false);
    return code ? *code : 0;
}

uint16_t DpiLockCode(uint32_t sensorId, uint32_t dpi) {
    const uint16_t* code = CodeOf(sensorId, dpi, true);
    return code ? *code : 0;
}

// The position counts from 0, and one outside the list gives 0 instead of reading an unused slot.
uint32_t ResolutionAt(uint32_t sensorId, int64_t position) {
    const SensorResolution* e = FindEntry(sensorId);
    if (e == nullptr || position < 0 || position >= int64_t(e->nCount)) return 0;
    return e->aDpi[size_t(position)];
}

// Slots beyond the list are 0: 0x3606 has seven levels, so an eighth level would be 0.
std::optional<std::array<int32_t, kMaxDpiLevels>> DefaultLevels(uint32_t sensorId) {
    for (const auto& list : kDefaultLevelLists) {
        if (std::find(list.ids.begin(), list.ids.end(), sensorId) == list.ids.end()) continue;
        std::array<int32_t, kMaxDpiLevels> levels{};
        std::copy(list.levels.begin(), list.levels.end(), levels.begin());
        return levels;
    }
    return std::nullopt;
}
