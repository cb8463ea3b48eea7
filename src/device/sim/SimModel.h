#pragma once
// A simulated device's behaviour: its interfaces and what it does with the reports that
// reach it. One model per product kind (the mouse now; keyboard and pad plug in the same way).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SimInterface {
    int number = 0;
    std::string name;                 // short name used in the transcript ("cmd", "data", ...)
    std::vector<uint8_t> descriptor;  // HID report descriptor of its one top-level collection
};

struct SimInput {
    int interfaceNumber = 0;
    std::vector<uint8_t> report;  // id at byte 0
};

class SimModel {
public:
    virtual ~SimModel() = default;
    virtual std::string Kind() const = 0;
    virtual uint16_t VendorId() const = 0;
    virtual uint16_t ProductId() const = 0;
    virtual std::string Product() const = 0;
    virtual std::vector<SimInterface> Interfaces() const = 0;

    // A feature report reached the device (id at byte 0). false: the device stalls it.
    virtual bool SetFeature(int interfaceNumber, std::span<const uint8_t> report) = 0;
    // The device's answer to a feature read; report[0] holds the asked id, its size the asked
    // length. false: the device stalls it.
    virtual bool GetFeature(int interfaceNumber, std::span<uint8_t> report) = 0;

    // Changes one setting of the device ("sensor", "psd", ...); false with a reason otherwise.
    virtual bool Set(std::string_view key, std::string_view value, std::string& error) = 0;
    // A model command ("press dpi 2"); the reports the device sends in answer go to inputs.
    // Returns false (with the reason in reply) for an unknown or malformed command.
    virtual bool Control(const std::vector<std::string>& words, std::string& reply,
                         std::vector<SimInput>& inputs) = 0;
    // Everything the device holds, one item per line.
    virtual std::string DumpState() const = 0;
};
