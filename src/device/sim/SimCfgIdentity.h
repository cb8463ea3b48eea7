#pragma once
// The simulated mouse as a product's cfg.ini describes it: the settings ("vid=258A",
// "pid=1042", "psd=11223344", "sensor=15") that make the simulator pass the program's checks
// for that product (USB identity, access code, the sensor it starts with).
#include <optional>
#include <string>
#include <vector>

class IniFile;

// The settings, in the order they are to be applied; none when the file does not describe a
// mouse the simulator can be (`error` says why).
std::optional<std::vector<std::string>> SimMouseSettingsFromCfg(const IniFile& cfg,
                                                                std::string& error);
