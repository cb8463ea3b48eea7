// The button menu as data and the rules an assignment obeys (profile/ButtonMenu.h), which
// vorlynctl's button command and the button page share.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GlobalVar.h"
#include "profile/ButtonMenu.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"

namespace {

constexpr uint32_t kLeftClick = 0x01000011;
constexpr uint32_t kModeSwitch = 0x080000AB;

// Copies the whole global on entry and puts it back on exit, also when a check fails, so changed
// product data does not leak into other tests.
struct GlobalScope {
    GlobalVar saved = gVar;
    ~GlobalScope() { gVar = saved; }
};

bool Lists(const std::vector<ButtonMenuEntry>& menu, uint32_t code) {
    return std::ranges::any_of(menu, [code](const ButtonMenuEntry& e) { return e.code == code; });
}

// The menu is built from gVar at the time of the call. The fields must therefore be set first, and
// a list fetched earlier does not follow later changes.
TEST(ButtonMenu, OptionalEntriesFollowTheProductDataAndTheMode) {
    GlobalScope scope;
    gVar.nMsFw = 0x13;
    gVar.ms.nShowPUBGMenu = 1;
    gVar.ms.nShowKeySnip = 0;
    gVar.ms.nRgbSW = 1;
    // A position p becomes the code 0x080000A6 + p * 256, so 3 gives 0x080003A6 and 7 gives
    // 0x080007A6.
    gVar.ms.aSnipMenu = {1, 2, 3, 7};
    const auto mode0 = ButtonMenuEntries(0), mode1 = ButtonMenuEntries(1);
    EXPECT_EQ(mode0.front().code, kLeftClick);
    // The game aids are offered in the game mode (index 1) of a two-mode firmware only.
    EXPECT_FALSE(Lists(mode0, kMenuGameAid));
    EXPECT_TRUE(Lists(mode1, kMenuGameAid));
    EXPECT_TRUE(Lists(mode1, kMenuGameAidSwitch));
    EXPECT_TRUE(Lists(mode0, 0x080000AE)) << "RgbSW offers the lighting mode switch";
    EXPECT_FALSE(Lists(mode0, 0x080000AF)) << "no key sniper without ShowKeySnip";
    // One sniper entry per SnipMenu position, after the media keys.
    EXPECT_TRUE(Lists(mode0, 0x080000A6 + 3 * 256));
    EXPECT_TRUE(Lists(mode0, 0x080000A6 + 7 * 256));
    EXPECT_EQ(mode0.back().submenu, "tc_snipe");
    EXPECT_EQ(std::ranges::count_if(mode0, [](const auto& e) { return e.submenu == "tc_media"; }),
              12);

    // With this firmware value the game aids are gone even in mode index 1. An empty SnipMenu must
    // not produce 0x080000A6 either, the code that position 0 would have.
    gVar.nMsFw = 0x03;
    gVar.ms.aSnipMenu = {};
    EXPECT_FALSE(Lists(ButtonMenuEntries(1), kMenuGameAid));
    EXPECT_FALSE(Lists(ButtonMenuEntries(1), 0x080000A6));
}

// Sets only the function and the macro; MatrixInx keeps its default, and the assignment has to
// fill it in.
KeyInfo Key(uint32_t funId, uint32_t macroId = 0) {
    KeyInfo k;
    k.FunID = funId;
    k.MacroID = macroId;
    return k;
}

// A profile whose three modes hold left click on button 1 and right click on buttons 2 to 7,
// and 30 macros and bullets with the identifiers 1 to 30.
struct Rig {
    Rig() {
        for (size_t mode = 0; mode < 3; ++mode)
            for (size_t b = 0; b < 7; ++b) {
                KeyInfo k = Key(b == 0 ? kLeftClick : 0x01000013);
                // Matrix positions count from 1 and button indexes from 0, so button index 0 has
                // position 1.
                k.MatrixInx = int32_t(b + 1);
                // The same entry goes into the defaults and the profile, so a test starts from a
                // profile equal to its defaults.
                defaults[mode][b] = k;
                profile.Ms().Mode(mode).SetKey(0, b, k);
            }
        // Both lists get the same identifiers, so one number can stand for a macro or a bullet,
        // depending on the class of the function.
        for (uint32_t id = 1; id <= 30; ++id) {
            MacroRecord r;
            r.SetMagic(MacroRecord::kMagic);
            r.SetId(id);
            macros.Add(r);
            bullets.Add(r);
        }
        // The context points into this object. A copy of a Rig would still refer to the tables of
        // the original, so build a new one instead.
        context = {0, 7, 0x10, &defaults, &macros, &bullets};
    }
    KeyInfo Stored(size_t mode, size_t button) { return profile.Ms().Mode(mode).Key(0, button); }
    // Assigns macro (or bullet) ids to buttons of the three modes' first 20 entries.
    void Assign(FunClass cls, uint32_t firstId, int count) {
        // Filling starts at mode index 1 and leaves index 0, which the tests edit, untouched. With
        // a count of 21, identifiers firstId to firstId + 19 fill index 1 and the last one lands
        // on button 0 of index 2. The identifiers are all different, which matters because a
        // repeated macro does not use up the budget.
        for (int i = 0; i < count; ++i)
            profile.Ms()
                .Mode(size_t(1 + i / 20))
                .SetKey(0, size_t(i % 20), Key(MakeFunID(cls, 0), firstId + i));
    }

