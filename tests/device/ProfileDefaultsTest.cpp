// The default profiles come from one place for the window and vorlynctl: each family's
// defaults only for the families the program drives.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GlobalVar.h"
#include "device/ProfileDefaults.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbSettings.h"
#include "profile/MouseDefaults.h"

namespace {

using namespace profile_layout;

// The span only borrows from the record, so the record must outlive it. The caller keeps at + size
// within the record, because subspan does not check the range.
std::span<const uint8_t> Part(const ProfileRecord& r, size_t at, size_t size) {
    return std::span<const uint8_t>(r.bytes()).subspan(at, size);
}

bool AllZero(std::span<const uint8_t> bytes) {
    return std::ranges::all_of(bytes, [](uint8_t b) { return b == 0; });
}

TEST(ProfileDefaults, EachFamilyIsFilledOnlyWhenTheProgramDrivesIt) {
    struct Case {
        int msFw, kbFw, padFw;
        bool mouse, keyboard, pad;
    };
    // The first three numbers are the firmware families set in gVar, the three flags say which
    // parts must then be filled. A non-zero number is not enough: keyboard 5 and pad 7 leave their
    // parts empty.
    const Case cases[] = {
        {19, 0, 0, true, false, false}, {19, 0, 40, true, false, true},
        {19, 0, 7, true, false, false},  // a pad family the program does not drive
        {0, 20, 0, false, true, false}, {0, 5, 0, false, false, false},
        {19, 20, 40, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "MsFw " << c.msFw << " KbFw " << c.kbFw << " PadFw " << c.padFw);
        // gVar is shared by the whole process, so each row starts from a fresh one, and the
        // numbers are in place before the fillers are installed or run.
        gVar = GlobalVar{};
        gVar.nMsFw = c.msFw;
        gVar.nKbFw = c.kbFw;
        gVar.nPadFw = c.padFw;
        CProList store;
        InstallProfileFillers(store, [] { return nullptr; });
        const ProfileRecord made = store.MakeDefaultProfile("P");

        // Built by calling the initialisers directly, so the comparison tells which of them ran
        // for the store and not whether their values are right.
        ProfileRecord expected;
        if (c.mouse) InitMouseProfile(expected);
        if (c.keyboard) KbInitProfile(KeyboardSettings(expected), gVar.kb);
        if (c.pad) InitPadProfile(expected);
        EXPECT_TRUE(std::ranges::equal(Part(made, kMsAt, kMsSize), Part(expected, kMsAt, kMsSize)));
        EXPECT_TRUE(std::ranges::equal(Part(made, kKeyboardAt, kKeyboardSize),
                                       Part(expected, kKeyboardAt, kKeyboardSize)));
        EXPECT_TRUE(
            std::ranges::equal(Part(made, kPadAt, kPadSize), Part(expected, kPadAt, kPadSize)));
        // Equality alone would also hold if an initialiser wrote nothing, so a filled part must
        // differ from zero as well.
        EXPECT_EQ(AllZero(Part(made, kPadAt, kPadSize)), !c.pad);
        EXPECT_EQ(AllZero(Part(made, kMsAt, kMsSize)), !c.mouse);
    }
    gVar = GlobalVar{};
}

}  // namespace
