#include <gtest/gtest.h>

#include <random>

#include "config/AppSettings.h"
#include "core/GlobalVar.h"
#include "profile/MacroCipher.h"
#include "profile/MacroEdit.h"
#include "profile/MacroRecord.h"
#include "support/TestSupport.h"

namespace {

constexpr MacroKey kKey = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

// A small valid macro with two events: key 0x41 pressed and then released, with delays of 40 and
// 10. The slots from 2 on stay empty, so the list ends there; tests that put an event further back
// rely on this.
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
    // Both calls work in place on v0 and v1, so the deciphering below starts from the enciphered
    // block and has to bring the two zeros back.
    TeaEncipherBlock(v0, v1, {0, 0, 0, 0});
    EXPECT_EQ(v0, 0x41EA3A0Au);
    EXPECT_EQ(v1, 0x94BAA940u);
    TeaDecipherBlock(v0, v1, {0, 0, 0, 0});
    EXPECT_EQ(v0, 0u);
    EXPECT_EQ(v1, 0u);
}

TEST(Tea, ARecordIsEveryBlockEncipheredOnItsOwn) {
    const MacroKey key = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    MacroRecord r = Sample();
    for (size_t i = 0; i < MacroRecord::kSize; ++i) r.bytes()[i] = uint8_t(i * 7 + i / 256);
    r.ClearChanged();
    const MacroRecord::Bytes stored = EncipherMacro(r, key);
    for (size_t at = 0; at < MacroRecord::kSize; at += 8) {
        uint32_t v0 = le::U32(r.bytes(), at), v1 = le::U32(r.bytes(), at + 4);
        TeaEncipherBlock(v0, v1, key);
        ASSERT_EQ(le::U32(stored, at), v0) << "block at " << at;
        ASSERT_EQ(le::U32(stored, at + 4), v1) << "block at " << at;
    }
    EXPECT_EQ(DecipherMacro(stored, key), r);
}

TEST(MacroRecord, FieldsSitAtTheirOffsets) {
    // The offsets are the layout of macros on disk. A field that moved would still round-trip
    // through the setters and getters, so the raw bytes are compared instead.
    MacroRecord r = Sample();
    r.SetFlags(MacroRecord::kEventsChanged);
    r.SetLoopMode(2);
    r.SetBuffer(7);
    // Slot 170 begins at 106 + 170 * 8 = 1466 and its delay fills bytes 1470 to 1473, which is
    // still inside the 1480-byte record.
    r.SetEvent(170, {0xFC, 0, 0xFD03, 0x11223344});
    const auto b = r.bytes();
    EXPECT_EQ(le::U32(b, 0), 0xFAFB88A0u);
    EXPECT_EQ(le::U32(b, 4), 0x5E2C01u);
    // The setters called after SetFlags leave the flag word as it was given. Changing a field does
    // not mark the record; callers do that with MarkChanged.
    EXPECT_EQ(le::U32(b, 8), 0x80000000u);
    EXPECT_EQ(le::U32(b, 12), 0u);
    EXPECT_EQ(le::U32(b, 16), 2u);
    EXPECT_EQ(b[20], 'B');
    EXPECT_EQ(b[100], 7);
    EXPECT_EQ(b[104], 3);
    EXPECT_EQ(b[106], 0x41);
    // Inside an event the code is at byte 0, the direction at bytes 2 and 3 and the delay at bytes
    // 4 to 7, hence 108 and 110 for the event that begins at 106.
    EXPECT_EQ(le::U16(b, 108), 1);
    EXPECT_EQ(le::U32(b, 110), 40u);
    EXPECT_EQ(b[106 + 170 * 8], 0xFC);
    EXPECT_EQ(le::U16(b, 106 + 170 * 8 + 2), 0xFD03);
    EXPECT_EQ(le::U32(b, 1470), 0x11223344u);
    // The event in slot 170 is not counted, because slot 2 is empty and counting stops there.
    EXPECT_EQ(r.EventCount(), 2u);
}

TEST(MacroRecord, NameKeepsThirtyNineCharacters) {
    MacroRecord r;
    // A name that is too long is cut, not refused: 50 characters go in and 39 come back.
    r.SetName(std::string(50, 'x'));
    EXPECT_EQ(r.Name(), std::string(39, 'x'));
}

