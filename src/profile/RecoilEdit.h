#pragma once
// The recoil macros' side of the macro editor's model (profile/MacroEdit.h): how the events of
// a recoil record become rows of the event list and back, the texts of those rows, the
// movement rows with their signed X and Y amounts, and the rules of the recoil macro generator.
//
// A recoil record's events differ from an ordinary macro's:
// - a key or button event whose amount byte is 0 carries a hold time in its direction word
//   (0: pressed and not released); one with an amount keeps the press (direction not 0) and
//   release (direction 0) meaning;
// - code 252 is a movement with the signed horizontal amount in the direction word's low byte
//   and the signed vertical amount in its high byte;
// - a wheel event (245, 246) keeps its amount in the direction word's low byte.
// Rows keep what a row of the editor cannot show in its value, so that a record loaded and
// stored again keeps its bytes:
// - press and release rows: code | amount << 8 | direction word << 16;
// - movement rows of code 252: 252 | x << 8 | y << 16 (each a signed byte).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/MacroEdit.h"

// Rows of a recoil record (up to the end marker or the event limit); an event's delay above 0
// becomes a delay row after it.
std::vector<MacroItem> LoadRecoilItems(const MacroRecord& record, size_t eventLimit);
// The recoil form of ConvertForStorage: the same rows are dropped and the same delays merged;
// rows become recoil events. A release row that carries no amount is stored with amount 1 (an
// event without amount would be a press with a hold time).
StoredMacroEvents ConvertRecoilForStorage(std::span<const MacroItem> items,
                                          const MacroLimits& limits);
// The text of a recoil row: a movement "%s     X= %d,   Y= %d" with the movement label, a key
// held for a time "%s        %d ms" with its name, a delay "%d ms", everything else as the macro
// editor shows it.
std::string RecoilItemText(const MacroItem& item);

// The largest amount of a movement in either direction.
constexpr int kMaxMoveAmount = 127;
// A typed movement amount kept within -127..127.
int ClampMoveAmount(int64_t typed);
// A movement row of code 252 (amounts clamped to -127..127).
MacroItem MoveXY(int x, int y);
bool IsMoveXY(const MacroItem& item);
int MoveX(const MacroItem& item);
int MoveY(const MacroItem& item);
// The hold time of a press row (0: none).
uint16_t HoldTime(const MacroItem& item);

// ---------------------------------------------------------------------------------------------
// The generator

// Steps a generated macro may have: 56, or 85 when the button is held throughout.
constexpr int kMaxRecoilSteps = 56;
constexpr int kMaxRecoilStepsHeld = 85;
constexpr int MaxRecoilSteps(bool holdThrough) {
    return holdThrough ? kMaxRecoilStepsHeld : kMaxRecoilSteps;
}
// The step count box while the user types: a number above the limit becomes the limit; other
// text stays (nothing is returned when the text needs no change).
std::optional<std::string> LimitTypedSteps(std::string_view text, bool holdThrough);
// A typed generator name cut before the first character that names may not hold
// (/ \ ? + = - * & % ! #).
std::string CutRecoilName(std::string_view typed);

// What the generator asks for, as typed.
struct RecoilRecipe {
    int64_t steps = 0;
    int64_t holdMs = 0;
    int64_t stepDelayMs = 0;
    int64_t vertical = 0;
    bool holdThrough = false;
};
// The recipe the generator makes a macro of: steps 1 to the limit; hold time and step delay
// below 1 become 10 (the hold time at most 65535, the field's size); a negative movement
// becomes 10 and the movement stays within 1..127 (a larger one would turn into an upward
// movement in its signed byte).
RecoilRecipe NormalizeRecoilRecipe(RecoilRecipe recipe);
// The macro of a recipe (normalised first): MakeRecoilMacro with the vertical amount in the
// movement's high byte and no horizontal amount.
MacroRecord MakeRecoilMacroFrom(const RecoilRecipe& recipe, std::string_view name);
