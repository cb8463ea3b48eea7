/*
 * Translates recoil events to editor rows and back, words those rows, and prepares typed generator
 * input. Loading passes each event through RowOf; storing hands RecoilEventOf to the shared
 * ConvertForStorage, so the two functions must stay exact counterparts. Both rely on the same
 * packing of a row's value: code in the lowest byte, the remaining event fields above it. The
 * generator path runs through NormalizeRecoilRecipe, whose limits make the later narrowing casts
 * lossless.
 */
#include "profile/RecoilEdit.h"

#include <algorithm>

#include "core/TextUtil.h"
#include "profile/KeyNames.h"
#include "text/Catalogue.h"

namespace {

constexpr int kDefaultRecipeValue = 10;
constexpr int64_t kMaxHoldMs = 0xFFFF;

bool IsWheelCode(uint8_t code) {
    return code == kMacroScrollUp || code == kMacroScrollDown;
}

bool IsStepCode(uint8_t code) {
    return code >= kMacroMoveFirst && code <= kMacroMoveLast;
}

// Packs the whole event apart from its delay: code 4, amount 1 and direction 1 give 0x010104.
MacroItem KeyRow(MacroItemKind kind, const MacroEvent& e) {
    return {kind, uint32_t(e.code) | uint32_t(e.amount) << 8 | uint32_t(e.direction) << 16};
}

// The direction word of an XY movement moves up by 8 bits as a whole: 0x05FE (x -2, y 5) becomes
// the value 0x05FEFC, and RecoilEventOf shifts it back down.
MacroItem RowOf(const MacroEvent& e) {
    if (e.code == kMacroMoveXY)
        return {MacroItemKind::Move, uint32_t(e.code) | uint32_t(e.direction) << 8};
    if (IsWheelCode(e.code)) return Step(MacroItemKind::Scroll, e.code, uint8_t(e.direction));
    if (IsStepCode(e.code)) return Step(MacroItemKind::Move, e.code, e.amount);
    // With an amount the direction word tells press from release; without one it is a hold
    // time and the row is a press.
    if (e.amount != 0 && e.direction == 0) return KeyRow(MacroItemKind::Release, e);
    return KeyRow(MacroItemKind::Press, e);
}

MacroEvent RecoilEventOf(const MacroItem& item) {
    MacroEvent e;
    e.code = item.Code();
    switch (item.kind) {
        case MacroItemKind::Press:
            e.amount = item.Amount();
            e.direction = uint16_t(item.value >> 16);
            break;
        case MacroItemKind::Release:
            // RowOf takes an amount of 0 for a press, so a release must be stored with another
            // amount to load as a release again.
            e.amount = item.Amount() != 0 ? item.Amount() : 1;
            break;
        case MacroItemKind::Move:
            if (IsMoveXY(item))
                e.direction = uint16_t(item.value >> 8);
            else
                e.amount = item.Amount();
            break;
        case MacroItemKind::Scroll:
            e.direction = item.Amount();
            break;
        case MacroItemKind::Delay:
            break;
    }
    return e;
}

// Gives -1 as soon as a character is not a digit, so "-5" and "1a" are both -1, while empty text
// gives 0. The cap at 2^40 keeps long digit strings from overflowing.
int64_t ParseTyped(std::string_view text) {
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(1) << 40);
    }
    return value;
}

}  // namespace

std::vector<MacroItem> LoadRecoilItems(const MacroRecord& record, size_t eventLimit) {
    std::vector<MacroItem> items;
    const size_t limit = std::min(eventLimit, MacroRecord::kMaxEvents);
    for (size_t i = 0; i < limit; ++i) {
        const MacroEvent e = record.Event(i);
        if (e.IsEnd()) break;
        items.push_back(RowOf(e));
        // The delay gets a row of its own, so one event can yield two rows.
        if (e.delay > 0) items.push_back(Delay(e.delay));
    }
    return items;
}

StoredMacroEvents ConvertRecoilForStorage(std::span<const MacroItem> items,
                                          const MacroLimits& limits) {
    return ConvertForStorage(items, limits, RecoilEventOf);
}

