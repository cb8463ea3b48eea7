/*
 * Turns commands and payloads into the fixed-size arrays sent to the mouse, and takes levels and
 * events out of the bytes it returns. The block builders write a three-byte header and put the
 * payload from byte 7 on, and BuildDataReport then moves the block one byte back to make room for
 * the report id. Builders that take a mode or buffer number answer nullopt when it is out of
 * range.
 */
#include "device/mouse/DaceReports.h"

#include <algorithm>

namespace dace {

CmdReport BuildCmdReport(const Command& cmd) {
    CmdReport r{};
    r[0] = kCmdReportId;
    std::copy(cmd.begin(), cmd.end(), r.begin() + 1);
    return r;
}

DataReport BuildDataReport(uint8_t reportId, const DataBlock& block) {
    DataReport r{};
    r[0] = reportId;
    std::copy(block.begin(), block.end(), r.begin() + 1);
    return r;
}

namespace {
DataBlock Block(uint8_t code, uint8_t sub, uint8_t kind) {
    DataBlock b{};
    b[0] = code;
    b[1] = sub;
    b[2] = kind;
    return b;
}
}  // namespace

std::optional<DataBlock> ProfileBlock(int mode, std::span<const uint8_t> general, int variant) {
    if (mode < 1 || mode > 3 || general.size() > kMaxProfilePayload) return std::nullopt;
    DataBlock b = Block(ProfileCode(mode), 0, variant == 4 ? 159 : 123);
    std::copy(general.begin(), general.end(), b.begin() + 7);
    return b;
}

std::optional<DataBlock> LodBlock(int mode, std::span<const uint8_t, kLodBlockSize> lod) {
    if (mode < 1 || mode > 2) return std::nullopt;
    DataBlock b = Block(LodCode(mode), 0, kLodBlockSize);
    std::copy(lod.begin(), lod.end(), b.begin() + 7);
    return b;
}

std::optional<DataBlock> MatrixBlock(int mode, std::span<const uint8_t, kMatrixBytes> matrix) {
    if (mode < 1 || mode > 3) return std::nullopt;
    DataBlock b = Block(MatrixCode(mode), 0, 0x50);
    std::copy(matrix.begin(), matrix.end(), b.begin() + 7);
    return b;
}

// The buffer number takes byte 7, so the macro starts at 8 and fills the block exactly: 8 + 510 =
// 518.
std::optional<DataBlock> MacroBlock(int bufferIndex, std::span<const uint8_t, kMacroBytes> macro) {
    if (bufferIndex < 1 || bufferIndex > 255) return std::nullopt;
    DataBlock b = Block(kMacroCmd, 2, 0);
    b[7] = uint8_t(bufferIndex);
    std::copy(macro.begin(), macro.end(), b.begin() + 8);
    return b;
}

DataBlock GunDataBlock(std::span<const uint8_t, kGunTableBytes> table, uint8_t gameValue) {
    DataBlock b = Block(0x32, 0, 0x25);
    std::copy(table.begin(), table.end(), b.begin() + 7);
    // Must follow the copy: it replaces table byte 36 (43 - 7).
    b[43] = gameValue;
    return b;
}

// Bytes missing from a short report count as 0. For bytes 07 01 02 03 04 05, variant 4 gives
// 0x04030201 and the others give 0x05040201.
uint32_t PackEventReport(std::span<const uint8_t> r, int variant) {
    auto at = [&](size_t i) { return i < r.size() ? uint32_t(r[i]) : 0u; };
    if (variant == 4) return at(1) | at(2) << 8 | at(3) << 16 | at(4) << 24;
    return at(1) | at(2) << 8 | at(4) << 16 | at(5) << 24;
}

std::optional<int> CurrentDpiLevel(std::span<const uint8_t> g, int variant, int levelCount) {
    const int position = g[3] >> 4;
    if (variant == 4) {
        // A level beyond the sensor's levels would point outside the DPI tables.
        if (position >= 1 && position <= (g[3] & 0x0F) && position <= levelCount)
            return position - 1;
        return std::nullopt;
    }
    // The high half of byte 3 counts enabled levels only. With g[3] = 0x20 and g[4] = 0x02, level
    // 1 is disabled, so the second enabled level is 2. If the count is never reached, the position
    // itself serves as the level, provided it is below levelCount.
    int level = position;
    int enabled = 0;
    for (int i = 0; i < levelCount; ++i) {
        // Levels beyond the eight of the mask count as enabled.
        const bool disabled = i < 8 && (g[4] & (1 << i));
        if (!disabled && ++enabled == position) {
            level = i;
            break;
        }
    }
    if (level < levelCount) return level;
    return std::nullopt;
}

// Needs at least 124 bytes. With byte 122 = 0x20 and mask 0x01, bit 0 is skipped and the second
// clear bit is 2. A count of 0 matches nothing.
std::optional<int> CurrentLodLevel(std::span<const uint8_t> g) {
    const int n = g[122] >> 4;
    int clear = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (!(g[123] & (1 << bit)) && ++clear == n) return bit;
    return std::nullopt;
}

int LodLevelFromBlock(std::span<const uint8_t> lod) {
    return std::max(0, (lod[1] >> 4) - 1);
}

}  // namespace dace
