#pragma once
// HID report-descriptor parser: the top-level collections of a descriptor with the byte
// lengths of their input, output and feature reports, counted as Windows counts them (the
// longest report of each kind, report-id byte included even when the device uses no report
// ids; 0 when the collection has no report of that kind).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct HidReportLengths {
    int input = 0;
    int output = 0;
    int feature = 0;
    bool operator==(const HidReportLengths&) const = default;
};

struct HidTopCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    HidReportLengths lengths;
    bool operator==(const HidTopCollection&) const = default;
};

struct HidDescriptorParse {
    std::vector<HidTopCollection> collections;
    // True when any report carries a report id (then every report has the id byte on the wire).
    bool usesReportIds = false;
    // Per collection (same order): the ids of its input reports, so a reader of a node that
    // carries several collections can keep to one of them.
    std::vector<std::vector<uint8_t>> inputReportIds;
    // Empty when the whole descriptor was understood; otherwise what was wrong (the collections
    // found up to that point are kept).
    std::string error;
};

HidDescriptorParse ParseReportDescriptor(std::span<const uint8_t> descriptor);

// Reads hex text ("05 01 09 02", "0x05,0x01", "050109") into bytes; nullopt when the text
// holds anything but hex digit pairs, separators (space, comma, new line) and "0x" prefixes.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text);