TEST(MacroCipher, StoredFormRoundTripsAndClearsChangedBits) {
    MacroRecord r = Sample();
    // The changed bits are set before storing to show that they stay out of the stored form. The
    // record read back equals r with these bits cleared, so a macro just loaded does not look
    // unsaved.
    r.MarkChanged(MacroRecord::kChangedBits);
    const MacroRecord::Bytes stored = EncipherMacro(r, kKey);
    EXPECT_NE(le::U32(stored, 0), MacroRecord::kMagic);
    // The last argument says whether a plain record is accepted. It is false here, so the bytes
    // have to get through by being deciphered.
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
    // The same bytes are refused or read depending on the last argument alone, and the form in the
    // result tells the caller which way the record came in.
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
    // Rotates each byte right by two bits to build the legacy form: 0xA0, the first byte of the
    // magic, becomes 0x28. The shifts work on int, so the cast is needed to drop the bits above
    // the low eight.
    for (size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = uint8_t((r.bytes()[i] >> 2) | (r.bytes()[i] << 6));
    EXPECT_EQ(le::U32(legacy, 0), kLegacyMacroMark);
    // The legacy form is read although plain records are not accepted here; the two are separate
    // cases.
    const auto read = ReadStoredMacro(legacy, kKey, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->form, MacroForm::Legacy);
    EXPECT_EQ(read->record, r);

    // A legacy-looking head whose rotation gives no identifier is deciphered instead.
    MacroRecord noId = r;
    // The magic is unchanged, so the legacy mark still stands at the head. Only the missing
    // identifier turns the reader away from the rotation, and deciphering these bytes with kKey
    // gives no valid record.
    noId.SetId(0);
    for (size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = uint8_t((noId.bytes()[i] >> 2) | (noId.bytes()[i] << 6));
    EXPECT_FALSE(ReadStoredMacro(legacy, kKey, true));
}

TEST(MacroCipher, RandomBytesAndWrongSizesAreRefused) {
    // A fixed seed gives the same 50 blocks on each run, so a failure can be found again from the
    // printed n.
    std::mt19937 rng(3);
    for (int n = 0; n < 50; ++n) {
        MacroRecord::Bytes bytes;
        for (auto& b : bytes) b = uint8_t(rng());
        EXPECT_FALSE(ReadStoredMacro(bytes, kKey, true)) << n;
    }
    const MacroRecord::Bytes stored = EncipherMacro(Sample(), kKey);
    // One buffer of 1481 bytes serves for three sizes: one byte too many, one too few (1479) and
    // the exact 1480. Only the last is read, so a longer input is not accepted for its valid
    // beginning.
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
    // A mask bit allows a mouse action: 0x1F has bits 0 to 4 and 0x3F adds bit 5. Scroll up with
    // amount 0 therefore passes at 0x3F, while scroll down is still refused there, and kMacroBack
    // passes with 0x10, which is bit 4 alone. Scroll up with amount 3 is a step and passes even
    // with mask 0, as do the movement event and key 0x41.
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
        // Slot 1 lies before the end marker, and the key left in slot 0 is not subject to the
        // mask, so the result depends on this event alone.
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
    // The 45-character name is cut to 39. The identifier must not be 0, because the legacy reader
    // takes 0 as no identifier and would not accept such a record.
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
    // A step takes two events here, a left button and a movement, so 100 steps would need 200 and
    // building stops at 170. The two alternate, which is why an even slot such as 168 holds the
    // button.
    const MacroRecord plain = MakeRecoilMacro(100, "AKM", 30, 15, 0x0500, false);
    EXPECT_EQ(plain.EventCount(), 170u);
    EXPECT_EQ(plain.AutoDelay(), 240);
    EXPECT_EQ(plain.Event(0), (MacroEvent{kMacroLeft, 0, 30, 10}));
    EXPECT_EQ(plain.Event(1), (MacroEvent{kMacroMoveXY, 0, 0x0500, 15}));
    EXPECT_EQ(plain.Event(168).code, kMacroLeft);

    // With the button held there is one button event and then one movement for each step: 1 + 100
    // = 101 events, below the limit, with the last movement in slot 100.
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
    // The digits fill four words of eight in order, in upper or lower case. The faulty values have
    // 31 digits, a g in the last place, and an x: a 0x prefix counts towards the 32 characters and
    // is not skipped. These fall back to the default key and are reported, while a missing setting
    // falls back without a message.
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
        // A new capture for each case keeps a message from one case from counting in the next.
        test::MessageCapture messages;
        ReadSettings(IniFile::FromText("[OPT]\n" + c.line + "\n"), "");
        EXPECT_EQ(CurrentMacroKey(), c.key) << c.line;
        const bool reported =
            messages.Has("Wrong MacroKey value: 32 hexadecimal digits are expected");
        EXPECT_EQ(reported, c.error) << c.line;
    }
    // Reading settings works on global state, so a fresh value is put in place for the tests that
    // run later in the same process.
    gVar = GlobalVar{};
}

}  // namespace

