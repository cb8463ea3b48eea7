/*
 * Pins the binary layout of a profile record and the making of its identifiers. The layout test
 * writes through the nested views (mouse settings, mode, pad) and then looks at the raw bytes, so
 * a setter and a getter that share one wrong offset cannot agree unnoticed. The identifier tests
 * check the packing for fixed times, then collect generated values in a set, where a repeat shows
 * as a failed insert.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "profile/ProfileId.h"
#include "profile/ProfileRecord.h"

namespace {

uint32_t U32At(const ProfileRecord& r, size_t at) {
    return le::U32(r.bytes(), at);
}

TEST(ProfileRecord, FieldsSitAtTheirRecordOffsets) {
    ProfileRecord r;
    r.SetMagic(ProfileRecord::kMagic);
    r.SetId(0x123456);
    r.SetName("Ab");
    MouseSettings ms = r.Ms();
    ms.SetMode(2);
    ms.SetSensorId(0x3389);
    const MouseMode mode1 = ms.Mode(1);
    mode1.SetReportRate(0x1000);
    mode1.SetCurKeySet(4);
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(5, 0);
    k.MacroID = 0xABCDEF;
    mode1.SetKey(2, 20, k);
    mode1.SetSysValue(4, 7);
    mode1.SetDpi(9, {800, 1600, 0x00FF00, 1});
    mode1.SetSeparateXY(1);
    mode1.SetDpiLevelCount(6);
    mode1.SetCurEffect(3);
    LightEffect e;
    e.colourMask = 0x5;
    e.value64 = 8;
    mode1.SetEffect(13, e);
    mode1.SetTriple(2, {3, 4, 255});
    mode1.SetGameValue(9);
    mode1.SetLodValue(9, 20);
    mode1.SetAngleSnap(1);
    r.Pad().SetEntryValue(10, 44, 0xFFFF);

    // Modes start at 24496 and take 10496 bytes each, so mode 1 starts at 34992. Three of them end
    // at 55984, where the pad part checked below begins.
    const size_t m1 = 24496 + 10496;
    EXPECT_EQ(U32At(r, 4), 0xFCFB7798u);
    EXPECT_EQ(U32At(r, 8), 0x123456u);
    EXPECT_EQ(r.bytes()[532], 'A');
    EXPECT_EQ(r.bytes()[534], 'b');
    EXPECT_EQ(U32At(r, 24476), 2u);
    EXPECT_EQ(U32At(r, 24480), 0x3389u);
    EXPECT_EQ(U32At(r, m1 + 4), 0x1000u);
    EXPECT_EQ(U32At(r, m1 + 8), 4u);
    // A key takes 88 bytes and a key set 1848, which is 21 keys, so key 20 is the last of set 2.
    // FunID is little-endian with the class in its top byte, hence the 5 at offset 3.
    const size_t key = m1 + 12 + 2 * 1848 + 20 * 88;
    EXPECT_EQ(r.bytes()[key + 3], 5);
    EXPECT_EQ(U32At(r, key + 24), 0xABCDEFu);
    EXPECT_EQ(U32At(r, m1 + 9252 + 16), 7u);
    EXPECT_EQ(U32At(r, m1 + 9272 + 9 * 16 + 4), 1600u);
    EXPECT_EQ(U32At(r, m1 + 9272 + 9 * 16 + 12), 1u);
    EXPECT_EQ(U32At(r, m1 + 9432), 1u);
    EXPECT_EQ(U32At(r, m1 + 9436), 6u);
    EXPECT_EQ(U32At(r, m1 + 9444), 3u);
    EXPECT_EQ(U32At(r, m1 + 9448 + 13 * 68 + 56), 5u);
    EXPECT_EQ(U32At(r, m1 + 9448 + 13 * 68 + 64), 8u);
    EXPECT_EQ(U32At(r, m1 + 10408 + 24 + 8), 255u);
    EXPECT_EQ(r.bytes()[m1 + 10448], 9);
    EXPECT_EQ(r.bytes()[m1 + 10456 + 9], 20);
    EXPECT_EQ(U32At(r, m1 + 10468), 1u);
    EXPECT_EQ(U32At(r, 55984 + 4 + 10 * 56 + 44), 0xFFFFu);
    // Reading back through the views gives what was written.
    EXPECT_EQ(r.Ms().Mode(1).Key(2, 20), k);
    EXPECT_EQ(r.Ms().Mode(1).KeyClass(2, 20), 5);
    EXPECT_EQ(r.Ms().Mode(1).KeyClass(2, 19), 0);
    EXPECT_EQ(r.Ms().Mode(1).Dpi(9), (DpiLevel{800, 1600, 0x00FF00, 1}));
    EXPECT_EQ(r.Ms().Mode(1).Effect(13), e);
}

TEST(ProfileRecord, BytesRoundTripExactlyIncludingReservedOnes) {
    std::mt19937 rng(7);
    ProfileRecord::Bytes bytes;
    for (auto& b : bytes) b = uint8_t(rng());
    ProfileRecord r = ProfileRecord::FromBytes(bytes);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), r.bytes().begin()));

    // Editing one field through a view changes only that field's bytes.
    const ProfileRecord before = r;
    // Each call writes back what was just read. In a record full of noise, a setter that cleared
    // reserved bytes would show up as a difference.
    r.Ms().Mode(2).SetDpi(0, r.Ms().Mode(2).Dpi(0));
    r.Ms().Mode(0).SetKey(4, 3, r.Ms().Mode(0).Key(4, 3));
    r.Ms().Mode(1).SetEffect(5, r.Ms().Mode(1).Effect(5));
    EXPECT_EQ(r, before);
    r.Ms().Mode(2).SetReportRate(0x250);
    size_t changed = 0;
    for (size_t i = 0; i < ProfileRecord::kSize; ++i) changed += r.bytes()[i] != before.bytes()[i];
    // At most four, not exactly four: a byte of the noise may already equal the one written (50 02
    // 00 00 for 0x250).
    EXPECT_LE(changed, 4u);
    EXPECT_EQ(r.Ms().Mode(2).ReportRate(), 0x250);
}

TEST(ProfileRecord, NameKeepsNineteenCharacters) {
    ProfileRecord r;
    r.SetName("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(r.Name(), "ABCDEFGHIJKLMNOPQRS");
    // A shorter name after a longer one must leave none of the old letters behind.
    r.SetName("Größe");
    EXPECT_EQ(r.Name(), "Größe");
    r.SetSoundPath("/opt/vorlyn/DrvSound.wav");
    EXPECT_EQ(r.SoundPath(), "/opt/vorlyn/DrvSound.wav");
    EXPECT_EQ(r.Name(), "Größe");
}

TEST(ProfileRecord, ValidNeedsMagicAndIdentifier) {
    ProfileRecord r;
    EXPECT_FALSE(r.IsValid());
    r.SetMagic(ProfileRecord::kMagic);
    EXPECT_FALSE(r.IsValid());
    r.SetId(1);
    EXPECT_TRUE(r.IsValid());
    r.SetMagic(0);
    EXPECT_FALSE(r.IsValid());
}

TEST(ProfileId, PacksTheTimeOfDay) {
    EXPECT_EQ(MakeProfileId(13, 45, 30, 300), 0xDB5E2Cu);
    // Hour, minute and second take 4 + 6 + 6 bits, and the low byte holds the milliseconds modulo
    // 256. Four bits cannot hold every hour, so 23 is kept as 7; 300 ms above becomes 44, or 0x2C.
    EXPECT_EQ(MakeProfileId(23, 59, 59, 999), ((7u * 4096 + 59 * 64 + 59) * 256) + 999 % 256);
}

TEST(ProfileId, TwoCallsInARowDiffer) {
    const uint32_t a = NewProfileId();
    const uint32_t b = NewProfileId();
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
}

// The low byte wraps every 256 ms: over more than a second of calls no value comes twice.
TEST(ProfileId, NoValueComesTwiceInARun) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(seen.insert(NewProfileId()).second) << i;
}

// Identifiers made at once (for profiles only shown) share the run's record of values handed
// out: many in the same millisecond still differ, from each other and from paused ones.
TEST(ProfileId, IdentifiersWithoutThePauseNeverRepeatAValueOfTheRun) {
    std::set<uint32_t> seen;
    seen.insert(NewProfileId());
    for (int i = 0; i < 40; ++i) {
        const uint32_t id = ProfileIdWithoutPause();
        EXPECT_NE(id, 0u) << i;
        EXPECT_TRUE(seen.insert(id).second) << i;
    }
    EXPECT_TRUE(seen.insert(NewProfileId()).second);
}

}  // namespace

namespace {

TEST(ProfileRecord, IndexesFromTheRecordStayInsideTheTables) {
    ProfileRecord r;
    // There are three modes and five key sets: a stored 4 is clamped to mode 2 but stands as key
    // set 4, and -5 becomes 0 for both.
    const struct {
        int32_t stored;
        size_t mode, keySet;
    } cases[] = {{0, 0, 0}, {2, 2, 2}, {4, 2, 4}, {99, 2, 4}, {-5, 0, 0}};
    for (const auto& c : cases) {
        r.Ms().SetMode(c.stored);
        r.Ms().Mode(0).SetCurKeySet(c.stored);
        EXPECT_EQ(r.Ms().ModeIndex(), c.mode) << c.stored;
        EXPECT_EQ(r.Ms().Mode(0).KeySetIndex(), c.keySet) << c.stored;
        // nMode returns the stored number unclamped, so tables have to be indexed with ModeIndex.
        EXPECT_EQ(r.Ms().nMode(), c.stored);
    }
}

}  // namespace
