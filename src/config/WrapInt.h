#pragma once
// 32-bit results of cfg.ini arithmetic (x + width, first code + position, row offsets): values
// from the file can be anything, so sums wrap like the device's 32-bit fields instead of
// overflowing.
#include <cstdint>

constexpr int32_t Wrap32(int64_t value) {
    return int32_t(uint32_t(uint64_t(value)));
}
constexpr int32_t WrapAdd(int64_t a, int64_t b) {
    return Wrap32(a + b);
}
