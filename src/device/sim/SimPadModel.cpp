/*
 * Keeps the pad's whole state in one 26-byte block, which feature reads return and feature writes
 * change from byte 2 on. The access code lives both in m_cfg and in block bytes 0 and 1, and the
 * two copies are updated together. Accepted writes are counted for the dump.
 */
#include "device/sim/SimPadModel.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "device/sim/SimDevice.h"
#include "device/sim/SimSettings.h"

namespace {

constexpr uint8_t kReportId = 0x30;

std::vector<uint8_t> GeneralDescriptor() {
    return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, kReportId, 0x15, 0x00, 0x26,
            0xFF, 0x00, 0x75, 0x08, 0x95, 26,   0x09, 0x01, 0xB1,      0x02, 0xC0};
}

}  // namespace

// The code has to be copied in because GetFeature answers from the block alone.
SimPadModel::SimPadModel(SimPadConfig config) : m_cfg(std::move(config)) {
    m_block[0] = m_cfg.psd[0];
    m_block[1] = m_cfg.psd[1];
    m_block[2] = 1;
    m_block[3] = 0x42;
}

std::vector<SimInterface> SimPadModel::Interfaces() const {
    if (!m_cfg.hasGeneral) return {};
    return {{kGeneralInterface, "general", GeneralDescriptor()}};
}

bool SimPadModel::SetFeature(int iface, std::span<const uint8_t> report) {
    if (iface != kGeneralInterface || !m_cfg.hasGeneral) return false;
    if (report.size() != kReportSize || report[0] != kReportId) return false;
    // Report byte 0 is the id and bytes 1 and 2 lie where the code is, so they are skipped. The
    // remaining 24 bytes fill block bytes 2 to 25 exactly.
    std::copy(report.begin() + 3, report.end(), m_block.begin() + 2);
    ++m_writes;
    return true;
}

bool SimPadModel::GetFeature(int iface, std::span<uint8_t> report) {
    if (iface != kGeneralInterface || !m_cfg.hasGeneral || report[0] != kReportId) return false;
    // Any length from 1 byte up is accepted: a 9-byte read gets the first 8 block bytes, and a
    // longer one keeps its own bytes past the block.
    std::copy_n(m_block.begin(), std::min(m_block.size(), report.size() - 1), report.begin() + 1);
    return true;
}

bool SimPadModel::Set(std::string_view key, std::string_view value, std::string& error) {
    if (const auto taken =
            SetSimIdentity(key, value, m_cfg.vendorId, m_cfg.productId, m_cfg.product, error))
        return *taken;
    if (key == "psd") {
        const auto v = ParseSimHex(value, 4);
        if (!v) {
            error = "psd: expected 4 hex digits";
            return false;
        }
        // "1234" becomes 0x12 and 0x34, then goes into the block so that the next read shows it.
        m_cfg.psd = {uint8_t(*v >> 8), uint8_t(*v)};
        m_block[0] = m_cfg.psd[0];
        m_block[1] = m_cfg.psd[1];
        return true;
    }
    if (key == "interfaces") {
        m_cfg.hasGeneral = value.find("general") != std::string_view::npos;
        return true;
    }
    error = "unknown setting " + std::string(key);
    return false;
}

bool SimPadModel::Control(const std::vector<std::string>&, std::string& reply,
                          std::vector<SimInput>&) {
    // The pad has no commands of its own, so every command fails.
    reply = "unknown command";
    return false;
}

std::string SimPadModel::DumpState() const {
    std::ostringstream out;
    // The access code stays out of the dump.
    out << "lighting=" << HexText(std::span(m_block).subspan(2)) << "\n";
    out << "writes=" << m_writes << "\n";
    return out.str();
}
