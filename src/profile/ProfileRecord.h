#pragma once
// The profile record: everything Apply writes to the devices, 56724 bytes, identical in memory
// and in pro.dct / ".bkm" files. The record keeps its bytes as they are and offers typed
// accessors, so reserved bytes and fields this program does not know survive every round trip.
//
//      0 u32 reserved          4 u32 magic 0xFCFB7798     8 u32 identifier (0: empty slot)
//     12 UTF-16 sound path (260 characters)              532 UTF-16 name (20 characters)
//    572 44 bytes reserved   616 keyboard settings (23860)  24476 mouse settings Ms (31508)
//  55984 pad settings (620)  56604 120 bytes reserved
//
// Ms: 0 i32 nMode, 4 u32 sensor of the DPI tables, 8 12 bytes reserved, 20 three mode blocks
// of 10496 bytes (layout in MouseMode below).

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Endian.h"
#include "profile/KeyInfo.h"

namespace profile_layout {
constexpr size_t kRecordSize = 56724;
constexpr size_t kMagicAt = 4;
constexpr size_t kIdAt = 8;
constexpr size_t kSoundAt = 12;
constexpr size_t kSoundBytes = 520;
constexpr size_t kNameAt = 532;
constexpr size_t kNameBytes = 40;
constexpr size_t kKeyboardAt = 616;
constexpr size_t kKeyboardSize = 23860;
constexpr size_t kMsAt = 24476;
constexpr size_t kMsSize = 31508;
constexpr size_t kPadAt = 55984;
constexpr size_t kPadSize = 620;
constexpr size_t kModeBlocksAt = 20;  // within Ms
constexpr size_t kModeSize = 10496;
constexpr size_t kModeCount = 3;
constexpr size_t kKeySets = 5;
constexpr size_t kKeysPerSet = 21;
constexpr size_t kKeySetSize = kKeysPerSet * KeyInfo::kSize;  // 1848
constexpr size_t kKeyboardKeysAt = 624;                       // keyboard key table, profile offset
constexpr size_t kKeyboardKeys = 150;

static_assert(kKeyboardAt + kKeyboardSize == kMsAt);
static_assert(kMsAt + kMsSize == kPadAt);
static_assert(kPadAt + kPadSize + 120 == kRecordSize);
static_assert(kModeBlocksAt + kModeCount * kModeSize == kMsSize);
static_assert(kKeyboardKeysAt + kKeyboardKeys * KeyInfo::kSize <= kMsAt);
}  // namespace profile_layout

// One DPI level of a mode: 16 bytes.
struct DpiLevel {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t colour = 0;
    int32_t disabled = 0;  // 1: the level is not in use
    friend bool operator==(const DpiLevel&, const DpiLevel&) = default;
};

// One lighting effect entry of a mode: 68 bytes.
struct LightEffect {
    static constexpr size_t kSize = 68;
    int32_t speed = 0;
    int32_t brightness = 0;
    int32_t direction = 0;
    int32_t value12 = 0;
    std::array<uint32_t, 10> colours{};
    uint32_t colourMask = 0;  // bit k: colour k in use
    int32_t value60 = 0;
    int32_t value64 = 0;  // number of colours the effect offers (some variants pack more)

    static LightEffect Decode(std::span<const uint8_t, kSize> b);
    void Encode(std::span<uint8_t, kSize> b) const;
    friend bool operator==(const LightEffect&, const LightEffect&) = default;
};

// Typed access to fields of a byte range; Byte is uint8_t (read-write) or const uint8_t.
// Indexes given to the views (mode, key set, entry, level) must be inside the record's tables;
// values read from a record are turned into indexes with ModeIndex() and KeySetIndex().
template <class Byte>
class RecordView {
public:
    explicit RecordView(std::span<Byte> bytes) : m_b(bytes) {}
    std::span<Byte> bytes() const { return m_b; }

protected:
    static constexpr bool kWritable = !std::is_const_v<Byte>;
    int32_t I32(size_t at) const { return le::I32(m_b, at); }
    uint32_t U32(size_t at) const { return le::U32(m_b, at); }
    void SetI32(size_t at, int32_t v) const requires kWritable { le::PutI32(m_b, at, v); }
    void SetU32(size_t at, uint32_t v) const requires kWritable { le::Put32(m_b, at, v); }
    std::span<Byte> m_b;
};

