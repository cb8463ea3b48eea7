#pragma once
// The simulated mouse: three vendor interfaces (6-byte command report id 5, 520-byte data
// report id 4 or 6, 8-byte event report id 7) and the state the command protocol writes.
// Every data report it receives is kept, keyed by its block command, so tests can check key
// matrices, macro buffers and general data blocks.

#include <array>
#include <map>

#include "device/sim/SimModel.h"

struct SimMouseConfig {
    uint16_t vendorId = 0x258A;
    uint16_t productId = 0x1007;
    std::string product = "Vorlyn Gaming Mouse";
    std::array<uint8_t, 4> psd{0x11, 0x22, 0x33, 0x44};
    uint8_t sensorNumber = 2;  // 6-bit sensor number of the general block (2 = 0x3050)
    uint8_t mode = 1;          // current mode 1 to 3
    uint8_t debounce = 4;
    int variant = 0;   // protocol variant; 4: data report id 6, 158-byte block
    int dpiLevel = 0;  // current DPI level (0-based) of every mode
    int dpiCount = 6;  // enabled DPI levels
    int lodLevel = 1;  // current lift-off level (0-based)
    int lodCount = 6;
    bool hasCmd = true;
    bool hasData = true;
    bool hasEvent = true;
    bool refusePsd = false;  // answer the access-code query with a wrong code
};

class SimMouseModel : public SimModel {
public:
    static constexpr int kCmdInterface = 0;
    static constexpr int kDataInterface = 1;
    static constexpr int kEventInterface = 2;
    static constexpr size_t kCmdReportSize = 6;
    static constexpr size_t kDataReportSize = 520;
    static constexpr size_t kEventReportSize = 8;
    static constexpr size_t kGeneralBlockSize = 158;

    explicit SimMouseModel(SimMouseConfig config = {});

    std::string Kind() const override { return "mouse"; }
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

    const SimMouseConfig& Config() const { return m_cfg; }
    // General data block of mode 1 to 3.
    const std::array<uint8_t, kGeneralBlockSize>& GeneralBlock(int mode) const {
        return m_general[size_t(mode - 1)];
    }
    // The last data report received for a key ("11/00/7b", "macro/3"); empty when none.
    std::vector<uint8_t> DataReport(const std::string& key) const;

private:
    uint8_t DataId() const { return m_cfg.variant == 4 ? 6 : 4; }
    void ResetBlocks();
    void HandleCommand(std::span<const uint8_t> report);
    void HandleData(std::span<const uint8_t> report);
    void SetSensorNumber(uint8_t number);
    void SetCurrentDpi(int mode, int level);
    std::vector<uint8_t> LodBlock(int mode) const;

    SimMouseConfig m_cfg;
    std::array<std::array<uint8_t, kGeneralBlockSize>, 3> m_general{};
    std::array<uint8_t, kCmdReportSize> m_cmdAnswer{};
    std::array<uint8_t, kDataReportSize> m_dataAnswer{};
    std::map<std::string, std::vector<uint8_t>> m_dataReports;
    std::array<uint8_t, 2> m_lod2{};  // last SetLOD2 parameters
};
