#pragma once
// The simulated mouse pad: one vendor interface with one feature report (id 0x30, 27 bytes)
// carrying the general block. Bytes 0 and 1 are the pad's access code; the pad keeps them
// whatever is written.

#include <array>

#include "device/sim/SimModel.h"

struct SimPadConfig {
    uint16_t vendorId = 0x258A;
    uint16_t productId = 0x0030;
    std::string product = "Vorlyn Gaming Mouse Pad";
    std::array<uint8_t, 2> psd{0x12, 0x34};
    bool hasGeneral = true;
};

class SimPadModel : public SimModel {
public:
    static constexpr int kGeneralInterface = 0;
    static constexpr size_t kReportSize = 27;
    static constexpr size_t kBlockSize = 26;

    explicit SimPadModel(SimPadConfig config = {});

    std::string Kind() const override { return "pad"; }
    uint16_t VendorId() const override { return m_cfg.vendorId; }
    uint16_t ProductId() const override { return m_cfg.productId; }
    std::string Product() const override { return m_cfg.product; }
    std::vector<SimInterface> Interfaces() const override;
    bool SetFeature(int iface, std::span<const uint8_t> report) override;
    bool GetFeature(int iface, std::span<uint8_t> report) override;
    bool Set(std::string_view key, std::string_view value, std::string& error) override;
    bool Control(const std::vector<std::string>& words, std::string& reply,
                 std::vector<SimInput>& inputs) override;
    std::string DumpState() const override;

    const std::array<uint8_t, kBlockSize>& Block() const { return m_block; }
    int Writes() const { return m_writes; }

private:
    SimPadConfig m_cfg;
    std::array<uint8_t, kBlockSize> m_block{};
    int m_writes = 0;
};
