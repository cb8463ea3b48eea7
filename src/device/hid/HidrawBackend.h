#pragma once
// Real devices: hidapi on hidraw. hidapi does not give report lengths, so each node's report
// descriptor is read from sysfs and measured with our own parser; every top-level collection
// of a node becomes one interface (all of them open the same node).

#include "device/hid/HidDevice.h"

class HidrawBackend : public HidBackend {
public:
    HidrawBackend();
    std::string Name() const override { return "hidraw"; }
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::shared_ptr<HidHandle> Open(const HidInterfaceInfo& info, int* error) override;
};

// The report descriptor of a hidraw node (/dev/hidrawN) from sysfs; empty when unreadable.
std::vector<uint8_t> ReadHidrawDescriptor(const std::string& devicePath);
