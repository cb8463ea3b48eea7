#pragma once
// The macro record: one macro, 1480 bytes, the same for ordinary (".mcf") and recoil (".mcb")
// macros. Like the profile record it keeps its bytes and offers typed accessors.
//
//   0 u32 magic 0xFAFB88A0   4 u32 identifier   8 u32 flag word (bit 30 settings changed,
//  bit 31 events changed)   12 i32 automatic delay flag (240 in generated recoil macros)
//  16 i32 loop mode 0..2    20 UTF-16 name (40 characters)   100 u8 device buffer number
//  (in ".bkm"/".kyg" slots: the class, 5 or 12)   102 written as 0   104 u8 repeat count
// 106 171 events of 8 bytes   1474 6 bytes reserved
//
// Event: u8 code, u8 amount, u16 direction (1 press, 0 release) or hold time in recoil macros,
// u32 delay in ms. The events end at the first one whose code and delay are both 0.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Endian.h"

struct MacroEvent {
    uint8_t code = 0;
    uint8_t amount = 0;
    uint16_t direction = 0;
    uint32_t delay = 0;
    bool IsEnd() const { return code == 0 && delay == 0; }
    friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

// Event codes beside the virtual keys.
enum MacroCode : uint8_t {
    kMacroLeft = 240,
    kMacroRight = 241,
    kMacroMiddle = 242,
    kMacroForward = 243,
    kMacroBack = 244,
    kMacroScrollUp = 245,
    kMacroScrollDown = 246,
    kMacroMoveFirst = 247,
    kMacroMoveLast = 251,
    kMacroMoveXY = 252,  // recoil macros: signed x in the low byte, y in the high byte
};

class MacroRecord {
public:
    static constexpr size_t kSize = 1480;
    static constexpr uint32_t kMagic = 0xFAFB88A0;
    static constexpr uint32_t kSettingsChanged = 0x40000000;
    static constexpr uint32_t kEventsChanged = 0x80000000;
    static constexpr uint32_t kChangedBits = kSettingsChanged | kEventsChanged;
    static constexpr size_t kMaxEvents = 171;
    static constexpr size_t kMaxNameChars = 39;
    static constexpr size_t kNameAt = 20, kNameBytes = 80, kBufferAt = 100, kReserved102 = 102,
                            kRepeatAt = 104, kEventsAt = 106;
    static_assert(kEventsAt + kMaxEvents * 8 + 6 == kSize);
    using Bytes = std::array<uint8_t, kSize>;

    MacroRecord() = default;
    static MacroRecord FromBytes(std::span<const uint8_t, kSize> bytes);

    std::span<const uint8_t, kSize> bytes() const { return m_bytes; }
    std::span<uint8_t, kSize> bytes() { return m_bytes; }

    uint32_t Magic() const { return le::U32(m_bytes, 0); }
    void SetMagic(uint32_t v) { le::Put32(m_bytes, 0, v); }
    bool IsValid() const { return Magic() == kMagic; }
    uint32_t Id() const { return le::U32(m_bytes, 4); }
    void SetId(uint32_t v) { le::Put32(m_bytes, 4, v); }
    uint32_t Flags() const { return le::U32(m_bytes, 8); }
    void SetFlags(uint32_t v) { le::Put32(m_bytes, 8, v); }
    bool IsDirty() const { return (Flags() & kChangedBits) != 0; }
    void MarkChanged(uint32_t bits) { SetFlags(Flags() | bits); }
    void ClearChanged() { SetFlags(Flags() & ~kChangedBits); }
    int32_t AutoDelay() const { return le::I32(m_bytes, 12); }
    void SetAutoDelay(int32_t v) { le::PutI32(m_bytes, 12, v); }
    int32_t LoopMode() const { return le::I32(m_bytes, 16); }
    void SetLoopMode(int32_t v) { le::PutI32(m_bytes, 16, v); }
    std::string Name() const;
    // Stores at most 39 characters.
    void SetName(std::string_view name);
    uint8_t Buffer() const { return m_bytes[kBufferAt]; }
    void SetBuffer(uint8_t v) { m_bytes[kBufferAt] = v; }
    uint8_t Repeat() const { return m_bytes[kRepeatAt]; }
    void SetRepeat(uint8_t v) { m_bytes[kRepeatAt] = v; }

    MacroEvent Event(size_t i) const;
    void SetEvent(size_t i, const MacroEvent& e);
    // Number of events before the end marker (171 when there is none).
    size_t EventCount() const;
    // True when an event of the macro is a mouse button or scroll event that `allowedMask`
    // (bit 0 left .. bit 6 scroll down) does not allow. The code and amount are taken together
    // as one 16-bit value, so a scroll step with an amount is not a plain mouse event.
    bool HasForbiddenMouseEvent(uint32_t allowedMask) const;

    friend bool operator==(const MacroRecord&, const MacroRecord&) = default;

private:
    Bytes m_bytes{};
};

// A new ordinary macro: magic, new identifier, automatic delay 1, loop mode 0, repeat 1, the
// name (39 characters at most), no events.
MacroRecord MakeMacroRecord(std::string_view name);

// A recoil macro of `steps` steps: for each step a left-button event (unless holdThrough is set
// and it is not the first step) with hold time `holdMs` (0 with holdThrough) and delay 10, then
// a movement event (code 252, `move` = x in the low byte, y in the high byte) with delay
// `stepDelay`. At most 170 events.
MacroRecord MakeRecoilMacro(int steps, std::string_view name, uint16_t holdMs, uint32_t stepDelay,
                            uint16_t move, bool holdThrough);