// One mouse mode block (10496 bytes).
//     4 i32 report rate code (0x125, 0x250, 0x500, 0x1000)   8 i32 current key set 0..4
//    12 5 key sets of 21 KeyInfo                    9252 5 x i32 system mouse settings
//  9272 10 DPI levels   9432 i32 separate X/Y   9436 i32 level count   9444 i32 current effect
//  9448 14 effect entries   10400 i32 lighting value   10404 i32 lighting triple index
// 10408 3 lighting triples (3 x i32)   10448 u8 game value   10452 u8 lift-off byte count
// 10453 u8 lift-off level  10454 u8 disabled mask  10455 u8 level count  10456 10 lift-off values
// 10466 u8 lift-off flag   10468 i32 angle snapping
template <class Byte>
class MouseModeView : public RecordView<Byte> {
    using Base = RecordView<Byte>;

public:
    static constexpr size_t kSize = profile_layout::kModeSize;
    static constexpr size_t kRateAt = 4, kKeySetAt = 8, kKeysAt = 12, kSysAt = 9252, kDpiAt = 9272,
                            kXYAt = 9432, kDpiCountAt = 9436, kEffectAt = 9444, kEffectsAt = 9448,
                            kEffectCount = 14, kLightValueAt = 10400, kTripleIndexAt = 10404,
                            kTriplesAt = 10408, kLightingEnd = 10448, kGameAt = 10448,
                            kLodBytesAt = 10452, kLodLevelAt = 10453, kLodMaskAt = 10454,
                            kLodCountAt = 10455, kLodValuesAt = 10456, kLodFlagAt = 10466,
                            kAngleAt = 10468;
    static constexpr size_t kDpiLevels = 10, kSysValues = 5, kLodValues = 10;

    explicit MouseModeView(std::span<Byte, kSize> bytes) : Base(bytes) {}

    int32_t ReportRate() const { return this->I32(kRateAt); }
    void SetReportRate(int32_t v) const { this->SetI32(kRateAt, v); }
    int32_t CurKeySet() const { return this->I32(kKeySetAt); }
    void SetCurKeySet(int32_t v) const { this->SetI32(kKeySetAt, v); }
    // The current key set as an index: records from files may hold any value.
    size_t KeySetIndex() const {
        return size_t(std::clamp<int32_t>(CurKeySet(), 0, profile_layout::kKeySets - 1));
    }

    // The 1848 bytes of key set s (0..4).
    std::span<Byte, profile_layout::kKeySetSize> KeySet(size_t s) const {
        return this->m_b.subspan(kKeysAt + s * profile_layout::kKeySetSize)
            .template first<profile_layout::kKeySetSize>();
    }
    KeyInfo Key(size_t set, size_t i) const {
        return KeyInfo::Decode(KeySet(set).subspan(i * KeyInfo::kSize).template first<88>());
    }
    // The function class of a button (the top byte of its FunID) without decoding the rest.
    uint8_t KeyClass(size_t set, size_t i) const { return KeySet(set)[i * KeyInfo::kSize + 3]; }
    void SetKey(size_t set, size_t i, const KeyInfo& k) const requires Base::kWritable {
        k.Encode(KeySet(set).subspan(i * KeyInfo::kSize).template first<88>());
    }

    // 0 wheel lines, 1 double-click time, 2 pointer speed, 3 precision, 4 trails.
    int32_t SysValue(size_t i) const { return this->I32(kSysAt + 4 * i); }
    void SetSysValue(size_t i, int32_t v) const { this->SetI32(kSysAt + 4 * i, v); }

