#pragma once
// The macro editor's model of a macro: the rows of its event list (presses, releases, delays,
// movement and scroll steps), how a record's events become rows and rows become events again,
// the limits that hold while a macro is edited, and the rules of recording from the keyboard.
// The page shows and edits these rows; until it saves, its rows are the only copy of the
// user's work.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/MacroRecord.h"

// The kinds of rows, numbered as the editor's event list numbers them.
enum class MacroItemKind : int32_t { Release = 0, Press = 1, Delay = 2, Move = 3, Scroll = 4 };

struct MacroItem {
    MacroItemKind kind = MacroItemKind::Press;
    // Press and release: the event code; delay: milliseconds; steps: code + amount × 256.
    uint32_t value = 0;

    bool IsDelay() const { return kind == MacroItemKind::Delay; }
    uint8_t Code() const { return uint8_t(value & 0xFF); }
    uint8_t Amount() const { return uint8_t((value >> 8) & 0xFF); }
    friend bool operator==(const MacroItem&, const MacroItem&) = default;
};

constexpr MacroItem Press(uint8_t code) {
    return {MacroItemKind::Press, code};
}
constexpr MacroItem Release(uint8_t code) {
    return {MacroItemKind::Release, code};
}
constexpr MacroItem Delay(uint32_t ms) {
    return {MacroItemKind::Delay, ms};
}
constexpr MacroItem Step(MacroItemKind kind, uint8_t code, uint8_t amount) {
    return {kind, uint32_t(code) | uint32_t(amount) << 8};
}

// The macro limits of the device type (set at start-up from the device families).
struct MacroLimits {
    uint32_t minDelay = 1;
    uint32_t maxDelay = 4095;
    uint32_t maxRepeat = 255;
    uint32_t capacity = 506;  // units: 2 + 3 per device event must stay below it
    size_t eventLimit = 168;  // events recorded, loaded and stored
};
// The limits in force; an event limit of 0 stands for 170.
MacroLimits CurrentMacroLimits();

// The delay that follows a key stroke inserted with automatic delays on.
constexpr uint32_t kStrokeDelay = 50;

// The rows of a record: its events up to the end marker or the event limit. Codes 245 and 246
// become scroll steps, 247 to 251 movement steps, other codes presses or releases; an event's
// delay above 0 becomes a delay row after it.
std::vector<MacroItem> LoadMacroItems(const MacroRecord& record, size_t eventLimit);

// What saving makes of the rows.
struct StoredMacroEvents {
    // The rows without the leading releases and delays (the list shows this).
    std::vector<MacroItem> items;
    // One event per row that is not a delay, with the delays after it merged into its delay
    // (adding with saturation, at most maxDelay); at most the event limit.
    std::vector<MacroEvent> events;
    // Presses and releases stored with code 0.
    size_t zeroCodes = 0;
};
// Leading releases of keys and buttons and leading delays are dropped: a recording may start
// with the release of a key pressed before it began. Scroll and movement steps and the "scroll
// up" entry (a release row of code 245) are events of their own and are kept.
// How a row that is not a delay becomes an event (the delays after it are added afterwards).
using MacroEventOf = MacroEvent (*)(const MacroItem& item);
// Ordinary macros: press and release with direction 1 and 0, steps with their amount.
MacroEvent OrdinaryEventOf(const MacroItem& item);
StoredMacroEvents ConvertForStorage(std::span<const MacroItem> items, const MacroLimits& limits,
                                    MacroEventOf eventOf = OrdinaryEventOf);
// Replaces the record's events; the entries after them are zero.
void SetMacroEvents(MacroRecord& record, std::span<const MacroEvent> events);

// a + b without passing the cap.
uint32_t AddDelays(uint32_t a, uint32_t b, uint32_t cap);
// A delay typed into the value dialog: below the minimum becomes the minimum, above the
// maximum the maximum.
uint32_t ClampDelay(int64_t typed, const MacroLimits& limits);

// Rows that become device events (every row but the delays).
size_t DeviceEventCount(std::span<const MacroItem> items);
// True when the macro cannot take `adding` more device events: 2 + 3 per device event already
// reaches the capacity, or the rows would pass the event limit (which storing would cut).
bool MacroIsFull(std::span<const MacroItem> items, size_t adding, const MacroLimits& limits);

// A key stroke or mouse button: press, the stroke delay when automatic delays are on, release.
std::vector<MacroItem> StrokeItems(uint8_t code, bool autoDelay);

// The repeat count typed into the count box: empty or 0 becomes 1, above the maximum the
// maximum; text that is no number gives nothing.
std::optional<uint32_t> RepeatFromText(std::string_view text, uint32_t maxRepeat);

// The text of a row: key names for presses and releases, "%d ms" for delays, "%s %d" with the
// step's text and amount for steps (251 shows its text alone).
std::string MacroItemText(const MacroItem& item);

// The code a recording stores for a key: the plain Shift, Ctrl and Alt codes (16, 17, 18) for
// the left-hand keys while the right-hand ones keep 161, 163 and 165, then the translation of
// the keyboard layout kbType (as the key names translate it).
uint8_t RecordedMacroCode(uint8_t vk, int32_t kbType);

// Recording from the keyboard. Each key message is given with the code as received (repeats
// are recognised by it), the code to store and its time in milliseconds. A system that repeats
// a held key with release and press pairs sends both at the same moment: a release therefore
// waits for the message after it, and a press of the same key within kRepeatGapMs takes both
// back.
class MacroRecorder {
public:
    static constexpr int64_t kRepeatGapMs = 2;

    explicit MacroRecorder(size_t eventLimit = 170) : m_limit(eventLimit) {}

    void Start(size_t eventLimit);
    // The rows a key message completes. A message equal to the previous one (same code as
    // received, same direction) and messages past the event limit add nothing; a key adds,
    // with automatic delays and keys before it, the delay since the previous key (at most
    // maxDelay, only when above 0), then its press or release.
    std::vector<MacroItem> Key(uint8_t received, uint8_t stored, bool release, int64_t nowMs,
                               bool autoDelay, uint32_t maxDelay);
    // The rows of a release that no message followed (call a moment after a release, and
    // when the recording stops).
    std::vector<MacroItem> Flush(bool autoDelay, uint32_t maxDelay);
    bool HasPending() const { return m_pending.has_value(); }
    // Key messages taken since the start.
    size_t Count() const { return m_count; }

private:
    struct Pending {
        uint8_t received;
        uint8_t stored;
        int64_t ms;
    };
    std::vector<MacroItem> Emit(MacroItem key, int64_t ms, bool autoDelay, uint32_t maxDelay);

    size_t m_limit;
    size_t m_count = 0;
    int m_lastReceived = -1;
    bool m_lastRelease = false;
    std::optional<int64_t> m_lastTime;
    std::optional<Pending> m_pending;
};
