/*
 * Emulates a keyboard of one of two families in memory, answering feature reports as the hardware
 * would. SetFeature checks interface, report id and length, then stores a written block or, for a
 * family A command, prepares the answer that a later GetFeature on the data interface fetches.
 * Family B has no command step: its matrix is written and read directly. The matrix links both
 * sides, since a "press" command looks up the code stored there to decide whether an input report
 * results. The model has no lock of its own.
 */
#include "device/sim/SimKeyboardModel.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "device/sim/SimDevice.h"
#include "device/sim/SimSettings.h"

namespace {

constexpr uint8_t kFeatureItem = 0xB1;
constexpr uint8_t kInputItem = 0x81;
constexpr uint8_t kCmdId = 5;
constexpr uint8_t kDataId = 6;
constexpr uint8_t kTovId = 9;
constexpr uint8_t kSwitchId = 2;
// Block byte 0 is report byte 1, hence 7 + 1 = 8. That leaves 1032 - 8 = 1024 bytes, exactly one
// family A matrix.
constexpr size_t kPayloadAt = 8;  // report byte of block byte 7

// One top-level collection with one report of `bytes` data bytes.
std::vector<uint8_t> Descriptor(uint16_t page, uint8_t reportId, uint16_t bytes, uint8_t mainItem) {
    // A usage page above 0xFF needs the two-byte item, low byte first: 0xFF00 becomes 06 00 FF,
    // while 0x0C becomes 05 0C.
    std::vector<uint8_t> d;
    if (page > 0xFF)
        d = {0x06, uint8_t(page), uint8_t(page >> 8)};
    else
        d = {0x05, uint8_t(page)};
    // The report count excludes the report id and is written low byte first: 1031 gives 07 04. The
    // logical maximum of 255 takes two bytes because a single FF would read as -1.
    const std::vector<uint8_t> rest = {
        0x09, 0x01, 0xA1,     0x01, 0x85, reportId, 0x15,           0x00,
        0x26, 0xFF, 0x00,     0x75, 0x08, 0x96,     uint8_t(bytes), uint8_t(bytes >> 8),
        0x09, 0x01, mainItem, 0x02, 0xC0};
    d.insert(d.end(), rest.begin(), rest.end());
    return d;
}

// The address is always two hex digits, so "led" with 0xAC gives "led/ac", the form that Table
// expects.
std::string TableKey(const char* kind, uint8_t address) {
    char key[24];
    std::snprintf(key, sizeof key, "%s/%02x", kind, address);
    return key;
}

}  // namespace

SimKeyboardModel::SimKeyboardModel(SimKeyboardConfig config) : m_cfg(std::move(config)) {
    // A keyboard fresh from the factory: plain key codes, a recognisable configuration block.
    m_matrix.assign(IsA() ? kMatrixBytes : kTovMatrixBytes, 0);
    const size_t codes = m_matrix.size() / 4;
    // Family A has 1024 / 4 = 256 positions and is filled up to 132; family B has 504 / 4 = 126,
    // so all are filled. The code value sits in the last byte for A and in the third for B.
    for (size_t p = 0; p < std::min<size_t>(codes, 132); ++p) {
        if (IsA())
            m_matrix[4 * p + 3] = uint8_t(p + 1);
        else
            m_matrix[4 * p + 2] = uint8_t(p + 1);
    }
    // The values run from 0x40 to 0xC7 without repeating, so a shifted or truncated copy shows up.
    for (size_t i = 0; i < m_config.size(); ++i) m_config[i] = uint8_t(0x40 + i);
}

std::vector<SimInterface> SimKeyboardModel::Interfaces() const {
    std::vector<SimInterface> list;
    if (IsA()) {
        if (m_cfg.hasCmd)
            list.push_back({kCmdInterface, "cmd", Descriptor(0xFF00, kCmdId, 5, kFeatureItem)});
        if (m_cfg.hasData)
            list.push_back({kDataInterface, "data",
                            Descriptor(0xFF00, kDataId, kDataReportSize - 1, kFeatureItem)});
    } else if (m_cfg.hasData) {
        // Family B consults hasData for its matrix interface; hasCmd has no effect on it.
        list.push_back(
            {kDataInterface, "matrix", Descriptor(0xFF00, kTovId, kTovMatrixBytes, kFeatureItem)});
    }
    if (m_cfg.hasSwitch)
        list.push_back({kSwitchInterface, "switch", Descriptor(0x0C, kSwitchId, 2, kInputItem)});
    return list;
}

