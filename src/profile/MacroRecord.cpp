/*
 * Reads and builds macro records directly in their byte array, so a record goes to or from its
 * stored form without conversion. Accessors work on fixed offsets, while counting events and
 * checking for mouse events rest on the end marker. The two builders start from a zeroed record,
 * so the first entry they leave unused ends the event list.
 */
#include "profile/MacroRecord.h"

#include <algorithm>

#include "core/TextUtil.h"
#include "profile/ProfileId.h"

MacroRecord MacroRecord::FromBytes(std::span<const uint8_t, kSize> bytes) {
    MacroRecord r;
    std::copy(bytes.begin(), bytes.end(), r.m_bytes.begin());
    return r;
}

std::string MacroRecord::Name() const {
    return ReadUtf16Field(bytes().subspan(kNameAt, kNameBytes));
}

void MacroRecord::SetName(std::string_view name) {
    WriteUtf16Field(bytes().subspan(kNameAt, kNameBytes), name);
}

// The index is not checked and must be below 171. Event 2 starts at byte 106 + 16 = 122.
MacroEvent MacroRecord::Event(size_t i) const {
    const size_t at = kEventsAt + 8 * i;
    return {m_bytes[at], m_bytes[at + 1], le::U16(m_bytes, at + 2), le::U32(m_bytes, at + 4)};
}

void MacroRecord::SetEvent(size_t i, const MacroEvent& e) {
    const size_t at = kEventsAt + 8 * i;
    m_bytes[at] = e.code;
    m_bytes[at + 1] = e.amount;
    le::Put16(m_bytes, at + 2, e.direction);
    le::Put32(m_bytes, at + 4, e.delay);
}

size_t MacroRecord::EventCount() const {
    for (size_t i = 0; i < kMaxEvents; ++i)
        if (Event(i).IsEnd()) return i;
    return kMaxEvents;
}

bool MacroRecord::HasForbiddenMouseEvent(uint32_t allowedMask) const {
    const size_t count = EventCount();
    for (size_t i = 0; i < count; ++i) {
        const MacroEvent e = Event(i);
        // A left button with amount 0 gives 240 and is tested against bit 0; scroll up with amount
        // 1 gives 245 + 256 = 501, outside the range.
        const uint32_t codeAndAmount = e.code | (uint32_t(e.amount) << 8);
        if (codeAndAmount >= kMacroLeft && codeAndAmount <= kMacroScrollDown &&
            !(allowedMask & (1u << (codeAndAmount - kMacroLeft))))
            return true;
    }
    return false;
}

MacroRecord MakeMacroRecord(std::string_view name) {
    MacroRecord r;
    r.SetMagic(MacroRecord::kMagic);
    r.SetId(NewProfileId());
    r.SetAutoDelay(1);
    r.SetRepeat(1);
    r.SetName(name);
    return r;
}

MacroRecord MakeRecoilMacro(int steps, std::string_view name, uint16_t holdMs, uint32_t stepDelay,
                            uint16_t move, bool holdThrough) {
    constexpr size_t kMaxWritten = 170;
    MacroRecord r;
    r.SetMagic(MacroRecord::kMagic);
    r.SetId(NewProfileId());
    r.SetAutoDelay(240);
    r.SetRepeat(1);
    r.SetName(name);
    size_t n = 0;
    auto add = [&](const MacroEvent& e) {
        if (n < kMaxWritten) r.SetEvent(n++, e);
    };
    // Three steps give six events, or four with holdThrough; without it, 85 steps fill the 170
    // entries.
    for (int j = 0; j < steps && n < kMaxWritten; ++j) {
        if (!holdThrough || j == 0) add({kMacroLeft, 0, uint16_t(holdThrough ? 0 : holdMs), 10});
        add({kMacroMoveXY, 0, move, stepDelay});
    }
    return r;
}
