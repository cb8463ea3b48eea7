// Times enciphering and deciphering one 1480-byte macro record, and the test of a slot that
// holds no macro, and prints the median and the fastest of many runs in microseconds. The
// record is enciphered a round over all its blocks at a time; the figure to compare with is
// one block after the other (the old way, still the single-block functions), printed too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/Endian.h"
#include "profile/MacroCipher.h"

namespace {

template <class Fn>
void Report(const char* what, Fn fn) {
    constexpr int kRuns = 2000;
    std::vector<double> us;
    us.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(us.begin(), us.end());
    std::printf("%-34s median %7.2f us   fastest %7.2f us\n", what, us[us.size() / 2], us[0]);
}

}  // namespace

int main() {
    const MacroKey key = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    MacroRecord record;
    for (size_t i = 0; i < MacroRecord::kSize; ++i) record.bytes()[i] = uint8_t(i * 7);
    record.SetMagic(MacroRecord::kMagic);
    MacroRecord::Bytes stored = EncipherMacro(record, key);
    MacroRecord::Bytes noise;
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 13 + 5);
    volatile uint32_t sink = 0;

    Report("encipher a record", [&] {
        stored = EncipherMacro(record, key);
        sink = stored[9];
    });
    Report("decipher a record", [&] { sink = DecipherMacro(stored, key).Id(); });
    Report("read a stored macro", [&] { sink = ReadStoredMacro(stored, key, true).has_value(); });
    Report("read a slot that is no macro",
           [&] { sink = ReadStoredMacro(noise, key, true).has_value(); });
    Report("encipher block by block", [&] {
        MacroRecord::Bytes out{};
        for (size_t at = 0; at < MacroRecord::kSize; at += 8) {
            uint32_t v0 = le::U32(record.bytes(), at), v1 = le::U32(record.bytes(), at + 4);
            TeaEncipherBlock(v0, v1, key);
            le::Put32(out, at, v0);
            le::Put32(out, at + 4, v1);
        }
        sink = out[9];
    });
    return 0;
}
