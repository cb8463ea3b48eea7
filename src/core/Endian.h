/*
 * Reads and writes 16-bit and 32-bit values byte by byte, lowest byte first. The signed versions
 * go through the unsigned ones and keep the bit pattern. The caller must ensure that the two or
 * four bytes starting at the offset lie inside the span.
 */
#pragma once
// Explicit little-endian access to fixed records and reports, whatever the host order.

#include <cstdint>
#include <span>

namespace le {

inline uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}
// Bytes are widened before the shift so that a top byte of 0x80 or more does not land in the sign
// bit of an int. The bytes 78 56 34 12 give 0x12345678.
inline uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}
inline int32_t I32(std::span<const uint8_t> b, size_t at) {
    return int32_t(U32(b, at));
}

inline void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(std::span<uint8_t> b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    b[at + 2] = uint8_t(v >> 16);
    b[at + 3] = uint8_t(v >> 24);
}
inline void PutI32(std::span<uint8_t> b, size_t at, int32_t v) {
    Put32(b, at, uint32_t(v));
}

}  // namespace le
