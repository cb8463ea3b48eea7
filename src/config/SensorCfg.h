#pragma once
// Sensor records read from the "SENSOR_%d" sections, and the built-in resolution table.
#include <array>
#include <cstdint>

struct SensorCfg {
    uint32_t nSensorId = 0;
};

struct SensorTable {
    uint32_t nSensor = 0;  // sensor id of the connected mouse
    std::array<SensorCfg, 9> cfg{};
};