// ---- the macro editor's rows ----

namespace {

MacroLimits Limits(uint32_t maxDelay = 4095, size_t eventLimit = 168) {
    MacroLimits l;
    l.maxDelay = maxDelay;
    l.eventLimit = eventLimit;
    return l;
}

// The argument counts events, not rows: each event is a press or a release followed by a delay
// row, so KeyRows(3) gives six rows but three events.
std::vector<MacroItem> KeyRows(size_t keys) {
    std::vector<MacroItem> rows;
    for (size_t i = 0; i < keys; ++i) {
        rows.push_back(i % 2 == 0 ? Press('A') : Release('A'));
        rows.push_back(Delay(10));
    }
    return rows;
}

}  // namespace

TEST(MacroEdit, StorageConversion) {
    constexpr uint32_t kHuge = 2000000000u;
    // The rows go in, shown is the row list left after conversion, and events is what a record
    // stores. They differ because a delay is a row of its own in the editor but a field of the
    // preceding event in the record.
    struct Case {
        const char* what;
        std::vector<MacroItem> rows;
        MacroLimits limits;
        std::vector<MacroItem> shown;
        std::vector<MacroEvent> events;
    };
    // Leading releases and delays are dropped up to the first press or step. Scroll up is an
    // exception: its entry has direction 0 and only looks like a release. Delays in a row are
    // added, 3000 + 2000 + 500 = 5500, and stop at maxDelay. Twice 3000000000 would wrap to
    // 1705032704 in 32 bits but has to give 0xFFFFFFFF. The event limit cuts the events, while the
    // shown rows stay complete.
    const std::vector<Case> cases = {
        {"leading releases and delays go",
         {Release('A'), Delay(30), Release(17), Press('B'), Delay(20), Release('B')},
         Limits(),
         {Press('B'), Delay(20), Release('B')},
         {{'B', 0, 1, 20}, {'B', 0, 0, 0}}},
        {"a leading scroll up entry stays",
         {Release(kMacroScrollUp), Delay(5), Press('A'), Release('A')},
         Limits(),
         {Release(kMacroScrollUp), Delay(5), Press('A'), Release('A')},
         {{245, 0, 0, 5}, {'A', 0, 1, 0}, {'A', 0, 0, 0}}},
        {"a leading scroll step stays",
         {Step(MacroItemKind::Scroll, 246, 3), Delay(10)},
         Limits(),
         {Step(MacroItemKind::Scroll, 246, 3), Delay(10)},
         {{246, 3, 0, 10}}},
        {"a leading movement step stays",
         {Delay(7), Step(MacroItemKind::Move, 249, 7)},
         Limits(),
         {Step(MacroItemKind::Move, 249, 7)},
         {{249, 7, 0, 0}}},
        {"scroll down entry is a press",
         {Press(kMacroScrollDown)},
         Limits(),
         {Press(kMacroScrollDown)},
         {{246, 0, 1, 0}}},
        {"a run of delays is merged",
         {Press('A'), Delay(3000), Delay(2000), Delay(500), Release('A')},
         Limits(65280),
         {Press('A'), Delay(3000), Delay(2000), Delay(500), Release('A')},
         {{'A', 0, 1, 5500}, {'A', 0, 0, 0}}},
        {"a merged run stops at the largest delay",
         {Press('A'), Delay(3000), Delay(2000), Delay(500), Release('A')},
         Limits(4095),
         {Press('A'), Delay(3000), Delay(2000), Delay(500), Release('A')},
         {{'A', 0, 1, 4095}, {'A', 0, 0, 0}}},
        {"two huge delays do not wrap",
         {Press('A'), Delay(kHuge), Delay(kHuge)},
         Limits(4095),
         {Press('A'), Delay(kHuge), Delay(kHuge)},
         {{'A', 0, 1, 4095}}},
        {"two huge delays saturate at the 32-bit largest",
         {Press('A'), Delay(3000000000u), Delay(3000000000u)},
         Limits(0xFFFFFFFFu),
         {Press('A'), Delay(3000000000u), Delay(3000000000u)},
         {{'A', 0, 1, 0xFFFFFFFFu}}},
        {"exactly the event limit",
         {Press('A'), Release('A'), Press('B'), Release('B')},
         Limits(4095, 4),
         {Press('A'), Release('A'), Press('B'), Release('B')},
         {{'A', 0, 1, 0}, {'A', 0, 0, 0}, {'B', 0, 1, 0}, {'B', 0, 0, 0}}},
        {"events past the limit are not stored",
         {Press('A'), Release('A'), Press('B'), Release('B'), Press('C')},
         Limits(4095, 4),
         {Press('A'), Release('A'), Press('B'), Release('B'), Press('C')},
         {{'A', 0, 1, 0}, {'A', 0, 0, 0}, {'B', 0, 1, 0}, {'B', 0, 0, 0}}},
        {"only delays", {Delay(10), Delay(20)}, Limits(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredMacroEvents stored = ConvertForStorage(c.rows, c.limits);
        EXPECT_EQ(stored.items, c.shown);
        EXPECT_EQ(stored.events, c.events);
        EXPECT_EQ(stored.zeroCodes, 0u);
    }
}

TEST(MacroEdit, CodeZeroIsCounted) {
    // A zero code is counted, not dropped, so three events are stored. The count is 2, which means
    // that not all rows with code 0 add to it.
    const StoredMacroEvents stored = ConvertForStorage(
        std::vector{Press(0), Release(0), Step(MacroItemKind::Move, 0, 1)}, Limits());
    EXPECT_EQ(stored.zeroCodes, 2u);
    EXPECT_EQ(stored.events.size(), 3u);
}

TEST(MacroEdit, RowsOfARecordAndBack) {
    MacroRecord r = MakeMacroRecord("Rows");
    const std::vector<MacroEvent> events = {{17, 0, 1, 150}, {'A', 0, 1, 0},   {'A', 0, 0, 40},
                                            {245, 2, 0, 0},  {251, 9, 0, 300}, {246, 0, 1, 5},
                                            {17, 0, 0, 0}};
    SetMacroEvents(r, events);
    r.SetEvent(events.size() + 1, {'Z', 0, 1, 0});  // after the end marker: not an event
    const std::vector<MacroItem> rows = LoadMacroItems(r, 168);
    // An event gives one row, plus a delay row when its delay is not 0, so seven events with four
    // delays make eleven rows. Codes 245 and 246 load as scroll steps even with amount 0, and
    // {246, 0, 1, 5} loses its direction 1 on the way.
    const std::vector<MacroItem> expected = {Press(17),
                                             Delay(150),
                                             Press('A'),
                                             Release('A'),
                                             Delay(40),
                                             Step(MacroItemKind::Scroll, 245, 2),
                                             Step(MacroItemKind::Move, 251, 9),
                                             Delay(300),
                                             Step(MacroItemKind::Scroll, 246, 0),
                                             Delay(5),
                                             Release(17)};
    EXPECT_EQ(rows, expected);
    // Loading stops at the event limit.
    EXPECT_EQ(LoadMacroItems(r, 2), (std::vector{Press(17), Delay(150), Press('A')}));

    // Stored again, the events are the same except that a loaded scroll step is no press.
    const StoredMacroEvents stored = ConvertForStorage(rows, Limits());
    std::vector<MacroEvent> again = events;
    again[5].direction = 0;
    EXPECT_EQ(stored.events, again);
    // The copy still has the stray 'Z' event in slot 8. Writing seven events must also empty the
    // slots behind them, or old events could join the macro when it grows later.
    MacroRecord copy = r;
    SetMacroEvents(copy, stored.events);
    EXPECT_EQ(copy.EventCount(), events.size());
    EXPECT_TRUE(copy.Event(events.size() + 1).IsEnd());
}

TEST(MacroEdit, InsertLimits) {
    const MacroLimits mouse = Limits(4095, 168);
    struct Case {
        size_t events;
        size_t adding;
        bool full;
    };
    // A macro is full when it already has 168 events or when the added ones would go past 168: 166
    // + 2 still fits, 167 + 2 = 169 does not, and 168 + 0 is full although nothing is added.
    for (const Case& c : {Case{0, 2, false}, Case{166, 2, false}, Case{167, 1, false},
                          Case{167, 2, true}, Case{168, 0, true}, Case{168, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.events << " + " << c.adding);
        EXPECT_EQ(MacroIsFull(KeyRows(c.events), c.adding, mouse), c.full);
    }
    // The capacity counts every event, steps too: 2 + 3 x 42 reaches 128.
    MacroLimits combo = Limits(25627, 170);
    combo.capacity = 128;
    std::vector<MacroItem> steps(41, Step(MacroItemKind::Move, 247, 1));
    // 41 steps take 2 + 3 x 41 = 125, and one more brings the total to exactly 128, which still
    // fits. The event limit of 170 is far off, so the capacity decides here.
    EXPECT_FALSE(MacroIsFull(steps, 1, combo));
    steps.push_back(Step(MacroItemKind::Scroll, 245, 1));
    EXPECT_TRUE(MacroIsFull(steps, 1, combo));
    // A delay row is part of the event before it and takes no room of its own, so the count stays
    // at 42.
    steps.push_back(Delay(10));
    EXPECT_EQ(DeviceEventCount(steps), 42u);
}

TEST(MacroEdit, SmallRules) {
    const MacroLimits l = Limits(4095);
    // A delay is kept within 1 and the largest delay. The argument is handled in 64 bits: cut to
    // 32 bits, 1 << 40 would be 0 and come out as 1 instead of 4095.
    EXPECT_EQ(ClampDelay(0, l), 1u);
    EXPECT_EQ(ClampDelay(-5, l), 1u);
    EXPECT_EQ(ClampDelay(5000, l), 4095u);
    EXPECT_EQ(ClampDelay(int64_t(1) << 40, l), 4095u);
    EXPECT_EQ(ClampDelay(250, l), 250u);
    // In 32 bits this sum would wrap round to 0x10; it has to stop at the given largest delay.
    EXPECT_EQ(AddDelays(0xFFFFFFF0u, 0x20, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(AddDelays(100, 200, 250), 250u);

    // Empty text and 0 both mean one run, and a number too large even for 64 bits stops at the
    // given largest. Text with another character gives no value, so a caller can tell bad input
    // from a small number.
    EXPECT_EQ(RepeatFromText("", 255), 1u);
    EXPECT_EQ(RepeatFromText("0", 255), 1u);
    EXPECT_EQ(RepeatFromText("12", 255), 12u);
    EXPECT_EQ(RepeatFromText("999", 255), 255u);
    EXPECT_EQ(RepeatFromText("99999999999999999999999", 255), 255u);
    EXPECT_EQ(RepeatFromText("1a", 255), std::nullopt);

    // With true a 50 ms delay stands between press and release; with false the two follow
    // directly.
    EXPECT_EQ(StrokeItems(116, true), (std::vector{Press(116), Delay(50), Release(116)}));
    EXPECT_EQ(StrokeItems(240, false), (std::vector{Press(240), Release(240)}));

    // Left-hand modifiers are stored as the plain keys, right-hand ones keep their codes.
    struct Code {
        uint8_t vk;
        int kbType;
        uint8_t stored;
    };
    // 160, 162 and 164 are the Windows codes of the left Shift, Ctrl and Alt keys and become 16,
    // 17 and 18. Keyboard type 2 turns code 81 ('Q') into 65 ('A').
    for (const Code& c :
         {Code{160, 0, 16}, Code{162, 0, 17}, Code{164, 0, 18}, Code{161, 0, 161},
          Code{163, 0, 163}, Code{165, 0, 165}, Code{'A', 0, 'A'}, Code{81, 2, 65}}) {
        SCOPED_TRACE(int(c.vk));
        EXPECT_EQ(RecordedMacroCode(c.vk, c.kbType), c.stored);
    }
    EXPECT_EQ(MacroItemText(Delay(150)), "150 ms");
    EXPECT_EQ(MacroItemText(Press('A')), "A");
}

namespace {

struct KeyMessage {
    uint8_t vk;
    bool release;
    int64_t ms;
};

std::vector<MacroItem> RecordAll(MacroRecorder& recorder, const std::vector<KeyMessage>& keys,
                                 bool autoDelay, uint32_t maxDelay = 4095) {
    std::vector<MacroItem> rows;
    for (const KeyMessage& k : keys)
        for (const MacroItem& row : recorder.Key(k.vk, k.vk, k.release, k.ms, autoDelay, maxDelay))
            rows.push_back(row);
    // The recorder holds a release back until the next message shows whether it belongs to a key
    // repeat. Without the flush the last release of a recording would be lost.
    for (const MacroItem& row : recorder.Flush(autoDelay, maxDelay)) rows.push_back(row);
    return rows;
}

}  // namespace

TEST(MacroRecorder, KeysBecomeRows) {
    struct Case {
        const char* what;
        std::vector<KeyMessage> keys;
        bool autoDelay;
        std::vector<MacroItem> rows;
    };
    // A delay is the time between two kept messages, such as 1150 - 1000 = 150. Repeats of a held
    // key leave no rows, whether they come as presses or as release and press pairs 0 or 1 ms
    // apart, so the delay runs from the first press to the last release. A release followed by a
    // press 50 ms later, after a short stroke, stays a second stroke. A time difference of 0 gives
    // no delay row.
    const std::vector<Case> cases = {
        {"Ctrl+A with automatic delays",
         {{17, false, 1000}, {'A', false, 1150}, {'A', true, 1250}, {17, true, 1300}},
         true,
         {Press(17), Delay(150), Press('A'), Delay(100), Release('A'), Delay(50), Release(17)}},
        {"Ctrl+A without delays",
         {{17, false, 1000}, {'A', false, 1150}, {'A', true, 1250}, {17, true, 1300}},
         false,
         {Press(17), Press('A'), Release('A'), Release(17)}},
        {"a held key repeated by presses",
         {{'B', false, 0},
          {'B', false, 500},
          {'B', false, 530},
          {'B', false, 560},
          {'B', true, 1000}},
         true,
         {Press('B'), Delay(1000), Release('B')}},
        {"a held key repeated by release and press pairs",
         {{'B', false, 0},
          {'B', true, 500},
          {'B', false, 500},
          {'B', true, 540},
          {'B', false, 541},
          {'B', true, 1000}},
         true,
         {Press('B'), Delay(1000), Release('B')}},
        {"a quick second stroke of a key is no repeat",
         {{'B', false, 0}, {'B', true, 40}, {'B', false, 90}, {'B', true, 130}},
         true,
         {Press('B'), Delay(40), Release('B'), Delay(50), Press('B'), Delay(40), Release('B')}},
        {"a long pause stops at the largest delay",
         {{'C', false, 0}, {'C', true, 60000}},
         true,
         {Press('C'), Delay(4095), Release('C')}},
        {"no delay row for keys at the same time",
         {{'C', false, 10}, {'D', false, 10}},
         true,
         {Press('C'), Press('D')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case keeps a held key or a pending release out of the next one.
        MacroRecorder recorder;
        recorder.Start(170);
        EXPECT_EQ(RecordAll(recorder, c.keys, c.autoDelay), c.rows);
    }
}

TEST(MacroRecorder, StopsAtTheEventLimit) {
    MacroRecorder recorder;
    recorder.Start(170);
    std::vector<KeyMessage> keys;
    // Presses and releases alternate, 100 ms apart, and the key changes after each pair. Message
    // 169 is the last that fits: it releases key 169 / 2 = 84, and 84 % 26 = 6 gives 'G'.
    for (int i = 0; i < 171; ++i)
        keys.push_back({uint8_t('A' + (i / 2) % 26), i % 2 == 1, i * 100});
    const std::vector<MacroItem> rows = RecordAll(recorder, keys, true);
    EXPECT_EQ(DeviceEventCount(rows), 170u);
    EXPECT_EQ(recorder.Count(), 170u);
    // The 171st message (a press) is not among the rows.
    EXPECT_EQ(rows.back(), Release(uint8_t('A' + 84 % 26)));
}
