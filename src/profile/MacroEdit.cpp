/*
 * Converts macros between the rows of the editor and the events of a stored record, and turns live
 * key input into rows. In a record the delay belongs to the event before it, while the editor
 * shows it as a row of its own; LoadMacroItems splits the two and ConvertForStorage joins them
 * again. MacroRecorder yields rows of the same kind from key presses and releases, holding each
 * release back until the next input or a Flush. Limits come from the settings through
 * CurrentMacroLimits.
 */
#include "profile/MacroEdit.h"

#include <algorithm>
#include <charconv>

#include "config/AppSettings.h"
#include "core/TextUtil.h"
#include "profile/KeyNames.h"
#include "text/Catalogue.h"

namespace {

constexpr size_t kDefaultEventLimit = 170;

bool IsScrollCode(uint32_t code) {
    return code == kMacroScrollUp || code == kMacroScrollDown;
}

bool IsStepCode(uint32_t code) {
    return code >= kMacroMoveFirst && code <= kMacroMoveLast;
}

// Rows that a stored macro does not start with: delays, and releases of keys and buttons.
bool DroppedAtStart(const MacroItem& item) {
    if (item.IsDelay()) return true;
    return item.kind == MacroItemKind::Release && !IsScrollCode(item.Code());
}

}  // namespace

MacroEvent OrdinaryEventOf(const MacroItem& item) {
    MacroEvent e;
    e.code = item.Code();
    switch (item.kind) {
        case MacroItemKind::Press:
            e.direction = 1;
            break;
        case MacroItemKind::Release:
            e.direction = 0;
            break;
        default:
            // Steps carry an amount instead of a direction. Delay rows would land here too, so
            // callers filter them out first.
            e.amount = item.Amount();
            e.direction = 0;
            break;
    }
    return e;
}

namespace {

// The catalogue text of a step code.
const char* StepTextId(uint8_t code) {
    switch (code) {
        case kMacroScrollUp:
            return "tc_scrollup";
        case kMacroScrollDown:
            return "tc_scrolldown";
        case 247:
            return "tc_macro_msg27";
        case 248:
            return "tc_macro_msg28";
        case 249:
            return "tc_macro_msg25";
        case 250:
            return "tc_macro_msg26";
        case 251:
            return "tc_macro_msg29";
        default:
            return nullptr;
    }
}

}  // namespace

MacroLimits CurrentMacroLimits() {
    MacroLimits l;
    l.minDelay = nMacroMinDelay;
    l.maxDelay = nMacroMaxDelay;
    l.maxRepeat = nMacroMaxRepeat;
    l.capacity = nMacroCapacity;
    // A setting of 0 selects the default; the result is then cut to what a record can hold.
    l.eventLimit = nMacroMaxEvents == 0 ? kDefaultEventLimit : nMacroMaxEvents;
    l.eventLimit = std::min(l.eventLimit, MacroRecord::kMaxEvents);
    return l;
}

std::vector<MacroItem> LoadMacroItems(const MacroRecord& record, size_t eventLimit) {
    std::vector<MacroItem> items;
    const size_t limit = std::min(eventLimit, MacroRecord::kMaxEvents);
    for (size_t i = 0; i < limit; ++i) {
        const MacroEvent e = record.Event(i);
        if (e.IsEnd()) break;
        // Step codes are tested before the direction, so a scroll step saved as a press or release
        // comes back as a Scroll row.
        if (IsScrollCode(e.code))
            items.push_back(Step(MacroItemKind::Scroll, e.code, e.amount));
        else if (IsStepCode(e.code))
            items.push_back(Step(MacroItemKind::Move, e.code, e.amount));
        else
            items.push_back(e.direction != 0 ? Press(e.code) : Release(e.code));
        // An event with code 65, direction 1 and delay 50 becomes two rows, Press(65) and
        // Delay(50), so the result can be longer than the event limit.
        if (e.delay > 0) items.push_back(Delay(e.delay));
    }
    return items;
}

