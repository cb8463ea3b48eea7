/*
 * Converts macro records between memory and their stored forms. Writing clears the changed bits in
 * a copy and enciphers it block by block; reading picks the form from the first four bytes and
 * accepts the result only if the record proves valid. The caller passes the key, which must be the
 * one used for writing.
 */
#include "profile/MacroCipher.h"

#include "core/GlobalVar.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;
constexpr int kRounds = 32;

uint8_t RotateLeft2(uint8_t b) {
    return uint8_t((b << 2) | (b >> 6));
}

// Hands both halves to fn by reference and writes them back afterwards, so fn changes the record
// in place. The size must divide by 8, or the last block would run past the end.
template <class Fn>
void ForEachBlock(std::span<uint8_t, MacroRecord::kSize> bytes, Fn fn) {
    static_assert(MacroRecord::kSize % 8 == 0);
    for (size_t at = 0; at < MacroRecord::kSize; at += 8) {
        uint32_t v0 = le::U32(bytes, at);
        uint32_t v1 = le::U32(bytes, at + 4);
        fn(v0, v1);
        le::Put32(bytes, at, v0);
        le::Put32(bytes, at + 4, v1);
    }
}

}  // namespace

void TeaEncipherBlock(uint32_t& v0, uint32_t& v1, const MacroKey& k) {
    uint32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
}

void TeaDecipherBlock(uint32_t& v0, uint32_t& v1, const MacroKey& k) {
    // Starts from the sum that enciphering ends with, 0xC6EF3720 after wrapping to 32 bits, and
    // undoes the steps in reverse order: v1, v0, then the sum.
    uint32_t sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
        v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        sum -= kDelta;
    }
}

MacroRecord::Bytes EncipherMacro(const MacroRecord& record, const MacroKey& key) {
    MacroRecord copy = record;
    // Has to happen before enciphering, while the bits can still be addressed.
    copy.ClearChanged();
    ForEachBlock(copy.bytes(), [&](uint32_t& v0, uint32_t& v1) { TeaEncipherBlock(v0, v1, key); });
    MacroRecord::Bytes out;
    std::copy(copy.bytes().begin(), copy.bytes().end(), out.begin());
    return out;
}

MacroRecord DecipherMacro(std::span<const uint8_t, MacroRecord::kSize> stored,
                          const MacroKey& key) {
    MacroRecord r = MacroRecord::FromBytes(stored);
    ForEachBlock(r.bytes(), [&](uint32_t& v0, uint32_t& v1) { TeaDecipherBlock(v0, v1, key); });
    return r;
}

std::optional<StoredMacro> ReadStoredMacro(std::span<const uint8_t, MacroRecord::kSize> stored,
                                           const MacroKey& key, bool acceptPlain) {
    const uint32_t head = le::U32(stored, 0);
    if (head == MacroRecord::kMagic) {
        if (!acceptPlain) return std::nullopt;
        return StoredMacro{MacroRecord::FromBytes(stored), MacroForm::Plain};
    }
    // Enciphered data can begin with this mark by chance, so a record that fails the legacy test
    // goes on to be deciphered.
    if (head == kLegacyMacroMark) {
        MacroRecord r;
        for (size_t i = 0; i < MacroRecord::kSize; ++i) r.bytes()[i] = RotateLeft2(stored[i]);
        if (r.IsValid() && r.Id() != 0) return StoredMacro{r, MacroForm::Legacy};
    }
    MacroRecord r = DecipherMacro(stored, key);
    if (!r.IsValid()) return std::nullopt;
    return StoredMacro{r, MacroForm::Enciphered};
}

std::optional<StoredMacro> ReadStoredMacroBytes(std::span<const uint8_t> stored,
                                                const MacroKey& key, bool acceptPlain) {
    // The fixed-size view taken below is defined only if enough bytes are present.
    if (stored.size() != MacroRecord::kSize) return std::nullopt;
    return ReadStoredMacro(stored.first<MacroRecord::kSize>(), key, acceptPlain);
}

MacroKey DefaultMacroKey() {
    return kDefaultMacroKey;
}

MacroKey CurrentMacroKey() {
    return gVar.aMacroKey;
}
