#include "profile/MacroCipher.h"

#include "core/GlobalVar.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;
constexpr int kRounds = 32;

uint8_t RotateLeft2(uint8_t b) {
    return uint8_t((b << 2) | (b >> 6));
}

// The record's blocks as two arrays of halves. The blocks are enciphered each on its own, so a
// round can run over all of them at once: an optimised build turns those loops into vector
// code, which takes a record about seven times faster than one block after the other. (Plain
// arrays and the key as four values: the round functions call nothing, so that builds which
// leave them uninstrumented need not call out of them either.)
constexpr size_t kBlocks = MacroRecord::kSize / 8;
static_assert(MacroRecord::kSize % 8 == 0);

struct Halves {
    uint32_t v0[kBlocks];
    uint32_t v1[kBlocks];
};

Halves LoadHalves(std::span<const uint8_t, MacroRecord::kSize> bytes) {
    Halves h;
    for (size_t n = 0; n < kBlocks; ++n) {
        h.v0[n] = le::U32(bytes, 8 * n);
        h.v1[n] = le::U32(bytes, 8 * n + 4);
    }
    return h;
}

void StoreHalves(const Halves& h, std::span<uint8_t, MacroRecord::kSize> bytes) {
    for (size_t n = 0; n < kBlocks; ++n) {
        le::Put32(bytes, 8 * n, h.v0[n]);
        le::Put32(bytes, 8 * n + 4, h.v1[n]);
    }
}

void EncipherRounds(Halves& h, uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    uint32_t sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        for (size_t n = 0; n < kBlocks; ++n) {
            const uint32_t v1 = h.v1[n];
            h.v0[n] += ((v1 << 4) + k0) ^ (v1 + sum) ^ ((v1 >> 5) + k1);
        }
        for (size_t n = 0; n < kBlocks; ++n) {
            const uint32_t v0 = h.v0[n];
            h.v1[n] += ((v0 << 4) + k2) ^ (v0 + sum) ^ ((v0 >> 5) + k3);
        }
    }
}

void DecipherRounds(Halves& h, uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) {
    uint32_t sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        for (size_t n = 0; n < kBlocks; ++n) {
            const uint32_t v0 = h.v0[n];
            h.v1[n] -= ((v0 << 4) + k2) ^ (v0 + sum) ^ ((v0 >> 5) + k3);
        }
        for (size_t n = 0; n < kBlocks; ++n) {
            const uint32_t v1 = h.v1[n];
            h.v0[n] -= ((v1 << 4) + k0) ^ (v1 + sum) ^ ((v1 >> 5) + k1);
        }
        sum -= kDelta;
    }
}

}  // namespace

// The rounds work on copies: through the references the compiler would have to load and
// store the block and the key in every round, as they might overlap.
void TeaEncipherBlock(uint32_t& block0, uint32_t& block1, const MacroKey& key) {
    const auto [k0, k1, k2, k3] = key;
    uint32_t v0 = block0, v1 = block1, sum = 0;
    for (int i = 0; i < kRounds; ++i) {
        sum += kDelta;
        v0 += ((v1 << 4) + k0) ^ (v1 + sum) ^ ((v1 >> 5) + k1);
        v1 += ((v0 << 4) + k2) ^ (v0 + sum) ^ ((v0 >> 5) + k3);
    }
    block0 = v0;
    block1 = v1;
}

void TeaDecipherBlock(uint32_t& block0, uint32_t& block1, const MacroKey& key) {
    const auto [k0, k1, k2, k3] = key;
    uint32_t v0 = block0, v1 = block1, sum = kDelta * kRounds;
    for (int i = 0; i < kRounds; ++i) {
        v1 -= ((v0 << 4) + k2) ^ (v0 + sum) ^ ((v0 >> 5) + k3);
        v0 -= ((v1 << 4) + k0) ^ (v1 + sum) ^ ((v1 >> 5) + k1);
        sum -= kDelta;
    }
    block0 = v0;
    block1 = v1;
}

MacroRecord::Bytes EncipherMacro(const MacroRecord& record, const MacroKey& key) {
    MacroRecord copy = record;
    copy.ClearChanged();
    Halves h = LoadHalves(copy.bytes());
    EncipherRounds(h, key[0], key[1], key[2], key[3]);
    MacroRecord::Bytes out;
    StoreHalves(h, out);
    return out;
}

MacroRecord DecipherMacro(std::span<const uint8_t, MacroRecord::kSize> stored,
                          const MacroKey& key) {
    Halves h = LoadHalves(stored);
    DecipherRounds(h, key[0], key[1], key[2], key[3]);
    MacroRecord r;
    StoreHalves(h, r.bytes());
    return r;
}

std::optional<StoredMacro> ReadStoredMacro(std::span<const uint8_t, MacroRecord::kSize> stored,
                                           const MacroKey& key, bool acceptPlain) {
    const uint32_t head = le::U32(stored, 0);
    if (head == MacroRecord::kMagic) {
        if (!acceptPlain) return std::nullopt;
        return StoredMacro{MacroRecord::FromBytes(stored), MacroForm::Plain};
    }
    if (head == kLegacyMacroMark) {
        MacroRecord r;
        for (size_t i = 0; i < MacroRecord::kSize; ++i) r.bytes()[i] = RotateLeft2(stored[i]);
        if (r.IsValid() && r.Id() != 0) return StoredMacro{r, MacroForm::Legacy};
    }
    // Blocks are enciphered one by one, and the first holds the magic: a slot or file that is
    // no macro is known from that block alone.
    uint32_t v0 = head, v1 = le::U32(stored, 4);
    TeaDecipherBlock(v0, v1, key);
    if (v0 != MacroRecord::kMagic) return std::nullopt;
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
