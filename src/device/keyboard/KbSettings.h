#pragma once
// The keyboard settings record of a profile (23860 bytes at profile offset 616): the key table,
// the lighting effects, the key colour groups and the gesture keys. Typed access over the bytes,
// so unknown and reserved bytes survive every round trip.
//
//     0 u32 key table selector (always 0)   4 reserved   8 150 KeyInfo (key table)
// 13208 i32 current effect   13212 17 effect entries of 56 bytes   14164 60 bytes reserved
// 14224 u16 custom group index   14226 10 group flags   14244 10 groups x 150 u32 colours
// 20244 3000 bytes reserved   23244 7 KeyInfo (gesture keys)

#include <array>
#include <cstdint>
#include <span>

#include "profile/KeyInfo.h"
#include "profile/ProfileRecord.h"

namespace kb_layout {
constexpr size_t kSize = profile_layout::kKeyboardSize;
constexpr size_t kSelectorAt = 0;
constexpr size_t kKeysAt = 8;
constexpr size_t kKeyCount = 150;
constexpr size_t kCurEffectAt = 13208;
constexpr size_t kEffectsAt = 13212;
constexpr size_t kEffectSize = 56;
constexpr size_t kMaxEffects = 17;
constexpr size_t kGroupIndexAt = 14224;
constexpr size_t kGroupFlagsAt = 14226;
constexpr size_t kGroupsAt = 14244;
constexpr size_t kGroupCount = 10;
constexpr size_t kGroupColours = 150;
constexpr size_t kGesturesAt = 23244;
constexpr size_t kGestureCount = 7;
// Matrix positions the device knows (key matrix and LED planes).
constexpr size_t kMatrixKeys = 132;

static_assert(kKeysAt + kKeyCount * KeyInfo::kSize == kCurEffectAt);
static_assert(kEffectsAt + kMaxEffects * kEffectSize == 14164);
static_assert(kGroupsAt + kGroupCount * kGroupColours * 4 == 20244);
static_assert(kGesturesAt + kGestureCount * KeyInfo::kSize == kSize);
static_assert(kSelectorAt + 8 + profile_layout::kKeyboardAt == profile_layout::kKeyboardKeysAt);
}  // namespace kb_layout

// One keyboard lighting effect entry (56 bytes).
struct KbEffect {
    static constexpr size_t kSize = kb_layout::kEffectSize;
    int32_t speed = 0;       // 1 to SpeedNum
    int32_t brightness = 0;  // 1 to BriNum
    int32_t direction = 0;   // 2 selects the second direction code
    int32_t fullColour = 0;
    std::array<uint32_t, 7> colours{};  // 0x00BBGGRR
    uint32_t reserved44 = 0;
    int32_t colourIndex = 0;  // low four bits are sent
    uint32_t reserved52 = 0;

    static KbEffect Decode(std::span<const uint8_t, kSize> b);
    void Encode(std::span<uint8_t, kSize> b) const;
    friend bool operator==(const KbEffect&, const KbEffect&) = default;
};

template <class Byte>
class KbSettingsView : public RecordView<Byte> {
    using Base = RecordView<Byte>;

public:
    static constexpr size_t kSize = kb_layout::kSize;
    explicit KbSettingsView(std::span<Byte, kSize> bytes) : Base(bytes) {}

    uint32_t Selector() const { return this->U32(kb_layout::kSelectorAt); }
    void SetSelector(uint32_t v) const { this->SetU32(kb_layout::kSelectorAt, v); }

    // Key table entry k (0..149): key k + 1 of the description's key table.
    KeyInfo Key(size_t k) const { return KeyInfo::Decode(KeyBytes(k)); }
    void SetKey(size_t k, const KeyInfo& key) const requires Base::kWritable {
        key.Encode(KeyBytes(k));
    }

    int32_t CurEffect() const { return this->I32(kb_layout::kCurEffectAt); }
    void SetCurEffect(int32_t v) const { this->SetI32(kb_layout::kCurEffectAt, v); }
    KbEffect Effect(size_t i) const { return KbEffect::Decode(EffectBytes(i)); }
    void SetEffect(size_t i, const KbEffect& e) const requires Base::kWritable {
        e.Encode(EffectBytes(i));
    }

    uint16_t GroupIndex() const { return le::U16(this->m_b, kb_layout::kGroupIndexAt); }
    void SetGroupIndex(uint16_t v) const requires Base::kWritable {
        le::Put16(this->m_b, kb_layout::kGroupIndexAt, v);
    }
    uint8_t GroupFlag(size_t g) const { return this->m_b[kb_layout::kGroupFlagsAt + g]; }
    void SetGroupFlag(size_t g, uint8_t v) const requires Base::kWritable {
        this->m_b[kb_layout::kGroupFlagsAt + g] = v;
    }
    // Colour of matrix position p (0..149) in key colour group g (0..9).
    uint32_t GroupColour(size_t g, size_t p) const { return this->U32(GroupColourAt(g, p)); }
    void SetGroupColour(size_t g, size_t p, uint32_t v) const {
        this->SetU32(GroupColourAt(g, p), v);
    }

    KeyInfo Gesture(size_t i) const { return KeyInfo::Decode(GestureBytes(i)); }
    void SetGesture(size_t i, const KeyInfo& key) const requires Base::kWritable {
        key.Encode(GestureBytes(i));
    }

private:
    std::span<Byte, KeyInfo::kSize> KeyBytes(size_t k) const {
        return this->m_b.subspan(kb_layout::kKeysAt + k * KeyInfo::kSize)
            .template first<KeyInfo::kSize>();
    }
    std::span<Byte, KbEffect::kSize> EffectBytes(size_t i) const {
        return this->m_b.subspan(kb_layout::kEffectsAt + i * KbEffect::kSize)
            .template first<KbEffect::kSize>();
    }
    std::span<Byte, KeyInfo::kSize> GestureBytes(size_t i) const {
        return this->m_b.subspan(kb_layout::kGesturesAt + i * KeyInfo::kSize)
            .template first<KeyInfo::kSize>();
    }
    static size_t GroupColourAt(size_t g, size_t p) {
        return kb_layout::kGroupsAt + (g * kb_layout::kGroupColours + p) * 4;
    }
};

using KbSettings = KbSettingsView<uint8_t>;
using ConstKbSettings = KbSettingsView<const uint8_t>;

inline KbSettings KeyboardSettings(ProfileRecord& profile) {
    return KbSettings(profile.Keyboard());
}
inline ConstKbSettings KeyboardSettings(const ProfileRecord& profile) {
    return ConstKbSettings(profile.Keyboard());
}