// A position beyond the matrix yields four zero bytes. For family A, position 255 ends at byte
// 1024 and is the last one accepted.
std::array<uint8_t, 4> SimKeyboardModel::Code(size_t p) const {
    std::array<uint8_t, 4> c{};
    if (4 * p + 4 <= m_matrix.size()) std::copy_n(m_matrix.begin() + 4 * p, 4, c.begin());
    return c;
}

// Writes beyond the matrix are silently ignored, so its size never changes here.
void SimKeyboardModel::SetCode(size_t p, std::array<uint8_t, 4> code) {
    if (4 * p + 4 <= m_matrix.size()) std::copy(code.begin(), code.end(), m_matrix.begin() + 4 * p);
}

std::vector<uint8_t> SimKeyboardModel::Table(const std::string& key) const {
    const auto it = m_tables.find(key);
    return it == m_tables.end() ? std::vector<uint8_t>{} : it->second;
}

// Needs at least 7 bytes, which SetFeature checks. The answer is a snapshot: a matrix written
// afterwards appears only once the read command is sent again. Clearing the buffer first keeps the
// previous answer out, so an unknown command leaves just the report id and zeros.
void SimKeyboardModel::HandleCommand(std::span<const uint8_t> r) {
    m_answer.fill(0);
    m_answer[0] = kDataId;
    switch (r[1]) {
        case 0x01:
            // Keeps report bytes 2 to 5; anything after them is dropped.
            m_password.assign(r.begin() + 2, r.begin() + std::min<size_t>(r.size(), 6));
            break;
        case 0x83:
            m_answer[1] = m_cfg.profileAnswer;
            std::copy(m_config.begin(), m_config.end(), m_answer.begin() + kPayloadAt);
            break;
        case 0x84:
            m_answer[1] = 0x84;
            m_answer[2] = r[2];
            // The 1024 bytes fill the answer from byte 8 to its very end, so this relies on the
            // family A matrix size.
            std::copy(m_matrix.begin(), m_matrix.end(), m_answer.begin() + kPayloadAt);
            break;
        default:
            break;
    }
}

// The copies below have no bounds checks of their own; they depend on SetFeature accepting only
// full 1032-byte reports, which makes the payload 1024 bytes.
void SimKeyboardModel::HandleBlock(std::span<const uint8_t> r) {
    const uint8_t function = r[1], address = r[2];
    const auto payload = r.subspan(kPayloadAt);
    switch (function) {
        case 3:
            std::copy_n(payload.begin(), kConfigSize, m_config.begin());
            break;
        case 4:
            std::copy_n(payload.begin(), kMatrixBytes, m_matrix.begin());
            break;
        case 5:
            // Each address has its own entry, and a repeated write replaces the earlier image.
            m_tables[TableKey("macro", address)].assign(payload.begin(), payload.begin() + 1024);
            break;
        case 8:
            m_tables["colour"].assign(payload.begin(), payload.begin() + 1024);
            break;
        case 9:
            m_tables[TableKey("led", address)].assign(payload.begin(), payload.begin() + 792);
            break;
        default:
            // Other functions are kept whole so that DumpState still shows them. The key holds the
            // function but not the address, so the last write per function wins.
            m_tables[TableKey("block", function)].assign(payload.begin(), payload.end());
            break;
    }
}

bool SimKeyboardModel::SetFeature(int iface, std::span<const uint8_t> report) {
    if (IsA() && iface == kCmdInterface && m_cfg.hasCmd) {
        // Commands are 7 bytes, the access code 9.
        if (report.size() < 7 || report.size() > 9 || report[0] != kCmdId) return false;
        HandleCommand(report);
        return true;
    }
    if (IsA() && iface == kDataInterface && m_cfg.hasData) {
        if (report.size() != kDataReportSize || report[0] != kDataId) return false;
        HandleBlock(report);
        return true;
    }
    if (!IsA() && iface == kDataInterface && m_cfg.hasData) {
        if (report.size() != kTovReportSize || report[0] != kTovId) return false;
        // The report id is not stored: 505 - 1 = 504 bytes, the exact size of the family B matrix.
        std::copy(report.begin() + 1, report.end(), m_matrix.begin());
        return true;
    }
    return false;
}

