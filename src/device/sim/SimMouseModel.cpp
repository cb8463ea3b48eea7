/*
 * Plays the mouse's side of the command protocol on three in-memory general blocks, one per mode.
 * A command report fills the command answer at once; a block query also fills the data answer,
 * which the host then fetches with a feature read on the data interface, so the command has to
 * come first. Data reports are filed by key, and those that carry block contents also change the
 * blocks, so later queries return what was written. Control plays user actions on the same blocks
 * and hands back the matching event reports. Several settings rebuild the blocks from m_cfg, which
 * discards what the host wrote there.
 */
#include "device/sim/SimMouseModel.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "device/hid/ReportDescriptor.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimSettings.h"

namespace {

// A vendor collection (page 0xFF00, usage 1) with one report of `bytes` data bytes.
std::vector<uint8_t> VendorDescriptor(uint8_t reportId, uint16_t bytes, uint8_t mainItem) {
    // The report count is a 16-bit item, low byte first: 519 is 0x0207 and goes out as 07 02. It
    // counts data bytes without the report id.
    return {0x06,
            0x00,
            0xFF,
            0x09,
            0x01,
            0xA1,
            0x01,
            0x85,
            reportId,
            0x15,
            0x00,
            0x26,
            0xFF,
            0x00,
            0x75,
            0x08,
            0x96,
            uint8_t(bytes),
            uint8_t(bytes >> 8),
            0x09,
            0x01,
            mainItem,
            0x02,
            0xC0};
}
constexpr uint8_t kInputItem = 0x81;
constexpr uint8_t kFeatureItem = 0xB1;

// Two lower-case hex digits per part, so 0x11, 0, 123 gives "11/00/7b". Callers of DataReport must
// spell keys the same way.
std::string BlockKey(uint8_t cmd, uint8_t sub, uint8_t kind) {
    char key[16];
    std::snprintf(key, sizeof key, "%02x/%02x/%02x", cmd, sub, kind);
    return key;
}

}  // namespace

// The blocks are derived from m_cfg, so the configuration has to be in place before ResetBlocks
// runs.
SimMouseModel::SimMouseModel(SimMouseConfig config) : m_cfg(std::move(config)) {
    ResetBlocks();
}

std::vector<SimInterface> SimMouseModel::Interfaces() const {
    std::vector<SimInterface> list;
    // The sizes here leave out the id byte: 5, 519 and 7 correspond to kCmdReportSize 6,
    // kDataReportSize 520 and kEventReportSize 8. Change each pair together, since SetFeature and
    // GetFeature insist on the exact full size.
    if (m_cfg.hasCmd) list.push_back({kCmdInterface, "cmd", VendorDescriptor(5, 5, kFeatureItem)});
    if (m_cfg.hasData)
        list.push_back({kDataInterface, "data", VendorDescriptor(DataId(), 519, kFeatureItem)});
    if (m_cfg.hasEvent)
        list.push_back({kEventInterface, "event", VendorDescriptor(7, 7, kInputItem)});
    return list;
}

// Rebuilds all three blocks from the configuration and drops every earlier change to them. The
// reports kept in m_dataReports stay.
void SimMouseModel::ResetBlocks() {
    for (auto& b : m_general) {
        b.fill(0);
        b[0] = 0x64;
        b[2] = 4;
        // A set bit marks a disabled level. With 6 levels, 0xFF << 6 cut to a byte is 0xC0, which
        // leaves bits 0 to 5 clear and so enabled.
        b[4] = uint8_t(0xFF << std::clamp(m_cfg.dpiCount, 0, 8));
        // The low nibble holds the number of levels, the high nibble the current one counted from
        // 1: 6 levels at level 0 give 0x16. Byte 122 is packed the same way for lift-off, 0x26 by
        // default.
        b[3] = uint8_t((m_cfg.dpiCount & 0x0F) | ((m_cfg.dpiLevel + 1) << 4));
        for (int i = 0; i < 8; ++i) b[size_t(5 + i)] = uint8_t(i + 1);
        b[122] = uint8_t((m_cfg.lodCount & 0x0F) | ((m_cfg.lodLevel + 1) << 4));
        b[123] = uint8_t(0xFF << std::clamp(m_cfg.lodCount, 0, 8));
        for (int i = 0; i < 8; ++i) b[size_t(124 + i)] = uint8_t(i + 1);
    }
    // Must follow the fill above, which cleared the sensor bits in byte 1.
    SetSensorNumber(m_cfg.sensorNumber);
}

// Keeps the configuration and all three blocks in step. Only the low 6 bits of byte 1 are
// replaced; the top two may have been written by the host and survive.
void SimMouseModel::SetSensorNumber(uint8_t number) {
    m_cfg.sensorNumber = number & 0x3F;
    for (auto& b : m_general) b[1] = uint8_t((b[1] & 0xC0) | m_cfg.sensorNumber);
}

