#pragma once
// How simulated devices announce themselves: a runtime folder ($VORLYN_SIM_DIR, else
// $XDG_RUNTIME_DIR/vorlyn-sim/, else /tmp/vorlyn-sim-<uid>/) holds for each plugged device
// "<name>.dev" (the announcement), "<name>.sock" (its transfers) and "<name>.ctl" (control).
//
// Announcement format, one "key=value" per line:
//   pid-of-host=<process id of vorlyn-devsim>   (a dead host's announcement is ignored)
//   vid=<hex> / pid=<hex> / product=<text>
//   interface=<number> <name> <report descriptor in hex>   (one line per interface)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/sim/SimModel.h"

struct SimAnnouncement {
    std::string name;  // file stem
    long hostPid = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
    std::vector<SimInterface> interfaces;
};

// The folder of the announcements and sockets, ending in '/': VORLYN_SIM_DIR, else "vorlyn-sim"
// in the user's private runtime folder (platform::PrivateRuntimeDir). Empty when that folder is
// not safe; `problem` (when given) then tells why.
std::string SimRuntimeDir(std::string* problem = nullptr);

std::string FormatAnnouncement(const SimAnnouncement& a);
std::optional<SimAnnouncement> ParseAnnouncement(const std::string& name, const std::string& text);

// Every announcement in the folder whose host process is alive.
std::vector<SimAnnouncement> ReadAnnouncements(const std::string& dir);
// Writes "<dir><name>.dev" atomically, so a reader never sees half of it.
bool WriteAnnouncement(const std::string& dir, const SimAnnouncement& a);

// Sends one control line to a device's control socket and returns the reply (which ends
// with "ok" or "error: <reason>"); nullopt when the device cannot be reached.
std::optional<std::string> SimControl(const std::string& dir, const std::string& name,
                                      const std::string& line, int timeoutMs = 5000);
