// Discovery of the mouse: the interfaces of the first candidate product id that has both a
// command and a data interface, then the checks of the device itself (access code, mode,
// debounce, sensor, current levels).

#include <cstdio>
#include <vector>

#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "device/DeviceState.h"
#include "device/mouse/DrvDace.h"

namespace {

// What the user can do about a mouse whose sensor the product does not list: the sensors it
// does list, from the sensor sections of cfg.ini.
std::string UnsupportedSensorHint() {
    std::string listed;
    for (const SensorCfg& rec : gVar.sensor.cfg) {
        if (rec.nSensorId == 0) continue;
        const std::string id = Format("%04x", unsigned(rec.nSensorId));
        if (listed.find(id) == std::string::npos) listed += (listed.empty() ? "" : ", ") + id;
    }
    if (listed.empty()) return ". Connect a mouse of this product.";
    return ". This program is set up for sensor " + listed +
           " (cfg.ini): connect a mouse of this product.";
}

// The interfaces share one usage page and usage, so report sizes tell them apart: 6 feature bytes
// for commands, 520 for data, 8 input bytes for events. The sizes include the report id byte.
constexpr uint16_t kVendorPage = 0xFF00;
constexpr uint16_t kVendorUsage = 1;
constexpr uint16_t kFallbackPid1 = 0x1007;
constexpr uint16_t kFallbackPid2 = 0x28;
constexpr int kCmdFeatureSize = 6;
constexpr int kDataFeatureSize = 520;
constexpr int kEventInputSize = 8;

// The order decides which id wins, since the first one that fits ends the search. A configured
// 0x1234 gives 0x1234, 0x1007, 0x28. A configured id that is already a fallback is not added twice
// and keeps the fallback's place: 0x28 gives 0x1007, 0x28.
std::vector<uint16_t> CandidatePids(uint16_t configured) {
    std::vector<uint16_t> pids;
    if (configured != kFallbackPid1 && configured != kFallbackPid2) pids.push_back(configured);
    pids.push_back(kFallbackPid1);
    pids.push_back(kFallbackPid2);
    return pids;
}

// Text beyond 99 characters is cut off by snprintf. b is simply ignored by a format with one
// conversion.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
    char text[100];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Opens the three interfaces independently, so any of the returned handles can be null and the
// caller decides which ones it needs. Nothing is stored in the members here. dataResult concerns
// the data interface only.
CDrvDace::Handles CDrvDace::OpenCandidate(uint16_t productId, uint32_t* dataResult) {
    const std::string text = HidDeviceText(gVar.ms.nVID, productId);
    DebugLog("CDrvDace  FindDev: looking for %s", text.c_str());
    Handles h;
    h.cmd = m_port->OpenHidDevice(
        kVendorPage, kVendorUsage, text,
        [](int, int, int, int feature) {
            DebugLog("AlyDace_1: nCfgSize=%d, FeatureSize=%d", kCmdFeatureSize, feature);
            return feature == kCmdFeatureSize;
        },
        gDebugLevel, kHidAccessDefault, kHidFlagOverlapped);
    h.data = m_port->OpenHidDevice(
        kVendorPage, kVendorUsage, text,
        [](int, int, int, int feature) {
            DebugLog("AlyDace_2: nCfgSize=%d, FeatureSize=%d", kDataFeatureSize, feature);
            return feature == kDataFeatureSize;
        },
        0, kHidAccessDefault, kHidFlagOverlapped, dataResult);
    // The event interface is recognised by its input report size, not by a feature size. Its
    // absence does not fail the discovery, it only means that no events arrive.
    h.notify = m_port->OpenHidDevice(
        kVendorPage, kVendorUsage, text,
        [](int, int input, int, int) { return input == kEventInputSize; }, 0, kHidAccessReadWrite,
        kHidFlagOverlapped);
    return h;
}

// Opens only the data interface and leaves the member handles alone, so it does not disturb a
// running connection's state. Each handle is local to its pass and is released at once. The return
// value is what the port left in result at the last id tried, or 0 without a port.
uint32_t CDrvDace::Probe() {
    if (!m_port) return 0;
    uint32_t result = 0;
    for (uint16_t pid : CandidatePids(gVar.ms.nPID)) {
        const std::string text = HidDeviceText(gVar.ms.nVID, pid);
        auto data = m_port->OpenHidDevice(
            kVendorPage, kVendorUsage, text,
            [](int, int, int, int feature) { return feature == kDataFeatureSize; }, 0,
            kHidAccessDefault, kHidFlagOverlapped, &result);
        if (data) break;
    }
    return result;
}

// Discover returns an object on every path, also on failure, so the dereference needs no check.
int CDrvDace::FindDev() {
    return Adopt(*Discover());
}

// Changes only this transport (its handles and m_nCurMode) and records the rest in the findings.
// The program's globals are read here but written by Adopt, so a caller can separate the two
// steps.
std::unique_ptr<DiscoveryFindings> CDrvDace::Discover() {
    auto found = std::make_unique<DaceDiscovery>();
    // Gives found away, so it can only be used in a return statement; found is null afterwards.
    auto conclude = [&](int result, std::string reason) {
        found->result = result;
        found->reason = std::move(reason);
        return std::move(found);
    };
    if (!m_port) return conclude(0, "no HID port");
    Handles h;
    bool commandOnly = false, dataOnly = false;  // for the reason when nothing fits
    for (uint16_t pid : CandidatePids(gVar.ms.nPID)) {
        // Drops the handles of an earlier discovery before the new open. The members stay empty
        // during the loop, because a pair is published only after it is complete.
        ClearHandle();
        h = OpenCandidate(pid, nullptr);
        // Both flags add up over all ids. A command interface on one id and a data interface on
        // another never make a pair, and the reason is then "no data interface", because
        // commandOnly is tested first.
        commandOnly |= h.cmd && !h.data;
        dataOnly |= h.data && !h.cmd;
        if (h.cmd && h.data) {
            found->productId = pid;
            break;
        }
    }
    DebugLog("m_hCmd=0x%x, m_hData=0x%x, m_hNotify=0x%x", HandleLogId(h.cmd), HandleLogId(h.data),
             HandleLogId(h.notify));
    if (!h.cmd || !h.data) {
        ClearHandle();
        return conclude(0, commandOnly ? "no data interface"
                           : dataOnly  ? "no command interface"
                                       : "no device");
    }
    // Stays true when CheckDevice later refuses the device and closes the handles: it tells that a
    // pair was opened, not that it is still open.
    found->opened = true;
    found->backend = h.cmd->Info().backend;
    found->path = h.cmd->Info().path;
    found->hasEventInterface = h.notify != nullptr;
    {
        // The handles must be in the members before CheckDevice runs, because its queries fetch
        // them through CommandHandle and DataHandle. The notification afterwards wakes the reader
        // thread, which may be waiting for an event handle.
        std::lock_guard lock(m_mutex);
        m_hCmd = h.cmd;
        m_hData = h.data;
        m_hNotify = h.notify;
    }
    m_changed.notify_all();
    found->result = CheckDevice(*found);
    return found;
}

// Copies the findings into the globals, each value only where it was read, so an unread level
// keeps its old value. Mode and debounce are taken over even from a refused device; the sensor is
// switched only when the result is 1.
int CDrvDace::Adopt(const DiscoveryFindings& findings, const DeviceMessageSink& sink) {
    const auto* found = dynamic_cast<const DaceDiscovery*>(&findings);
    if (!found) return CHidDrv::Adopt(findings, sink);
    m_discovery = *found;
    if (found->mode >= 0) g_nCurMode = found->mode;
    if (found->debounce) gVar.nDebounce = *found->debounce;
    if (found->result == 1 && found->switchSensor) set_cur_sensor(found->sensorId);
    for (size_t m = 0; m < 3; ++m) {
        if (found->dpiLevel[m]) g_nCurDpiLevel[m] = *found->dpiLevel[m];
        if (found->lodLevel[m]) g_nCurLODLevel[m] = *found->lodLevel[m];
    }
    if (found->result == 1) {
        DebugLog("g_nCurDpiLevel = %d, %d, %d", g_nCurDpiLevel[0], g_nCurDpiLevel[1],
                 g_nCurDpiLevel[2]);
        if (gVar.ms.nShowLOD)
            DebugLog("g_nCurLODLevel = %d, %d, %d", g_nCurLODLevel[0], g_nCurLODLevel[1],
                     g_nCurLODLevel[2]);
    }
    if (sink) return CHidDrv::Adopt(findings, sink);
    // The program messages go to this transport's dialogs.
    return CHidDrv::Adopt(findings, [this](const DeviceMessage& message) {
        if (message.kind == DeviceMessage::Kind::Program)
            m_dialogs.Show(message.text);
        else
            ReportWarning(message.text);
    });
}

int CDrvDace::CheckDevice(DaceDiscovery& found) {
    using Kind = DeviceMessage::Kind;
    // 1. Access code.
    m_clock.SleepMs(m_nReplyDelay);
    std::array<uint8_t, 4> code{};
    found.psd = GetPsd();
    if (found.psd) {
        code = *found.psd;
    } else {
        DebugLog("FindDev: GetPsd, err=0x%x",
                 unsigned(CommandHandle() ? CommandHandle()->LastError() : 0));
        found.messages.push_back({Kind::Warning, "GetPsd Err"});
    }
    // 2. The configured code must match, unless it is all zero.
    const auto& want = gVar.ms.aPsd;
    const bool checkPsd = want != std::array<uint8_t, 4>{};
    found.psdCheck = !checkPsd      ? DaceDiscovery::PsdCheck::Skipped
                     : want == code ? DaceDiscovery::PsdCheck::Match
                                    : DaceDiscovery::PsdCheck::Mismatch;
    if (checkPsd && want != code) {
        DebugLog("FindDev: device password does not match");
        found.reason = "Psd Unmatch";
        found.messages.push_back({Kind::Warning, "Psd Unmatch"});
        ClearHandle();
        return -1;
    }
    // 3. Mode.
    m_clock.SleepMs(m_nReplyDelay);
    const int mode = GetMode();
    m_nCurMode = mode;
    found.mode = mode;
    DebugLog("FindDev: GetMode= %d", mode);
    // 4. Debounce.
    if (gVar.ms.nShowDebounce) {
        m_clock.SleepMs(m_nReplyDelay);
        int debounce = GetDebounce();
        DebugLog("GetDebounce: %d", debounce);
        if (debounce < gVar.ms.aDebounceVal[0]) debounce = gVar.ms.nShowDebounce;
        found.debounce = debounce;
    }
    // 5. General data of mode 1.
    m_clock.SleepMs(m_nReplyDelay);
    std::array<uint8_t, dace::kAnswerSize> general{};
    if (!GetProfile(1, general)) {
        DebugLog("FindDev: Get general data error, err=0x%x",
                 unsigned(DataHandle() ? DataHandle()->LastError() : 0));
        ClearHandle();
        found.reason = "general data unreadable";
        return 0;
    }
    DebugLog("GetProfile");
    LogHexDump(general.data(), 80, 16, "");
    // 6. Sensor.
    const uint32_t sensor = GetSenosr(dace::SensorNumber(general));
    DebugLog("nMsSensor=0x%x, bAutoSwitch=%x", unsigned(sensor), unsigned(gVar.ms.nAutoSw));
    found.sensorId = sensor;
    if (sensor == 0) {
        found.messages.push_back({Kind::Warning, "     Senr error    "});
        found.reason = "Senr error";
        // The device is refused: its handles are closed too, so nothing writes to it.
        ClearHandle();
        return -1;
    }
    const SensorCfg* cfg = nullptr;
    if (gVar.ms.nAutoSw) {
        cfg = FindSensorCfg(sensor);
        if (!cfg) {
            found.reason = Format("Sensor %04x is not supported", unsigned(sensor));
            found.messages.push_back({Kind::Program, found.reason + UnsupportedSensorHint()});
            ClearHandle();
            return 0;
        }
        found.switchSensor = true;
    } else if (sensor != gVar.sensor.nSensor) {
        const std::string text = Format("Sensor unmatch: dev=0x%04x, cfg=0x%04x", unsigned(sensor),
                                        unsigned(gVar.sensor.nSensor));
        DebugLog("%s", text.c_str());
        found.messages.push_back({Kind::Warning, text});
        found.reason = text;
        ClearHandle();
        return -1;
    } else {
        cfg = CurrentSensorCfg();
    }
    // 7, 8. Current levels of mode 1, for the sensor the device has.
    const int levelCount = cfg ? cfg->nDM : 0;
    ReadModeLevels(1, general, levelCount, found);
    // 9. The other modes.
    const int modes = cfg ? cfg->nMDNUM : 3;
    if (modes > 1) {
        m_clock.SleepMs(m_nReplyDelay);
        if (GetProfile(2, general)) ReadModeLevels(2, general, levelCount, found);
    }
    if (modes > 2) {
        m_clock.SleepMs(m_nReplyDelay);
        if (GetProfile(3, general)) ReadModeLevels(3, general, levelCount, found);
    }
    // 10. The levels are logged when the program takes them over.
    return 1;
}

void CDrvDace::ReadModeLevels(int mode, std::span<const uint8_t> general, int levelCount,
                              DaceDiscovery& found) {
    const size_t m = size_t(mode - 1);
    if (gVar.ms.nShowLOD) {
        // In variant 4 without nLODBar the lift-off level has a block of its own, which GetLOD
        // offers for modes 1 and 2 only. Mode 3 and the other setups use bytes 122 and 123 of the
        // general data.
        if (m_nVariant == 4 && !gVar.ms.nLODBar && mode <= 2) {
            m_clock.SleepMs(m_nReplyDelay);
            std::array<uint8_t, dace::kAnswerSize> lod{};
            if (GetLOD(mode, lod)) {
                found.lodLevel[m] = dace::LodLevelFromBlock(lod);
            } else {
                DebugLog("GetLOD %d, Err=%d", mode, DataHandle() ? DataHandle()->LastError() : 0);
            }
        } else if (const auto level = dace::CurrentLodLevel(general)) {
            found.lodLevel[m] = *level;
        }
    }
    if (const auto level = dace::CurrentDpiLevel(general, m_nVariant, levelCount)) {
        found.dpiLevel[m] = *level;
    } else if (m_nVariant == 4) {
        DebugLog("Get wrong curdpi");
    }
}
