#pragma once
// The simulated keyboards. Family A ("nol"): a command interface (feature report id 5) and a
// data interface (feature report id 6, 1032 bytes) carrying the configuration block, the key
// matrix, the effect colour table, the key colour groups and the macro images. Family B
// ("tov"): one interface with the 504-byte key matrix (feature report id 9).
//
// Either family can also offer the consumer-page interface the key-switch monitor listens on
// (input report id 2, two bytes): "press POS" sends the key-switch report of the code the
// matrix holds at POS when that code is a key-switch code.

#include <array>
#include <map>
#include <optional>

#include "device/sim/SimModel.h"

struct SimKeyboardConfig {
    char family = 'A';  // 'A' or 'B'
    uint16_t vendorId = 0x258A;
    uint16_t productId = 0x0016;
    std::string product = "Vorlyn Gaming Keyboard";
    bool hasCmd = true;            // family A
    bool hasData = true;           // family A; family B: the matrix interface
    bool hasSwitch = true;         // the key-switch (consumer page) interface
    uint8_t profileAnswer = 0x83;  // first block byte of the configuration answer
};

class SimKeyboardModel : public SimModel {
public:
    static constexpr int kCmdInterface = 0;
    static constexpr int kDataInterface = 1;  // family B: the matrix interface
    static constexpr int kSwitchInterface = 2;
    static constexpr size_t kDataReportSize = 1032;
    static constexpr size_t kConfigSize = 136;
    static constexpr size_t kMatrixBytes = 1024;
    static constexpr size_t kTovReportSize = 505;
    static constexpr size_t kTovMatrixBytes = 504;

    explicit SimKeyboardModel(SimKeyboardConfig config = {});

    std::string Kind() const override { return "keyboard"; }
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

    const SimKeyboardConfig& Config() const { return m_cfg; }
    const std::array<uint8_t, kConfigSize>& ConfigBlock() const { return m_config; }
    // Family A: 1024 bytes; family B: 504 bytes.
    const std::vector<uint8_t>& Matrix() const { return m_matrix; }
    // The four bytes of matrix position p.
    std::array<uint8_t, 4> Code(size_t p) const;
    void SetCode(size_t p, std::array<uint8_t, 4> code);
    // The last payload received for a table ("colour", "led/ac", "macro/cc"); empty when none.
    std::vector<uint8_t> Table(const std::string& key) const;
    // The access code last sent (empty when none was sent).
    std::vector<uint8_t> Password() const { return m_password; }

private:
    bool IsA() const { return m_cfg.family == 'A'; }
    void HandleCommand(std::span<const uint8_t> report);
    void HandleBlock(std::span<const uint8_t> report);
    std::optional<SimInput> SwitchReport(size_t pos) const;

    SimKeyboardConfig m_cfg;
    std::array<uint8_t, kConfigSize> m_config{};
    std::vector<uint8_t> m_matrix;
    std::array<uint8_t, kDataReportSize> m_answer{};
    std::map<std::string, std::vector<uint8_t>> m_tables;
    std::vector<uint8_t> m_password;
};
