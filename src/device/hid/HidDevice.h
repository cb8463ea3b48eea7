#pragma once
// The HID port's view of one interface (one top-level collection) and of an open handle.
//
// Byte conventions of every transfer, whatever the backend (they follow the Windows HID
// calls the protocol code was written for):
//   - a report buffer always starts with the report id at byte 0 (0 for a device that uses no
//     report ids) and its size counts that byte;
//   - the report lengths of HidInterfaceInfo are the longest report of each kind, id byte
//     included (see ReportDescriptor.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/hid/ReportDescriptor.h"

struct HidInterfaceInfo {
    std::string backend;  // "hidraw" or "sim"
    std::string path;     // backend address of the device node the interface lives on
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    HidReportLengths lengths;
    int interfaceNumber = -1;   // USB interface, -1 when unknown
    bool usesReportIds = true;  // whether the node's reports carry an id byte on the wire
    // Ids of this collection's input reports (empty: unknown, take every report of the node).
    std::vector<uint8_t> inputReportIds;
    std::string product;  // product string, UTF-8
};

enum class ReadStatus { Ok, Cancelled, Gone, Error };

struct ReadResult {
    ReadStatus status = ReadStatus::Error;
    size_t length = 0;  // bytes placed in the buffer, id byte included
};

// One open interface. Transfers may be called from several threads; ReadInput is meant for
// one reader thread, CancelRead may be called from any thread.
class HidHandle {
public:
    explicit HidHandle(HidInterfaceInfo info) : m_info(std::move(info)) {}
    virtual ~HidHandle() = default;
    HidHandle(const HidHandle&) = delete;
    HidHandle& operator=(const HidHandle&) = delete;

    const HidInterfaceInfo& Info() const { return m_info; }

    // Sends a feature report: report[0] = report id, report.size() = whole report.
    virtual bool SetFeature(std::span<const uint8_t> report) = 0;
    // Reads a feature report into report (report[0] preset to the id); a shorter answer
    // leaves the rest of the buffer zero.
    virtual bool GetFeature(std::span<uint8_t> report) = 0;
    virtual std::string ProductString() = 0;
    // Waits for the next input report and copies it into buffer (id at byte 0, cut to the
    // buffer). Returns Cancelled when CancelRead was called since the last read (the cancel
    // is consumed, like an auto-reset event), Gone when the device went away.
    virtual ReadResult ReadInput(std::span<uint8_t> buffer) = 0;
    virtual void CancelRead() = 0;
    // System error code of the last failed call (errno style), 0 when none.
    virtual int LastError() const = 0;

private:
    HidInterfaceInfo m_info;
};

// A source of HID interfaces: the real devices, or the simulator.
class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::string Name() const = 0;
    // Every interface (top-level collection) of every device the backend can see now.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Opens the interface; null (with errno-style error in *error) when it cannot be opened.
    virtual std::shared_ptr<HidHandle> Open(const HidInterfaceInfo& info, int* error) = 0;
};
