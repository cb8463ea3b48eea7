#pragma once
// The mouse's reports, without I/O: the 6-byte command report (id 5), the 520-byte data
// report (id 4, or 6 in protocol variant 4) and the 8-byte event report (id 7), the block
// commands, and the readings taken from the general data block.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace dace {

constexpr uint8_t kCmdReportId = 5;
constexpr uint8_t kEventReportId = 7;
constexpr size_t kCmdReportSize = 6;
constexpr size_t kDataReportSize = 520;
constexpr size_t kDataBlockSize = 518;
constexpr size_t kEventReportSize = 8;
constexpr size_t kAnswerSize = 500;  // taken from a data answer, from report byte 8
constexpr size_t kAnswerOffset = 8;
constexpr size_t kGeneralBlockSize = 140;  // 158 in variant 4
constexpr size_t kGeneralBlockSizeV4 = 158;
constexpr size_t kLodBlockSize = 10;
constexpr size_t kMatrixBytes = 80;
constexpr size_t kMacroBytes = 510;
constexpr size_t kGunTableBytes = 63;
constexpr size_t kMaxProfilePayload = 512;

// Command codes.
enum : uint8_t {
    kGetPsd = 0x01,
    kModeCmd = 0x02,      // GetMode without parameter, SetMode with p1 = mode index + 1
    kDebounceCmd = 0x1A,  // GetDebounce without parameter, SetDebounce with p1
    kSetLOD2 = 0x1B,
    kMacroCmd = 0x30,
};

using Command = std::array<uint8_t, 5>;  // code, p1 to p4
using CmdReport = std::array<uint8_t, kCmdReportSize>;
using DataBlock = std::array<uint8_t, kDataBlockSize>;
using DataReport = std::array<uint8_t, kDataReportSize>;

// Protocol variant: the low four bits of nMsFw.
inline int Variant(int32_t msFw) {
    return msFw & 0x0F;
}
inline uint8_t DataReportId(int variant) {
    return variant == 4 ? 6 : 4;
}
inline int ReplyDelayMs(int variant) {
    return variant == 1 ? 40 : 20;
}

CmdReport BuildCmdReport(const Command& cmd);
// Report byte 0 = id, bytes 1 to 518 = the block, byte 519 = 0.
DataReport BuildDataReport(uint8_t reportId, const DataBlock& block);

// Block commands; modes are numbered 1 to 3. nullopt when the arguments cannot be sent.
std::optional<DataBlock> ProfileBlock(int mode, std::span<const uint8_t> general, int variant);
std::optional<DataBlock> LodBlock(int mode, std::span<const uint8_t, kLodBlockSize> lod);
std::optional<DataBlock> MatrixBlock(int mode, std::span<const uint8_t, kMatrixBytes> matrix);
std::optional<DataBlock> MacroBlock(int bufferIndex, std::span<const uint8_t, kMacroBytes> macro);
DataBlock GunDataBlock(std::span<const uint8_t, kGunTableBytes> table, uint8_t gameValue);

// Command code of GetProfile / SetProfile of a mode (0x11, 0x21, 0x31), of GetLOD / SetLOD
// (0x51, 0x52) and of SetMatrix (0x12, 0x22, 0x32).
inline uint8_t ProfileCode(int mode) {
    return uint8_t(mode * 0x10 + 1);
}
inline uint8_t LodCode(int mode) {
    return uint8_t(0x50 + mode);
}
inline uint8_t MatrixCode(int mode) {
    return uint8_t(mode * 0x10 + 2);
}

// Event report bytes b0..b7 (b0 = id) packed for the owner: variant 4 passes b1 to b4,
// the other variants b1, b2, b4, b5.
uint32_t PackEventReport(std::span<const uint8_t> report, int variant);

// Readings from the general data block (byte positions of the block, not of the report).
inline uint8_t SensorNumber(std::span<const uint8_t> general) {
    return general[1] & 0x3F;
}
// Current DPI level (0-based) from bytes 3 and 4; nullopt when the block names none below
// levelCount (the sensor's DPI level count).
std::optional<int> CurrentDpiLevel(std::span<const uint8_t> general, int variant, int levelCount);
// Current lift-off level from bytes 122 and 123: the n-th clear bit of the mask, n = byte 122 / 16.
std::optional<int> CurrentLodLevel(std::span<const uint8_t> general);
// Current lift-off level from a lift-off block answer: byte 1 / 16 - 1, not below 0.
int LodLevelFromBlock(std::span<const uint8_t> lod);

}  // namespace dace