// Stores a level as its place among the enabled ones, because disabled levels are skipped in byte
// 3. With mask 0xC2, level 2 gets position 2, as level 1 is disabled. Mode must be 1 to 3, since
// it indexes the array unchecked.
void SimMouseModel::SetCurrentDpi(int mode, int level) {
    auto& b = m_general[size_t(mode - 1)];
    // Position among the enabled levels, 1-based.
    int position = 0;
    for (int i = 0; i <= level && i < 8; ++i)
        if (!(b[4] & (1 << i))) ++position;
    b[3] = uint8_t((b[3] & 0x0F) | (position << 4));
}

// Builds the 10-byte lift-off payload from the general block: byte 1 is block byte 122, bytes 2 to
// 9 are block bytes 124 to 131. HandleData puts payload byte 1 back into byte 122, so both must
// agree on this layout.
std::vector<uint8_t> SimMouseModel::LodBlock(int mode) const {
    const auto& b = m_general[size_t(mode - 1)];
    std::vector<uint8_t> lod(10, 0);
    lod[1] = uint8_t(b[122]);
    for (size_t i = 0; i < 8; ++i) lod[2 + i] = b[124 + i];
    return lod;
}

// Expects the 6-byte report that SetFeature has already checked. The answer starts as an echo of
// the request, so a code without its own answer reads back unchanged.
void SimMouseModel::HandleCommand(std::span<const uint8_t> r) {
    m_cmdAnswer.fill(0);
    std::copy_n(r.begin(), std::min(r.size(), m_cmdAnswer.size()), m_cmdAnswer.begin());
    const uint8_t code = r[1], p1 = r[2];
    // Prepares the reply for the data interface: id, command code and kind in the header, payload
    // from byte 8. It stays readable until another block query replaces it.
    auto dataAnswer = [&](uint8_t kind, std::span<const uint8_t> payload) {
        m_dataAnswer.fill(0);
        m_dataAnswer[0] = DataId();
        m_dataAnswer[1] = code;
        m_dataAnswer[3] = kind;
        std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 511),
                    m_dataAnswer.begin() + 8);
    };
    switch (code) {
        case 0x01:
            // With refusePsd each byte is inverted, so 0x11 is answered as 0xEE and no byte can
            // match the configured code.
            for (size_t i = 0; i < 4; ++i)
                m_cmdAnswer[2 + i] = m_cfg.refusePsd ? uint8_t(~m_cfg.psd[i]) : m_cfg.psd[i];
            break;
        case 0x02:
            // A zero parameter asks for the value and any other stores it, so this command cannot
            // set 0. Code 0x1A follows the same rule.
            if (p1 == 0)
                m_cmdAnswer[2] = m_cfg.mode;
            else
                m_cfg.mode = p1;
            break;
        case 0x1A:
            if (p1 == 0)
                m_cmdAnswer[2] = m_cfg.debounce;
            else
                m_cfg.debounce = p1;
            break;
        case 0x1B:
            m_lod2 = {p1, r[3]};
            break;
        case 0x11:
        case 0x21:
        case 0x31: {
            // Variant 4 sends 158 bytes under kind 159, the others 140 under kind 123. The high
            // nibble of the code picks the mode: 0x21 >> 4 is 2, which is index 1.
            const size_t size = m_cfg.variant == 4 ? 158 : 140;
            dataAnswer(uint8_t(m_cfg.variant == 4 ? 159 : 123),
                       std::span(m_general[size_t(code >> 4) - 1]).first(size));
            break;
        }
        case 0x51:
        case 0x52:
            dataAnswer(10, LodBlock(code - 0x50));
            break;
        default:
            break;
    }
}

// Relies on the 520-byte check in SetFeature for its fixed offsets. Each report is filed before
// its contents are looked at, so unknown commands are kept too, and a later report with the same
// key replaces the earlier one.
void SimMouseModel::HandleData(std::span<const uint8_t> r) {
    const uint8_t cmd = r[1], sub = r[2], kind = r[3];
    // Macro reports share one command, so the number in payload byte 0 joins the key; otherwise
    // each macro would overwrite the one before.
    const std::string key =
        cmd == 0x30 && sub == 2 ? "macro/" + std::to_string(r[8]) : BlockKey(cmd, sub, kind);
    m_dataReports[key].assign(r.begin(), r.end());
    const auto payload = r.subspan(8);
    if ((cmd == 0x11 || cmd == 0x21 || cmd == 0x31) && (kind == 123 || kind == 159)) {
        auto& b = m_general[size_t(cmd >> 4) - 1];
        // A kind 123 report brings 140 bytes, so block bytes 140 to 157 keep their values.
        std::copy_n(payload.begin(), std::min(b.size(), size_t(kind == 159 ? 158 : 140)),
                    b.begin());
    } else if ((cmd == 0x51 || cmd == 0x52) && kind == 10) {
        m_general[size_t(cmd - 0x50) - 1][122] = payload[1];
    }
}