    ProfileRecord profile;
    ModeKeyTable defaults{};
    MacroList macros, bullets;
    AssignContext context;
};

class AssignRules : public ::testing::Test, public Rig {};

TEST_F(AssignRules, TheLastLeftClickStaysAndTheMatrixPositionIsTheButtons) {
    // Button 0 holds the only left click of the mode, so the change is refused and the entry stays
    // as it was.
    EXPECT_EQ(AssignKeyEntry(profile, 0, Key(0x01000013), context), AssignResult::LeftClickNeeded);
    EXPECT_EQ(Stored(0, 0).FunID, kLeftClick);
    // The order matters: once button 1 has a left click too, button 0 may be given something else.
    ASSERT_EQ(AssignKeyEntry(profile, 1, Key(kLeftClick), context), AssignResult::Stored);
    ASSERT_EQ(AssignKeyEntry(profile, 0, Key(0x04000026), context), AssignResult::Stored);
    EXPECT_EQ(Stored(0, 0).FunID, 0x04000026u);
    EXPECT_EQ(Stored(0, 0).MatrixInx, 1);
    EXPECT_EQ(Stored(1, 0).FunID, kLeftClick) << "only the mode shown changes";
}

// The two modes kept in step have the indexes 0 and 1; index 2 keeps its own entry.
TEST_F(AssignRules, TheModeSwitchIsKeptInStepInModesOneAndTwo) {
    ASSERT_EQ(AssignKeyEntry(profile, 4, Key(kModeSwitch), context), AssignResult::Stored);
    EXPECT_EQ(Stored(0, 4).FunID, kModeSwitch);
    EXPECT_EQ(Stored(1, 4).FunID, kModeSwitch);
    EXPECT_EQ(Stored(2, 4).FunID, 0x01000013u);
    // Replacing it restores both to the default first.
    context.modeIndex = 1;
    // Both entries first go back to the default, then the new function is written to index 1
    // alone. Index 0 therefore ends with the default, not with a mode switch that has lost its
    // partner.
    ASSERT_EQ(AssignKeyEntry(profile, 4, Key(0x01000015), context), AssignResult::Stored);
    EXPECT_EQ(Stored(0, 4).FunID, defaults[0][4].FunID);
    EXPECT_EQ(Stored(1, 4).FunID, 0x01000015u);
}

TEST_F(AssignRules, MacroBudgetsOfTheFirmwareVariants) {
    struct Row {
        int32_t msFw;
        FunClass assigned;
        int count;
        FunClass added;
        bool refused;
    };
    // The count is what is assigned before the new entry. Firmware 0x10 takes a tenth macro but no
    // eleventh, and counts bullets apart from macros. With 0x13, eight bullets already shut out a
    // macro, while thirteen macros leave room for one more. With 0x14 the twenty-first fits and
    // the twenty-second does not.
    const Row rows[] = {
        {0x10, FunClass::Macro, 9, FunClass::Macro, false},
        {0x10, FunClass::Macro, 10, FunClass::Macro, true},
        {0x10, FunClass::Macro, 10, FunClass::Bullet, false},
        {0x13, FunClass::Bullet, 8, FunClass::Macro, true},
        {0x13, FunClass::Macro, 13, FunClass::Macro, false},
        {0x13, FunClass::Macro, 14, FunClass::Macro, true},
        {0x14, FunClass::Macro, 20, FunClass::Macro, false},
        {0x14, FunClass::Macro, 21, FunClass::Macro, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.msFw << std::dec << " " << row.count);
        // A new Rig for each row, so assignments from one row do not count in the next.
        Rig fresh;
        fresh.context.msFw = row.msFw;
        fresh.Assign(row.assigned, 1, row.count);
        // Identifier 29 exists in both lists but lies above the highest one assigned (21), so it
        // is new to the profile.
        const KeyInfo added = Key(MakeFunID(row.added, 0), 29);
        EXPECT_EQ(AssignKeyEntry(fresh.profile, 3, added, fresh.context),
                  row.refused ? AssignResult::TooManyMacros : AssignResult::Stored);
        // A macro already assigned elsewhere never hits the budget.
        const KeyInfo again = Key(MakeFunID(row.assigned, 0), 1);
        EXPECT_EQ(AssignKeyEntry(fresh.profile, 3, again, fresh.context), AssignResult::Stored);
    }
}

}  // namespace