// Byte 0 of the buffer selects the report, so the buffer must not be empty. The command interface
// is never readable; its results come through the data interface.
bool SimKeyboardModel::GetFeature(int iface, std::span<uint8_t> report) {
    if (IsA() && iface == kDataInterface && m_cfg.hasData && report[0] == kDataId) {
        std::copy_n(m_answer.begin(), std::min(report.size(), m_answer.size()), report.begin());
        return true;
    }
    if (!IsA() && iface == kDataInterface && m_cfg.hasData && report[0] == kTovId) {
        std::fill(report.begin(), report.end(), 0);
        report[0] = kTovId;
        std::copy_n(m_matrix.begin(), std::min(report.size() - 1, m_matrix.size()),
                    report.begin() + 1);
        return true;
    }
    return false;
}

// A key-switch code is mark, 0, 0x30, value, where the mark depends on the family. For family A,
// 04 00 30 07 gives the report 02 07 30; any other pattern counts as a plain key.
std::optional<SimInput> SimKeyboardModel::SwitchReport(size_t pos) const {
    const auto c = Code(pos);
    const uint8_t mark = IsA() ? 0x04 : 0x01;
    if (c[0] != mark || c[1] != 0 || c[2] != 0x30) return std::nullopt;
    return SimInput{kSwitchInterface, {kSwitchId, c[3], 0x30}};
}

bool SimKeyboardModel::Set(std::string_view key, std::string_view value, std::string& error) {
    // Identity settings are tried first; an empty result means the key was not one of them and the
    // checks below go on.
    if (const auto taken =
            SetSimIdentity(key, value, m_cfg.vendorId, m_cfg.productId, m_cfg.product, error))
        return *taken;
    if (key == "family") {
        if (value != "A" && value != "B") {
            error = "family: expected A or B";
            return false;
        }
        *this = SimKeyboardModel([&] {
            // The family decides the matrix size, so the whole model is rebuilt. Identity and
            // interface settings survive through the copied configuration, while matrix,
            // configuration block, tables, pending answer and access code start afresh.
            SimKeyboardConfig c = m_cfg;
            c.family = value[0];
            return c;
        }());
        return true;
    }
    if (key == "interfaces") {
        // The value is the complete list: "cmd,data" also turns the switch interface off. Names
        // are found as substrings, so any separator works.
        m_cfg.hasCmd = value.find("cmd") != std::string_view::npos;
        m_cfg.hasData = value.find("data") != std::string_view::npos ||
                        value.find("matrix") != std::string_view::npos;
        m_cfg.hasSwitch = value.find("switch") != std::string_view::npos;
        return true;
    }
    if (key == "profile-answer") {
        const auto v = ParseSimNumber(value, 16, 0, 0xFF);
        if (!v) {
            error = "profile-answer: expected 2 hex digits";
            return false;
        }
        m_cfg.profileAnswer = uint8_t(*v);
        return true;
    }
    error = "unknown setting " + std::string(key);
    return false;
}

bool SimKeyboardModel::Control(const std::vector<std::string>& w, std::string& reply,
                               std::vector<SimInput>& inputs) {
    if (w.size() == 2 && w[0] == "press") {
        // The bound follows the current matrix: 0 to 255 for family A, 0 to 125 for family B.
        const auto pos = ParseSimNumber(w[1], 10, 0, long(m_matrix.size() / 4) - 1);
        if (!pos) {
            reply = "usage: press POS (matrix position)";
            return false;
        }
        if (!m_cfg.hasSwitch) {
            reply = "no key-switch interface";
            return false;
        }
        if (auto input = SwitchReport(size_t(*pos))) {
            // The report is only handed back through the list; delivering it is up to the caller.
            // A plain key succeeds too, but adds nothing.
            inputs.push_back(*input);
            reply = "key-switch " + HexText(input->report);
        } else {
            reply = "plain key";
        }
        return true;
    }
    reply = "unknown command";
    return false;
}

std::string SimKeyboardModel::DumpState() const {
    std::ostringstream out;
    out << "family=" << m_cfg.family << "\n";
    if (IsA()) out << "config=" << HexText(m_config) << "\n";
    out << "matrix=" << HexText(m_matrix) << "\n";
    // Reveals only that an access code arrived, not its bytes.
    if (!m_password.empty()) out << "password-sent=yes\n";
    for (const auto& [key, bytes] : m_tables) out << key << "=" << HexText(bytes) << "\n";
    return out.str();
}