// Adds in 64 bits so that the cap sees the true sum: 0xFFFFFFF0 + 0x20 would wrap to 16 in 32 bits
// and slip under a cap of 1000.
uint32_t AddDelays(uint32_t a, uint32_t b, uint32_t cap) {
    const uint64_t sum = uint64_t(a) + b;
    return uint32_t(std::min<uint64_t>(sum, cap));
}

uint32_t ClampDelay(int64_t typed, const MacroLimits& limits) {
    if (typed < int64_t(limits.minDelay)) return limits.minDelay;
    if (typed > int64_t(limits.maxDelay)) return limits.maxDelay;
    return uint32_t(typed);
}

// Delays in a row add up on the event before them, up to maxDelay: with a maximum of 1000, a press
// followed by 700 and 500 is stored as one event with delay 1000. If every row is dropped at the
// start, both lists are empty.
StoredMacroEvents ConvertForStorage(std::span<const MacroItem> items, const MacroLimits& limits,
                                    MacroEventOf eventOf) {
    StoredMacroEvents out;
    const auto first = std::find_if_not(items.begin(), items.end(), DroppedAtStart);
    out.items.assign(first, items.end());
    for (const MacroItem& item : out.items) {
        if (item.IsDelay()) {
            // Stored rows begin with an event, so a delay always has one before it.
            if (!out.events.empty())
                out.events.back().delay =
                    AddDelays(out.events.back().delay, std::min(item.value, limits.maxDelay),
                              limits.maxDelay);
            continue;
        }
        // Tested for events only, so delays after the last accepted event still count towards it.
        // The items list keeps its rows even when events are cut off here.
        if (out.events.size() == limits.eventLimit) break;
        const MacroEvent e = eventOf(item);
        // Counts presses and releases whose code came out as 0. They are stored all the same; the
        // caller decides what the count means.
        if ((item.kind == MacroItemKind::Press || item.kind == MacroItemKind::Release) &&
            e.code == 0)
            ++out.zeroCodes;
        out.events.push_back(e);
    }
    return out;
}

// Writes every slot, so nothing of a longer earlier macro is left behind the new events. Events
// beyond kMaxEvents are ignored.
void SetMacroEvents(MacroRecord& record, std::span<const MacroEvent> events) {
    for (size_t i = 0; i < MacroRecord::kMaxEvents; ++i)
        record.SetEvent(i, i < events.size() ? events[i] : MacroEvent{});
}

size_t DeviceEventCount(std::span<const MacroItem> items) {
    return size_t(std::count_if(items.begin(), items.end(),
                                [](const MacroItem& item) { return !item.IsDelay(); }));
}

bool MacroIsFull(std::span<const MacroItem> items, size_t adding, const MacroLimits& limits) {
    const size_t events = DeviceEventCount(items);
    // With a capacity of 512, 169 events need 509 and pass the first test, while 170 need 512 and
    // are full. The second test also counts the events about to be added.
    return 2 + 3 * events >= limits.capacity || events + adding > limits.eventLimit;
}

std::vector<MacroItem> StrokeItems(uint8_t code, bool autoDelay) {
    if (autoDelay) return {Press(code), Delay(kStrokeDelay), Release(code)};
    return {Press(code), Release(code)};
}

std::optional<uint32_t> RepeatFromText(std::string_view text, uint32_t maxRepeat) {
    if (text.empty()) return 1u;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Must come before the general error test, so that a number too large for 64 bits gives the
    // maximum instead of being refused.
    if (error == std::errc::result_out_of_range) return std::max(maxRepeat, 1u);
    // Signs, spaces and trailing characters are refused: "12a" gives nothing. With a maximum of
    // 255, "300" gives 255 and "0" gives 1.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value == 0) return 1u;
    return uint32_t(std::min<uint64_t>(value, std::max(maxRepeat, 1u)));
}