bool SimMouseModel::SetFeature(int iface, std::span<const uint8_t> report) {
    if (iface == kCmdInterface && m_cfg.hasCmd) {
        // The size is tested first, so an empty report is stalled before its id byte is read.
        if (report.size() != kCmdReportSize || report[0] != 5) return false;
        HandleCommand(report);
        return true;
    }
    if (iface == kDataInterface && m_cfg.hasData) {
        if (report.size() != kDataReportSize || report[0] != DataId()) return false;
        HandleData(report);
        return true;
    }
    return false;
}

bool SimMouseModel::GetFeature(int iface, std::span<uint8_t> report) {
    if (iface == kCmdInterface && m_cfg.hasCmd) {
        if (report.size() != kCmdReportSize || report[0] != 5) return false;
        std::copy(m_cmdAnswer.begin(), m_cmdAnswer.end(), report.begin());
        // The stored answer is all zero until the first command, so the id is written on every
        // read. On the data interface this also gives the right id if the variant changed after
        // the answer was prepared.
        report[0] = 5;
        return true;
    }
    if (iface == kDataInterface && m_cfg.hasData) {
        if (report.size() != kDataReportSize || report[0] != DataId()) return false;
        std::copy(m_dataAnswer.begin(), m_dataAnswer.end(), report.begin());
        report[0] = DataId();
        return true;
    }
    return false;
}

bool SimMouseModel::Set(std::string_view key, std::string_view value, std::string& error) {
    auto number = [&](long low, long high) {
        auto v = ParseSimNumber(value, 0, low, high);
        if (!v)
            error = std::string(key) + ": expected a number from " + std::to_string(low) + " to " +
                    std::to_string(high);
        return v;
    };
    // An engaged result means the key was an identity setting, handled or rejected there; only an
    // empty one lets the search go on.
    if (const auto taken =
            SetSimIdentity(key, value, m_cfg.vendorId, m_cfg.productId, m_cfg.product, error))
        return *taken;
    if (key == "psd") {
        const auto v = ParseSimHex(value, 8);
        if (!v) {
            error = "psd: expected 8 hex digits";
            return false;
        }
        // The first two digits become byte 0: "11223344" gives 0x11 from the shift by 24 and 0x44
        // from the shift by 0.
        for (size_t i = 0; i < 4; ++i) m_cfg.psd[i] = uint8_t(*v >> (24 - 8 * i));
        return true;
    }
    if (key == "interfaces") {
        // The value is the complete list of interfaces to keep: "cmd,event" turns data off. A
        // value naming none of them turns all three off.
        m_cfg.hasCmd = value.find("cmd") != std::string_view::npos;
        m_cfg.hasData = value.find("data") != std::string_view::npos;
        m_cfg.hasEvent = value.find("event") != std::string_view::npos;
        return true;
    }
    struct IntKey {
        const char* name;
        long low, high;
    };
    static constexpr IntKey kInts[] = {
        {"sensor", 0, 63},  {"mode", 0, 255},   {"debounce", 0, 255},
        {"variant", 0, 15}, {"dpi", 0, 7},      {"dpicount", 1, 8},
        {"lod", 0, 7},      {"lodcount", 1, 8}, {"refuse-psd", 0, 1}};
    for (const IntKey& k : kInts) {
        if (key != k.name) continue;
        const auto v = number(k.low, k.high);
        if (!v) return false;
        if (key == "sensor")
            SetSensorNumber(uint8_t(*v));
        else if (key == "mode")
            m_cfg.mode = uint8_t(*v);
        else if (key == "debounce")
            m_cfg.debounce = uint8_t(*v);
        else if (key == "refuse-psd")
            m_cfg.refusePsd = *v != 0;
        else {
            if (key == "variant") m_cfg.variant = int(*v);
            if (key == "dpi") m_cfg.dpiLevel = int(*v);
            if (key == "dpicount") m_cfg.dpiCount = int(*v);
            if (key == "lod") m_cfg.lodLevel = int(*v);
            if (key == "lodcount") m_cfg.lodCount = int(*v);
            // These five settings shape the blocks, so all modes are rebuilt. The four handled
            // above leave the other block bytes alone.
            ResetBlocks();
        }
        return true;
    }
    error = "unknown setting: " + std::string(key);
    return false;
}

