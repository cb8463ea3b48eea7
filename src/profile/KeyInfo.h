#pragma once
// KeyInfo: the 88-byte assignment of one button, identical in memory and in stored files.
//
//  0 u32 FunID (class in bits 24..31, function in 0..23)   4 4 x i32 row rectangle
// 20 i32 MatrixInx (1-based)   24 u32 MacroID   28 u8 modifier byte   29 u8 key 1   30 u8 key 2
// 31 u8 modifier key   32 u32 parameter   36 44 bytes (keyboard: FN position/function, LED)
// 80 u32 colour of a game-aid assignment   84 4 bytes reserved

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "core/Endian.h"
#include "core/Geometry.h"

struct KeyInfo {
    static constexpr size_t kSize = 88;

    uint32_t FunID = 0;
    Rect rect;
    int32_t MatrixInx = 0;
    uint32_t MacroID = 0;
    uint8_t modifiers = 0;
    uint8_t key1 = 0;
    uint8_t key2 = 0;
    uint8_t modifierKey = 0;
    uint32_t param = 0;
    std::array<uint8_t, 44> extra{};
    uint32_t colour = 0;
    std::array<uint8_t, 4> reserved{};

    uint8_t FunClass() const { return uint8_t(FunID >> 24); }
    uint32_t FunIndex() const { return FunID & 0xFFFFFF; }
    static constexpr uint32_t MakeFunID(uint32_t cls, uint32_t id) {
        return (cls << 24) | (id & 0xFFFFFF);
    }

    static KeyInfo Decode(std::span<const uint8_t, kSize> b) {
        KeyInfo k;
        k.FunID = le::U32(b, 0);
        k.rect = {le::I32(b, 4), le::I32(b, 8), le::I32(b, 12), le::I32(b, 16)};
        k.MatrixInx = le::I32(b, 20);
        k.MacroID = le::U32(b, 24);
        k.modifiers = b[28];
        k.key1 = b[29];
        k.key2 = b[30];
        k.modifierKey = b[31];
        k.param = le::U32(b, 32);
        std::copy(b.begin() + 36, b.begin() + 80, k.extra.begin());
        k.colour = le::U32(b, 80);
        std::copy(b.begin() + 84, b.end(), k.reserved.begin());
        return k;
    }

    void Encode(std::span<uint8_t, kSize> b) const {
        le::Put32(b, 0, FunID);
        le::PutI32(b, 4, rect.left);
        le::PutI32(b, 8, rect.top);
        le::PutI32(b, 12, rect.right);
        le::PutI32(b, 16, rect.bottom);
        le::PutI32(b, 20, MatrixInx);
        le::Put32(b, 24, MacroID);
        b[28] = modifiers;
        b[29] = key1;
        b[30] = key2;
        b[31] = modifierKey;
        le::Put32(b, 32, param);
        std::copy(extra.begin(), extra.end(), b.begin() + 36);
        le::Put32(b, 80, colour);
        std::copy(reserved.begin(), reserved.end(), b.begin() + 84);
    }

    // Keyboard key tables keep three values in the 44 bytes at offset 36: the FN position
    // (i32 at 36, -1 for none), the FN function laid out like bytes 0 to 35 of an entry (at 40)
    // and the LED position (i32 at 76).
    int32_t FnPosition() const { return le::I32(extra, 0); }
    void SetFnPosition(int32_t pos) { le::PutI32(extra, 0, pos); }
    int32_t LedPosition() const { return le::I32(extra, 40); }
    void SetLedPosition(int32_t pos) { le::PutI32(extra, 40, pos); }
    KeyInfo FnFunction() const {
        std::array<uint8_t, kSize> b{};
        std::copy(extra.begin() + 4, extra.begin() + 40, b.begin());
        return Decode(b);
    }
    void SetFnFunction(const KeyInfo& fn) {
        std::array<uint8_t, kSize> b{};
        fn.Encode(b);
        std::copy(b.begin(), b.begin() + 36, extra.begin() + 4);
    }

    friend bool operator==(const KeyInfo&, const KeyInfo&) = default;
};

static_assert(4 + 16 + 4 + 4 + 4 + 4 + 44 + 4 + 4 == KeyInfo::kSize);