    DpiLevel Dpi(size_t i) const {
        const size_t at = kDpiAt + 16 * i;
        return {this->I32(at), this->I32(at + 4), this->U32(at + 8), this->I32(at + 12)};
    }
    void SetDpi(size_t i, const DpiLevel& d) const {
        const size_t at = kDpiAt + 16 * i;
        this->SetI32(at, d.x);
        this->SetI32(at + 4, d.y);
        this->SetU32(at + 8, d.colour);
        this->SetI32(at + 12, d.disabled);
    }
    int32_t SeparateXY() const { return this->I32(kXYAt); }
    void SetSeparateXY(int32_t v) const { this->SetI32(kXYAt, v); }
    int32_t DpiLevelCount() const { return this->I32(kDpiCountAt); }
    void SetDpiLevelCount(int32_t v) const { this->SetI32(kDpiCountAt, v); }

    int32_t CurEffect() const { return this->I32(kEffectAt); }
    void SetCurEffect(int32_t v) const { this->SetI32(kEffectAt, v); }
    std::span<Byte, LightEffect::kSize> EffectBytes(size_t k) const {
        return this->m_b.subspan(kEffectsAt + k * LightEffect::kSize)
            .template first<LightEffect::kSize>();
    }
    LightEffect Effect(size_t k) const { return LightEffect::Decode(EffectBytes(k)); }
    void SetEffect(size_t k, const LightEffect& e) const requires Base::kWritable {
        e.Encode(EffectBytes(k));
    }
    int32_t LightValue() const { return this->I32(kLightValueAt); }
    void SetLightValue(int32_t v) const { this->SetI32(kLightValueAt, v); }
    int32_t TripleIndex() const { return this->I32(kTripleIndexAt); }
    void SetTripleIndex(int32_t v) const { this->SetI32(kTripleIndexAt, v); }
    std::array<int32_t, 3> Triple(size_t j) const {
        const size_t at = kTriplesAt + 12 * j;
        return {this->I32(at), this->I32(at + 4), this->I32(at + 8)};
    }
    void SetTriple(size_t j, const std::array<int32_t, 3>& t) const {
        for (size_t i = 0; i < 3; ++i) this->SetI32(kTriplesAt + 12 * j + 4 * i, t[i]);
    }

    uint8_t GameValue() const { return this->m_b[kGameAt]; }
    // The game value is cleared as a 32-bit zero (its three reserved neighbours with it).
    void ClearGameValue() const { this->SetU32(kGameAt, 0); }
    void SetGameValue(uint8_t v) const requires Base::kWritable { this->m_b[kGameAt] = v; }

    uint8_t LodByteCount() const { return this->m_b[kLodBytesAt]; }
    uint8_t LodLevel() const { return this->m_b[kLodLevelAt]; }
    uint8_t LodMask() const { return this->m_b[kLodMaskAt]; }
    uint8_t LodCount() const { return this->m_b[kLodCountAt]; }
    uint8_t LodValue(size_t i) const { return this->m_b[kLodValuesAt + i]; }
    uint8_t LodFlag() const { return this->m_b[kLodFlagAt]; }
    void SetLod(size_t at, uint8_t v) const requires Base::kWritable { this->m_b[at] = v; }
    void SetLodValue(size_t i, uint8_t v) const { SetLod(kLodValuesAt + i, v); }
    int32_t AngleSnap() const { return this->I32(kAngleAt); }
    void SetAngleSnap(int32_t v) const { this->SetI32(kAngleAt, v); }
};

