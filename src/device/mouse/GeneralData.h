#pragma once
// The general data block of a mode (report rate, DPI levels, lighting and lift-off) and the
// lift-off block of protocol variant 4. Apply reads the block from the mouse, lets these
// builders overwrite the bytes the profile decides and writes it back; every other byte keeps
// what the mouse reported.
#include <array>
#include <cstdint>
#include <span>

#include "config/MouseDesc.h"
#include "profile/ProfileRecord.h"

constexpr size_t kGeneralBlockSize = 140;
constexpr size_t kGeneralBlockSizeV4 = 158;
// The builders write up to byte 157; a work buffer must hold at least this many bytes.
constexpr size_t kGeneralWorkSize = 160;
constexpr size_t kLiftOffBlockSize = 10;

// The parts of nMsFw.
constexpr int ProtocolVariant(int32_t msFw) {
    return msFw & 0x0F;
}
constexpr int GameModeBits(int32_t msFw) {
    return (msFw >> 4) & 0x0F;
}
constexpr int LightingVariant(int32_t msFw) {
    return int(uint32_t(msFw) >> 8);
}

struct GeneralDataInputs {
    int32_t msFw = 0;
    const MouseDesc* desc = nullptr;  // required
    uint32_t sensorId = 0;            // converts DPI values to codes
    int defaultLevel = -1;            // the description's default DPI level, negative for none
    bool reset = false;               // the device object's reset flag
    int curDpiLevel = -1;             // the level the mouse last reported for this mode
    int curLodLevel = 0;              // the lift-off level the mouse last reported
};

// Overwrites the profile's bytes of mode `modeNumber` (1 to 3; others change nothing).
void BuildGeneralData(std::span<uint8_t, kGeneralWorkSize> block, ConstMouseMode mode,
                      int modeNumber, const GeneralDataInputs& in);
// The game mode (mode index 1 when nMsFw has game-mode bits) always runs at rate code 2,
// unless the description's ShowUsbRateForPUBG says otherwise.
void ApplyGameModeRate(std::span<uint8_t, kGeneralWorkSize> block, int modeIndex, int32_t msFw,
                       const MouseDesc& desc);

// The 10-byte lift-off block of protocol variant 4.
std::array<uint8_t, kLiftOffBlockSize> BuildLiftOffBlock(ConstMouseMode mode, int curLodLevel,
                                                         const MouseDesc& desc);
// Hardware code of a lift-off value ("LODSet" -> "LODHw"), 1 when the value is not listed.
uint8_t LiftOffCode(uint8_t value, const MouseDesc& desc);

// Rate code of a report rate: 0x125 -> 1, 0x250 -> 2, 0x500 -> 3, 0x1000 -> 4, other -> 3.
uint8_t RateCode(int32_t rate);
// Number of lighting effects the description lists.
int LedEffectCount(const MouseDesc& desc);