std::string MacroItemText(const MacroItem& item) {
    switch (item.kind) {
        case MacroItemKind::Delay:
            return Format("%u ms", item.value);
        case MacroItemKind::Move:
        case MacroItemKind::Scroll: {
            const char* id = StepTextId(item.Code());
            const std::string text = id ? Tc(id) : std::string();
            // This step is shown without its amount.
            if (item.Code() == kMacroMoveLast) return text;
            return Format("%s %d", text.c_str(), int(item.Amount()));
        }
        case MacroItemKind::Press:
        case MacroItemKind::Release:
            // The scroll entries of the insert menu are stored as a press or release.
            if (IsScrollCode(item.Code())) return Tc(StepTextId(item.Code()));
            return KeyName(item.Code());
    }
    return {};
}

// Turns the left Shift, Ctrl and Alt codes into the general ones, so 160 is stored as 16 and named
// "Shift". The right-hand codes stay distinct.
uint8_t RecordedMacroCode(uint8_t vk, int32_t kbType) {
    switch (vk) {
        case 160:
            vk = 16;
            break;
        case 162:
            vk = 17;
            break;
        case 164:
            vk = 18;
            break;
        default:
            break;
    }
    return RecordKey(vk, kbType);
}

// Replaces the whole state, so a release still held from an earlier recording is discarded unless
// Flush was called first.
void MacroRecorder::Start(size_t eventLimit) {
    *this = MacroRecorder(eventLimit);
}

std::vector<MacroItem> MacroRecorder::Emit(MacroItem key, int64_t ms, bool autoDelay,
                                           uint32_t maxDelay) {
    std::vector<MacroItem> rows;
    // The first key has no delay before it.
    if (autoDelay && m_lastTime) {
        // A clock that runs backwards counts as no time passed, and no delay row is added for 0
        // ms.
        const int64_t elapsed = std::max<int64_t>(0, ms - *m_lastTime);
        const uint32_t delay = uint32_t(std::min<int64_t>(elapsed, maxDelay));
        if (delay > 0) rows.push_back(Delay(delay));
    }
    // Updated even without automatic delays, so that switching them on later measures from the
    // latest row.
    m_lastTime = ms;
    rows.push_back(key);
    return rows;
}

// Has to be called when recording ends, or a final release stays held and never becomes a row. It
// uses the time of the release, not of the call; a second call gives nothing.
std::vector<MacroItem> MacroRecorder::Flush(bool autoDelay, uint32_t maxDelay) {
    if (!m_pending) return {};
    const Pending pending = *m_pending;
    m_pending.reset();
    return Emit(Release(pending.stored), pending.ms, autoDelay, maxDelay);
}

// With automatic delays, a press at 1000 ms, its release at 1100 and another press at 1150 give
// first a Press, then no rows, then Delay(100), Release, Delay(50), Press.
std::vector<MacroItem> MacroRecorder::Key(uint8_t received, uint8_t stored, bool release,
                                          int64_t nowMs, bool autoDelay, uint32_t maxDelay) {
    std::vector<MacroItem> rows;
    if (m_pending) {
        if (!release && received == m_pending->received && nowMs - m_pending->ms <= kRepeatGapMs) {
            // The system's repeat of a held key: the key stays pressed.
            m_pending.reset();
            // The withheld release was counted when it arrived, so cancelling it gives its place
            // back.
            --m_count;
            m_lastReceived = received;
            m_lastRelease = false;
            return rows;
        }
        rows = Flush(autoDelay, maxDelay);
    }
    // Comes after the flush, so a release that was held is still returned when the present input
    // is ignored here or by the limit below.
    if (received == m_lastReceived && release == m_lastRelease) return rows;  // key repeat
    if (m_count >= m_limit) return rows;
    m_lastReceived = received;
    m_lastRelease = release;
    ++m_count;
    if (release) {
        m_pending = Pending{received, stored, nowMs};
        return rows;
    }
    for (const MacroItem& row : Emit(Press(stored), nowMs, autoDelay, maxDelay))
        rows.push_back(row);
    return rows;
}
