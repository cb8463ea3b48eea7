#pragma once
// Identifiers of profiles and macros, made from the local time of day.
#include <cstdint>

// ((hour mod 16) x 4096 + minute x 64 + second) x 256 + (millisecond mod 256): bits 20..23 hour,
// 14..19 minute, 8..13 second, 0..7 the low byte of the milliseconds.
constexpr uint32_t MakeProfileId(uint32_t hour, uint32_t minute, uint32_t second,
                                 uint32_t millisecond) {
    return (((hour % 16) * 4096 + minute * 64 + second) * 256) + (millisecond % 256);
}

// Waits 20 ms (so that two calls in a row differ), then makes an identifier from the local time.
uint32_t NewProfileId();

// An identifier from the local time at once, without the 20 ms pause, and never one handed out
// before in this run: for profiles made only to be shown and never stored, whose identifiers
// need not be apart in time.
uint32_t ProfileIdWithoutPause();

// Replaces the clock-based source (null restores it). Fuzzers and benchmarks use a counter so
// that they do not wait 20 ms for every identifier.
using ProfileIdSource = uint32_t (*)();
void SetProfileIdSource(ProfileIdSource source);