std::string RecoilItemText(const MacroItem& item) {
    if (IsMoveXY(item))
        return Format("%s     X= %d,   Y= %d", Tc("tc_bullet16").c_str(), MoveX(item), MoveY(item));
    if (item.kind == MacroItemKind::Press && HoldTime(item) != 0)
        return Format("%s        %d ms", KeyName(item.Code()).c_str(), int(HoldTime(item)));
    // The key rows carry more than their code: the macro editor's texts see the code alone.
    if (item.kind == MacroItemKind::Press || item.kind == MacroItemKind::Release)
        return MacroItemText({item.kind, item.Code()});
    return MacroItemText(item);
}

int ClampMoveAmount(int64_t typed) {
    return int(std::clamp<int64_t>(typed, -kMaxMoveAmount, kMaxMoveAmount));
}

MacroItem MoveXY(int x, int y) {
    // Going through uint8_t prevents sign extension into the neighbouring fields: x -3 is packed
    // as 0xFD, so MoveXY(-3, 10) has the value 0x0AFDFC.
    const uint8_t bx = uint8_t(int8_t(ClampMoveAmount(x)));
    const uint8_t by = uint8_t(int8_t(ClampMoveAmount(y)));
    return {MacroItemKind::Move, uint32_t(kMacroMoveXY) | uint32_t(bx) << 8 | uint32_t(by) << 16};
}

bool IsMoveXY(const MacroItem& item) {
    return item.kind == MacroItemKind::Move && item.Code() == kMacroMoveXY;
}

int MoveX(const MacroItem& item) {
    // The cast to int8_t restores the sign, so 0xFD reads as -3.
    return int8_t(uint8_t(item.value >> 8));
}

int MoveY(const MacroItem& item) {
    return int8_t(uint8_t(item.value >> 16));
}

uint16_t HoldTime(const MacroItem& item) {
    // With an amount, the upper word marks a press and is no time.
    if (item.kind != MacroItemKind::Press || item.Amount() != 0) return 0;
    return uint16_t(item.value >> 16);
}

std::optional<std::string> LimitTypedSteps(std::string_view text, bool holdThrough) {
    const int64_t typed = ParseTyped(text);
    const int limit = MaxRecoilSteps(holdThrough);
    // Text that is not a plain number parses as -1 and so passes unchanged. "60" becomes "56"
    // normally but stays when the button is held throughout, where the limit is 85.
    if (text.empty() || typed <= limit) return std::nullopt;
    return std::to_string(limit);
}

std::string CutRecoilName(std::string_view typed) {
    // Without a forbidden character, find_first_of gives npos and substr keeps the whole text; a
    // forbidden first character leaves an empty name.
    const size_t cut = typed.find_first_of("/\\?+=-*&%!#");
    return std::string(typed.substr(0, cut));
}

RecoilRecipe NormalizeRecoilRecipe(RecoilRecipe r) {
    r.steps = std::clamp<int64_t>(r.steps, 1, MaxRecoilSteps(r.holdThrough));
    if (r.holdMs < 1) r.holdMs = kDefaultRecipeValue;
    r.holdMs = std::min(r.holdMs, kMaxHoldMs);
    if (r.stepDelayMs < 1) r.stepDelayMs = kDefaultRecipeValue;
    // The step delay is later cast to uint32_t, which would wrap a larger number.
    r.stepDelayMs = std::min<int64_t>(r.stepDelayMs, UINT32_MAX);
    // Negative and zero differ here: -5 becomes 10, while 0 is raised to 1 by the clamp, which
    // also cuts 200 to 127.
    if (r.vertical < 0) r.vertical = kDefaultRecipeValue;
    r.vertical = std::clamp<int64_t>(r.vertical, 1, kMaxMoveAmount);
    return r;
}

MacroRecord MakeRecoilMacroFrom(const RecoilRecipe& recipe, std::string_view name) {
    const RecoilRecipe r = NormalizeRecoilRecipe(recipe);
    // The shift puts the vertical amount in the high byte and leaves the horizontal one 0: 10
    // becomes 0x0A00.
    return MakeRecoilMacro(int(r.steps), name, uint16_t(r.holdMs), uint32_t(r.stepDelayMs),
                           uint16_t(r.vertical << 8), r.holdThrough);
}
