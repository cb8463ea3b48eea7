#pragma once
// Simulated devices: the interfaces announced by vorlyn-devsim processes in the runtime
// folder, reached through their Unix sockets. To the rest of the program they look like real
// devices apart from the backend name.

#include "device/hid/HidDevice.h"

// A feature transfer that gets no answer within this time fails (ETIMEDOUT).
constexpr int kSimTransferTimeoutMs = 500;

class SimBackend : public HidBackend {
public:
    explicit SimBackend(std::string dir) : m_dir(std::move(dir)) {}
    std::string Name() const override { return "sim"; }
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::shared_ptr<HidHandle> Open(const HidInterfaceInfo& info, int* error) override;
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
};
