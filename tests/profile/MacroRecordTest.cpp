#include <gtest/gtest.h>

#include <random>

#include "config/AppSettings.h"
#include "core/GlobalVar.h"
#include "profile/MacroCipher.h"
#include "profile/MacroRecord.h"
#include "support/TestSupport.h"

namespace {

constexpr MacroKey kKey = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

MacroRecord Sample() {
    MacroRecord r;
    r.SetMagic(MacroRecord::kMagic);
    r.SetId(0x5E2C01);
    r.SetName("Burst");
    r.SetRepeat(3);
    r.SetEvent(0, {0x41, 0, 1, 40});
    r.SetEvent(1, {0x41, 0, 0, 10});
    return r;
}

TEST(Tea, MatchesThePublishedCipher) {
    // Reference vector of the published algorithm: zero key, zero block.
    uint32_t v0 = 0, v1 = 0;
    TeaEncipherBlock(v0, v1, {0, 0, 0, 0});
    EXPECT_EQ(v0, 0x41EA3A0Au);
    EXPECT_EQ(v1, 0x94BAA940u);
    TeaDecipherBlock(v0, v1, {0, 0, 0, 0});
    EXPECT_EQ(v0, 0u);
    EXPECT_EQ(v1, 0u);
}

TEST(MacroRecord, FieldsSitAtTheirOffsets) {
    MacroRecord r = Sample();
    r.SetFlags(MacroRecord::kEventsChanged);
    r.SetLoopMode(2);
    r.SetBuffer(7);
    r.SetEvent(170, {0xFC, 0, 0xFD03, 0x11223344});
    const auto b = r.bytes();
    EXPECT_EQ(le::U32(b, 0), 0xFAFB88A0u);
    EXPECT_EQ(le::U32(b, 4), 0x5E2C01u);
    EXPECT_EQ(le::U32(b, 8), 0x80000000u);
    EXPECT_EQ(le::U32(b, 12), 0u);
    EXPECT_EQ(le::U32(b, 16), 2u);
    EXPECT_EQ(b[20], 'B');
    EXPECT_EQ(b[100], 7);
    EXPECT_EQ(b[104], 3);
    EXPECT_EQ(b[106], 0x41);
    EXPECT_EQ(le::U16(b, 108), 1);
    EXPECT_EQ(le::U32(b, 110), 40u);
    EXPECT_EQ(b[106 + 170 * 8], 0xFC);
    EXPECT_EQ(le::U16(b, 106 + 170 * 8 + 2), 0xFD03);
    EXPECT_EQ(le::U32(b, 1470), 0x11223344u);
    EXPECT_EQ(r.EventCount(), 2u);
}

TEST(MacroRecord, NameKeepsThirtyNineCharacters) {
    MacroRecord r;
    r.SetName(std::string(50, 'x'));
    EXPECT_EQ(r.Name(), std::string(39, 'x'));
}

TEST(MacroCipher, StoredFormRoundTripsAndClearsChangedBits) {
    MacroRecord r = Sample();
    r.MarkChanged(MacroRecord::kChangedBits);
    const MacroRecord::Bytes stored = EncipherMacro(r, kKey);
    EXPECT_NE(le::U32(stored, 0), MacroRecord::kMagic);
    const auto read = ReadStoredMacro(stored, kKey, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->form, MacroForm::Enciphered);
    MacroRecord expected = r;
    expected.ClearChanged();
    EXPECT_EQ(read->record, expected);
    // Another key cannot read it.
    EXPECT_FALSE(ReadStoredMacro(stored, {1, 2, 3, 4}, true));
}

TEST(MacroCipher, PlainRecordsPassOnlyWhenAccepted) {
    const MacroRecord r = Sample();
    EXPECT_FALSE(ReadStoredMacro(r.bytes(), kKey, false));
    const auto read = ReadStoredMacro(r.bytes(), kKey, true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->form, MacroForm::Plain);
    EXPECT_EQ(read->record, r);
}

TEST(MacroCipher, LegacyFormIsRotatedBackByTwoBits) {
    const MacroRecord r = Sample();
    MacroRecord::Bytes legacy;
    for (size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = uint8_t((r.bytes()[i] >> 2) | (r.bytes()[i] << 6));
    EXPECT_EQ(le::U32(legacy, 0), kLegacyMacroMark);
    const auto read = ReadStoredMacro(legacy, kKey, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->form, MacroForm::Legacy);
    EXPECT_EQ(read->record, r);

    // A legacy-looking head whose rotation gives no identifier is deciphered instead.
    MacroRecord noId = r;
    noId.SetId(0);
    for (size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = uint8_t((noId.bytes()[i] >> 2) | (noId.bytes()[i] << 6));
    EXPECT_FALSE(ReadStoredMacro(legacy, kKey, true));
}

TEST(MacroCipher, RandomBytesAndWrongSizesAreRefused) {
    std::mt19937 rng(3);
    for (int n = 0; n < 50; ++n) {
        MacroRecord::Bytes bytes;
        for (auto& b : bytes) b = uint8_t(rng());
        EXPECT_FALSE(ReadStoredMacro(bytes, kKey, true)) << n;
    }
    const MacroRecord::Bytes stored = EncipherMacro(Sample(), kKey);
    std::vector<uint8_t> longer(stored.begin(), stored.end());
    longer.push_back(0);
    EXPECT_FALSE(ReadStoredMacroBytes(longer, kKey, true));
    EXPECT_FALSE(ReadStoredMacroBytes(std::span(longer).first(1479), kKey, true));
    EXPECT_TRUE(ReadStoredMacroBytes(std::span(longer).first(1480), kKey, true));
}

TEST(MacroRecord, MouseEventsAreCheckedAgainstTheAllowedMask) {
    struct Case {
        MacroEvent event;
        uint32_t mask;
        bool forbidden;
    };
    const Case cases[] = {
        {{kMacroScrollUp, 0, 0, 0}, 0x1F, true},  // scroll up needs bit 5
        {{kMacroScrollUp, 0, 0, 0}, 0x3F, false},
        {{kMacroScrollUp, 3, 0, 0}, 0x00, false},  // a scroll step with an amount
        {{kMacroLeft, 0, 1, 5}, 0x00, true},
        {{kMacroBack, 0, 1, 5}, 0x10, false},
        {{kMacroScrollDown, 0, 0, 5}, 0x3F, true},
        {{kMacroMoveFirst, 0, 0, 5}, 0x00, false},
        {{0x41, 0, 1, 5}, 0x00, false},
    };
    for (const Case& c : cases) {
        MacroRecord r = Sample();
        r.SetEvent(1, c.event);
        EXPECT_EQ(r.HasForbiddenMouseEvent(c.mask), c.forbidden)
            << int(c.event.code) << " amount " << int(c.event.amount) << " mask " << c.mask;
    }
    // Events after the end marker do not count.
    MacroRecord r = Sample();
    r.SetEvent(5, {kMacroLeft, 0, 1, 5});
    EXPECT_FALSE(r.HasForbiddenMouseEvent(0));
}

TEST(MacroRecord, MakeMacroRecordGivesAnEmptyMacro) {
    const MacroRecord r = MakeMacroRecord(std::string(45, 'm'));
    EXPECT_TRUE(r.IsValid());
    EXPECT_NE(r.Id(), 0u);
    EXPECT_EQ(r.AutoDelay(), 1);
    EXPECT_EQ(r.Repeat(), 1);
    EXPECT_EQ(r.LoopMode(), 0);
    EXPECT_EQ(r.Flags(), 0u);
    EXPECT_EQ(r.Name().size(), 39u);
    EXPECT_EQ(r.EventCount(), 0u);
}

TEST(MacroRecord, RecoilMacroStopsAtOneHundredSeventyEvents) {
    const MacroRecord plain = MakeRecoilMacro(100, "AKM", 30, 15, 0x0500, false);
    EXPECT_EQ(plain.EventCount(), 170u);
    EXPECT_EQ(plain.AutoDelay(), 240);
    EXPECT_EQ(plain.Event(0), (MacroEvent{kMacroLeft, 0, 30, 10}));
    EXPECT_EQ(plain.Event(1), (MacroEvent{kMacroMoveXY, 0, 0x0500, 15}));
    EXPECT_EQ(plain.Event(168).code, kMacroLeft);

    const MacroRecord held = MakeRecoilMacro(100, "AKM", 30, 15, 0x0500, true);
    EXPECT_EQ(held.EventCount(), 101u);
    EXPECT_EQ(held.Event(0), (MacroEvent{kMacroLeft, 0, 0, 10}));
    EXPECT_EQ(held.Event(100).code, kMacroMoveXY);
}

}  // namespace

namespace {

// The key comes from cfg.ini (OPT MacroKey, 32 hexadecimal digits); the program's key otherwise.
TEST(MacroKeySetting, IsReadFromTheConfiguration) {
    struct Case {
        std::string line;
        MacroKey key;
        bool error;
    };
    const Case cases[] = {
        {"", kDefaultMacroKey, false},
        {"MacroKey=00112233445566778899aabbCCDDEEFF",
         {0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         false},
        {"MacroKey=00112233445566778899aabbccddeef", kDefaultMacroKey, true},
        {"MacroKey=00112233445566778899aabbccddeefg", kDefaultMacroKey, true},
        {"MacroKey=0x112233445566778899aabbccddeeff", kDefaultMacroKey, true},
    };
    for (const Case& c : cases) {
        test::MessageCapture messages;
        ReadSettings(IniFile::FromText("[OPT]\n" + c.line + "\n"), "");
        EXPECT_EQ(CurrentMacroKey(), c.key) << c.line;
        const bool reported =
            messages.Has("Wrong MacroKey value: 32 hexadecimal digits are expected");
        EXPECT_EQ(reported, c.error) << c.line;
    }
    gVar = GlobalVar{};
}

}  // namespace