// Needs at least one word, as w[0] is read unchecked. A press that matches no branch, such as
// "press lod 2" outside variant 4, ends in the unknown-command reply.
bool SimMouseModel::Control(const std::vector<std::string>& w, std::string& reply,
                            std::vector<SimInput>& inputs) {
    // Puts id 7 in front and leaves unused bytes zero. At most 7 values fit behind the id.
    auto event = [&](std::initializer_list<int> bytes) {
        SimInput in{kEventInterface, std::vector<uint8_t>(kEventReportSize, 0)};
        in.report[0] = 7;
        size_t i = 1;
        for (int b : bytes) in.report[i++] = uint8_t(b);
        inputs.push_back(in);
    };
    const bool v4 = m_cfg.variant == 4;
    // Set and the mode command accept values outside 1 to 3; those fall back to mode 1 here so
    // that the block index stays in range.
    const int mode = m_cfg.mode >= 1 && m_cfg.mode <= 3 ? m_cfg.mode : 1;
    if (w[0] == "input" && w.size() >= 2) {
        std::string hex;
        for (size_t i = 1; i < w.size(); ++i) hex += w[i] + " ";
        auto bytes = ParseHexBytes(hex);
        if (!bytes || bytes->empty()) {
            reply = "input: expected hex bytes";
            return false;
        }
        // The bytes go out as typed, id included, so a test can send reports of another length or
        // id.
        inputs.push_back({kEventInterface, *bytes});
        return true;
    }
    if (w[0] == "press" && w.size() == 3) {
        const auto n = ParseSimNumber(w[2], 0, 0, 7);
        if (!n) {
            reply = "press: expected a level 0 to 7";
            return false;
        }
        const int v = int(*n);
        if (w[1] == "dpi") {
            SetCurrentDpi(mode, v);
            const int position = m_general[size_t(mode - 1)][3] >> 4;
            // Variant 4 reports start with an event code and carry the level plus 1; the others
            // carry the position among enabled levels. In mode 1, "press dpi 2" starts 07 10 01 03
            // or, with default levels, 07 01 03.
            if (v4)
                event({0x10, mode, v + 1});
            else
                event({mode, position});
            return true;
        }
        if (w[1] == "rate" && v >= 1 && v <= 4) {
            if (v4)
                event({0x20, mode, v});
            else
                event({mode, m_general[size_t(mode - 1)][3] >> 4, 0, 0, v});
            return true;
        }
        if (w[1] == "lod" && v4) {
            // Replaces the current level and keeps the level count in the low nibble: 0x26 with
            // level 3 becomes 0x46.
            m_general[size_t(mode - 1)][122] =
                uint8_t((m_general[size_t(mode - 1)][122] & 0x0F) | ((v + 1) << 4));
            event({0x30, mode, v + 1});
            return true;
        }
        if (w[1] == "mode" && v >= 1 && v <= 3) {
            m_cfg.mode = uint8_t(v);
            // Read from the block of the new mode, because each mode remembers its own DPI
            // position.
            const int position = m_general[size_t(v - 1)][3] >> 4;
            if (v4)
                event({0x10, v, position});
            else
                event({v, position});
            return true;
        }
    }
    reply = "unknown command; mouse commands: press dpi|rate|lod|mode N, input HEX";
    return false;
}

std::vector<uint8_t> SimMouseModel::DataReport(const std::string& key) const {
    auto it = m_dataReports.find(key);
    return it == m_dataReports.end() ? std::vector<uint8_t>{} : it->second;
}

std::string SimMouseModel::DumpState() const {
    std::ostringstream out;
    char line[96];
    std::snprintf(line, sizeof line, "vid=%04x pid=%04x variant=%d\n", m_cfg.vendorId,
                  m_cfg.productId, m_cfg.variant);
    // The product name has no length limit here, so it goes through the stream and not the fixed
    // line buffer.
    out << line << "product=" << m_cfg.product << "\n";
    out << "psd=" << HexText(m_cfg.psd) << (m_cfg.refusePsd ? " (refused)" : "") << "\n";
    out << "sensor=" << int(m_cfg.sensorNumber) << "\nmode=" << int(m_cfg.mode)
        << "\ndebounce=" << int(m_cfg.debounce) << "\nlod2=" << HexText(m_lod2) << "\n";
    for (int m = 1; m <= 3; ++m)
        out << "general" << m << "=" << HexText(m_general[size_t(m - 1)]) << "\n";
    // The map is ordered by key, so the dump does not depend on the order in which reports
    // arrived.
    for (const auto& [key, report] : m_dataReports)
        out << "data " << key << "=" << HexText(report) << "\n";
    return out.str();
}