// The mouse settings record Ms (31508 bytes).
template <class Byte>
class MouseSettingsView : public RecordView<Byte> {
public:
    explicit MouseSettingsView(std::span<Byte, profile_layout::kMsSize> bytes)
        : RecordView<Byte>(bytes) {}
    int32_t nMode() const { return this->I32(0); }
    void SetMode(int32_t v) const { this->SetI32(0, v); }
    // The current mode as an index: records from files may hold any value.
    size_t ModeIndex() const {
        return size_t(std::clamp<int32_t>(nMode(), 0, profile_layout::kModeCount - 1));
    }
    uint32_t SensorId() const { return this->U32(4); }
    void SetSensorId(uint32_t v) const { this->SetU32(4, v); }
    // Mode block m (0..2).
    MouseModeView<Byte> Mode(size_t m) const {
        return MouseModeView<Byte>(
            this->m_b.subspan(profile_layout::kModeBlocksAt + m * profile_layout::kModeSize)
                .template first<profile_layout::kModeSize>());
    }
};

// The pad settings record (620 bytes): i32 current effect, 11 effect entries of 56 bytes.
template <class Byte>
class PadSettingsView : public RecordView<Byte> {
public:
    static constexpr size_t kEntries = 11, kEntrySize = 56;
    explicit PadSettingsView(std::span<Byte, profile_layout::kPadSize> bytes)
        : RecordView<Byte>(bytes) {}
    int32_t CurEffect() const { return this->I32(0); }
    void SetCurEffect(int32_t v) const { this->SetI32(0, v); }
    // The 32-bit value at byte offset `at` (multiple of 4) of entry k.
    uint32_t EntryValue(size_t k, size_t at) const { return this->U32(4 + k * kEntrySize + at); }
    void SetEntryValue(size_t k, size_t at, uint32_t v) const {
        this->SetU32(4 + k * kEntrySize + at, v);
    }
};
static_assert(4 + PadSettingsView<uint8_t>::kEntries * PadSettingsView<uint8_t>::kEntrySize <=
              profile_layout::kPadSize);

using MouseMode = MouseModeView<uint8_t>;
using ConstMouseMode = MouseModeView<const uint8_t>;
using MouseSettings = MouseSettingsView<uint8_t>;
using ConstMouseSettings = MouseSettingsView<const uint8_t>;
using PadSettings = PadSettingsView<uint8_t>;
using ConstPadSettings = PadSettingsView<const uint8_t>;

class ProfileRecord {
public:
    static constexpr size_t kSize = profile_layout::kRecordSize;
    static constexpr uint32_t kMagic = 0xFCFB7798;
    static constexpr size_t kMaxNameChars = 19;
    using Bytes = std::array<uint8_t, kSize>;

    ProfileRecord() = default;  // all zero: an empty slot
    static ProfileRecord FromBytes(std::span<const uint8_t, kSize> bytes);

    std::span<const uint8_t, kSize> bytes() const { return m_bytes; }
    std::span<uint8_t, kSize> bytes() { return m_bytes; }

    uint32_t Magic() const { return le::U32(m_bytes, profile_layout::kMagicAt); }
    void SetMagic(uint32_t v) { le::Put32(m_bytes, profile_layout::kMagicAt, v); }
    uint32_t Id() const { return le::U32(m_bytes, profile_layout::kIdAt); }
    void SetId(uint32_t v) { le::Put32(m_bytes, profile_layout::kIdAt, v); }
    // Valid: the magic is right and the identifier is not 0.
    bool IsValid() const { return Magic() == kMagic && Id() != 0; }

    std::string SoundPath() const;
    void SetSoundPath(std::string_view path);
    std::string Name() const;
    // Stores at most 19 characters.
    void SetName(std::string_view name);

    std::span<uint8_t, profile_layout::kKeyboardSize> Keyboard();
    std::span<const uint8_t, profile_layout::kKeyboardSize> Keyboard() const;
    // Entry i (0..149) of the keyboard key table.
    KeyInfo KeyboardKey(size_t i) const;

    MouseSettings Ms();
    ConstMouseSettings Ms() const;
    PadSettings Pad();
    ConstPadSettings Pad() const;

    friend bool operator==(const ProfileRecord&, const ProfileRecord&) = default;

private:
    Bytes m_bytes{};
};
