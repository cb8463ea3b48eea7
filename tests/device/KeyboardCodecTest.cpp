// Keyboard codecs without I/O: key codes, macro images, the matrix with its FN layer and
// macros, the lighting encodings and the record defaults, checked against golden bytes.

#include <gtest/gtest.h>

#include <numeric>

#include "KeyboardRig.h"
#include "core/Log.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbKeyCode.h"
#include "device/keyboard/KbLighting.h"
#include "device/keyboard/KbMacroImage.h"
#include "device/keyboard/KbMatrix.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "support/TestSupport.h"

namespace {

using namespace test;

KeyInfo Fun(FunClass cls, uint32_t id, uint32_t param = 0) {
    KeyInfo k;
    k.FunID = MakeFunID(cls, id);
    k.param = param;
    k.SetFnPosition(-1);
    return k;
}

MacroRecord Macro(uint32_t id, int loopMode = 0) {
    MacroRecord m = MakeMacroRecord("m");
    m.SetId(id);
    m.SetLoopMode(loopMode);
    m.SetEvent(0, {'A', 0, 1, 5});
    m.SetEvent(1, {'A', 0, 0, 5});
    return m;
}

KeyInfo MacroKey(uint32_t macroId, int matrix) {
    KeyInfo k = Fun(FunClass::Macro, 0);
    k.MacroID = macroId;
    k.MatrixInx = matrix;
    return k;
}

class KeyboardCodec : public ::testing::Test {
protected:
    void SetUp() override {
        SaneKeyboardConfiguration();
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(7);
    }
    KbSettings Kb() { return KeyboardSettings(profile); }
    KbMatrixResult Fill() {
        return KbFillMatrix(KeyboardSettings(std::as_const(profile)), gVar.kb, &macros);
    }

    ProfileRecord profile;
    MacroList macros;
};

// ---- key codes ---------------------------------------------------------------------------

TEST_F(KeyboardCodec, KeyCodesOfEveryFunctionClass) {
    macros.Add(Macro(0x51, 1));
    KeyInfo enterMain = KbComboKey(13, 81, 0), enterPad = KbComboKey(13, 130, 0);
    KeyInfo lone = KbLoneModifier(vk::kRShift, 0x20, 5, 0);
    KeyInfo fire = Fun(FunClass::Special, fun::kFire, 0x00A40A05);  // byte 2: VK_LMENU
    KeyInfo fireKey = Fun(FunClass::Special, fun::kFire, 0x00410102);
    struct Row {
        const char* what;
        KeyInfo key;
        std::optional<uint32_t> code;
    };
    const Row rows[] = {
        {"left button", Fun(FunClass::Mouse, fun::kClick), 0x070000F0},
        {"back button", Fun(FunClass::Mouse, fun::kBack), 0x070000F4},
        {"triple click", Fun(FunClass::Mouse, fun::kTripleClick), 0x130},
        {"double click", Fun(FunClass::Mouse, fun::kDoubleClick), std::nullopt},
        {"shift+A", KbComboKey('A', 10, 0, 0x02), 0x0204},
        {"Fn", KbComboKey(vk::kFn, 10, 0), 0x20000000},
        {"lone right shift", lone, 0x060000E5},
        {"Enter main", enterMain, 0x28},
        {"Enter keypad", enterPad, 0x58},
        {"play/pause", Fun(FunClass::Media, fun::kPlayPause), 0x040000CD},
        {"favourites", Fun(FunClass::Media2, fun::kBrowserFavourites), 0x0400022A},
        {"media unknown", Fun(FunClass::Media, 0x29), std::nullopt},
        {"macro loop 1", MacroKey(0x51, 3), 0x10000500},
        {"macro missing", MacroKey(0x99, 3), std::nullopt},
        {"disabled", Fun(FunClass::Special, fun::kDisabled), 0},
        {"fire at alt", fire, 0x050AE220},
        {"fire at A", fireKey, 0x02010420},
        {"dpi up", Fun(FunClass::Special, fun::kDpiUp), 0x2040},
        {"brightness up", Fun(FunClass::Special, fun::kBrightnessUp), 0x0C000100},
        {"special unknown", Fun(FunClass::Special, fun::kReportSwitch), std::nullopt},
        {"raw", Fun(FunClass::Hardware, 0, 0x12345678), 0x12345678},
        {"extra key", Fun(FunClass::ExKey, 1), std::nullopt},
    };
    for (const Row& r : rows) EXPECT_EQ(KbKeyCode(r.key, &macros), r.code) << r.what;
}

TEST_F(KeyboardCodec, KeyLookupByCodeFindsPlainKeysAndModifiers) {
    EXPECT_EQ(KbFindMatrixByCode(gVar.kb, 'A'), 10);
    EXPECT_EQ(KbFindMatrixByCode(gVar.kb, vk::kLShift), 60);
    EXPECT_EQ(KbFindMatrixByCode(gVar.kb, vk::kShift), 60);
    EXPECT_EQ(KbFindMatrixByCode(gVar.kb, vk::kRShift), -1);  // no key carries bit 0x20
    EXPECT_EQ(KbFindMatrixByCode(gVar.kb, 'Z'), -1);
}

// ---- macro image -------------------------------------------------------------------------

TEST(KeyboardMacroImage, GoldenBytes) {
    MacroRecord m = MakeMacroRecord("golden");
    m.SetRepeat(3);
    m.SetEvent(0, {'A', 0, 1, 2});    // short delay below the minimum
    m.SetEvent(1, {'A', 0, 0, 250});  // long delay: remainder 50, 2 hundreds
    m.SetEvent(2, {vk::kRShift, 0, 1, 10});
    m.SetEvent(3, {0x07, 0, 1, 10});  // no usage: left out
    m.SetEvent(4, {kMacroLeft, 0, 1, 127});
    m.SetEvent(5, {kMacroLeft, 0, 0, 12345});
    KbMacroImage image{};
    image.fill(0xEE);
    const size_t used = KbEncodeMacro(m, image);
    const std::vector<uint8_t> expected = {0x00, 0x03, 0x03, 0x04, 0xB2, 0x04, 0x00,
                                           0x03, 0x00, 0x02, 0x0A, 0xE1, 0x7F, 0xF0,
                                           0xAD, 0xF0, 0x00, 0x03, 0x00, 0x7B};
    EXPECT_EQ(used, expected.size());
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + used), expected);
    EXPECT_TRUE(std::all_of(image.begin() + used, image.end(), [](uint8_t b) { return b == 0; }));
}

TEST(KeyboardMacroImage, RepeatZeroIsSentAsOneAndTheImageStopsInsideItsSize) {
    MacroRecord shortOnes = MakeMacroRecord("many");
    shortOnes.SetRepeat(0);
    for (size_t i = 0; i < 100; ++i) shortOnes.SetEvent(i, {'B', 0, uint16_t(i % 2), 20});
    KbMacroImage image{};
    EXPECT_EQ(KbEncodeMacro(shortOnes, image), 126u);  // 2 + 62 events of 2 bytes
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[1], 1);

    MacroRecord longOnes = MakeMacroRecord("long");
    for (size_t i = 0; i < 40; ++i) longOnes.SetEvent(i, {'B', 0, 1, 1000});
    EXPECT_EQ(KbEncodeMacro(longOnes, image), 122u);  // 2 + 20 events of 6 bytes
}

// ---- matrix ------------------------------------------------------------------------------

TEST_F(KeyboardCodec, MatrixPlacesKeysAndKeepsTheFirstOfTwoAtOnePosition) {
    KbInitProfile(Kb(), gVar.kb);
    KeyInfo second = KbComboKey('Q', 10, 11);  // same matrix position as A
    gVar.kb.aKey[kSaneKeys] = second;
    Kb().SetKey(kSaneKeys, second);
    gVar.kb.nKeyNum = int32_t(kSaneKeys + 1);
    const auto m = Fill();
    EXPECT_EQ(m.codes[10], 0x04u);  // A
    EXPECT_EQ(m.codes[20], 0x1Eu);  // 1
    EXPECT_EQ(m.codes[81], 0x28u);
    EXPECT_EQ(m.codes[130], 0x58u);
    EXPECT_EQ(m.codes[60], 0x060000E1u);
    EXPECT_TRUE(m.macros.empty());
}

TEST_F(KeyboardCodec, PositionsSeventyFiveAndEightyCarryOneCode) {
    KbInitProfile(Kb(), gVar.kb);
    // Both set and different: 75 takes 80's code (B).
    auto m = Fill();
    EXPECT_EQ(m.codes[75], 0x05u);
    EXPECT_EQ(m.codes[80], 0x05u);
    // 80 empty: it takes 75's code.
    Kb().SetKey(kKeyB, {});
    m = Fill();
    EXPECT_EQ(m.codes[75], 0x3Au);  // F1
    EXPECT_EQ(m.codes[80], 0x3Au);
}

TEST_F(KeyboardCodec, FnLayerAndAnInvalidFnFunction) {
    KbInitProfile(Kb(), gVar.kb);
    KeyInfo a = Kb().Key(kKeyA);
    a.SetFnPosition(5);
    a.SetFnFunction(Fun(FunClass::Media, fun::kMute));
    Kb().SetKey(kKeyA, a);
    KeyInfo one = Kb().Key(kKey1);
    one.SetFnPosition(6);
    one.SetFnFunction(Fun(FunClass::Mouse, fun::kDoubleClick));  // the keyboard has no code
    Kb().SetKey(kKey1, one);
    KeyInfo f1 = Kb().Key(kKeyF1);
    f1.SetFnPosition(200);  // damaged record
    Kb().SetKey(kKeyF1, f1);

    const auto m = Fill();
    EXPECT_EQ(m.codes[10], 0x02000005u);
    EXPECT_EQ(m.codes[kKbFnSingleAt + 5], 0x04u);
    EXPECT_EQ(m.codes[kKbFnComboAt + 5], 0x040000E2u);
    EXPECT_EQ(m.codes[20], 0u);
    EXPECT_EQ(m.codes[kKbFnSingleAt + 6], 0u);
    EXPECT_EQ(m.codes[kKbFnComboAt + 6], 0u);
    EXPECT_EQ(m.codes[75], 0x05u);  // only B's code, linked from 80
}

TEST_F(KeyboardCodec, InvalidKeyCodeIsReportedAndLeftOut) {
    KbInitProfile(Kb(), gVar.kb);
    KeyInfo a = Kb().Key(kKeyA);
    a.FunID = MakeFunID(FunClass::ExKey, 1);
    Kb().SetKey(kKeyA, a);
    MessageCapture messages;
    const auto m = Fill();
    EXPECT_EQ(m.codes[10], 0u);
    EXPECT_TRUE(messages.Has("Get Invaild keycode, key index=0, MatrixInx=10"));
}

TEST_F(KeyboardCodec, MacrosGetBufferNumbersForThisBuildOnly) {
    KbInitProfile(Kb(), gVar.kb);
    for (uint32_t i = 0; i < 12; ++i)
        macros.Add(Macro(0x100 + i, int(i % 3)))->SetBuffer(uint8_t(5));
    // Eleven keys with macros at positions 0..10 (A is replaced), and one macro used twice.
    gVar.kb.nKeyNum = 12;
    for (size_t k = 0; k < 12; ++k) {
        gVar.kb.aKey[k].MatrixInx = int(k);
        gVar.kb.aKey[k].FunID = 1;
        Kb().SetKey(k, MacroKey(0x100 + uint32_t(k < 11 ? k : 0), int(k)));
    }
    const auto m = Fill();
    ASSERT_EQ(m.macros.size(), 10u);     // ten buffers; the eleventh distinct macro is left out
    EXPECT_EQ(m.codes[0], 0x10000100u);  // macro 0x100, loop 0, buffer 1
    EXPECT_EQ(m.codes[1], 0x10000501u);  // loop 1, buffer 2
    EXPECT_EQ(m.codes[2], 0x10000402u);  // loop 2, buffer 3
    EXPECT_EQ(m.codes[9], 0x10000109u);
    EXPECT_EQ(m.codes[10], 0u);           // no buffer left
    EXPECT_EQ(m.codes[11], 0x10000100u);  // the same macro as key 0 shares its buffer
    KbMacroImage first{};
    KbEncodeMacro(*macros.Find(0x100), first);
    EXPECT_EQ(m.macros[0], first);
    // The records keep the buffer numbers they had.
    for (size_t i = 0; i < macros.Count(); ++i) EXPECT_EQ(macros.At(i)->Buffer(), 5);
}

TEST_F(KeyboardCodec, GestureKeysAndMacrosOnTheFnLayer) {
    KbInitProfile(Kb(), gVar.kb);
    macros.Add(Macro(0x77));
    KeyInfo gesture = Fun(FunClass::Media, fun::kVolumeUp);
    gesture.MatrixInx = 100;
    Kb().SetGesture(0, gesture);
    KeyInfo gestureMacro = MacroKey(0x77, 101);
    Kb().SetGesture(1, gestureMacro);
    KeyInfo a = MacroKey(0x77, 10);
    a.SetFnPosition(3);
    a.SetFnFunction(Fun(FunClass::Special, fun::kDpiCycle));
    Kb().SetKey(kKeyA, a);

    const auto m = Fill();
    EXPECT_EQ(m.codes[100], 0x040000E9u);
    EXPECT_EQ(m.codes[101], 0x10000100u);
    EXPECT_EQ(m.codes[10], 0x02000003u);
    EXPECT_EQ(m.codes[kKbFnSingleAt + 3], 0x10000100u);
    EXPECT_EQ(m.codes[kKbFnComboAt + 3], 0x40u);
    EXPECT_EQ(m.macros.size(), 1u);
}

TEST(KeyboardMatrixBytes, CodesTravelMostSignificantByteFirst) {
    KbCodeMatrix codes{};
    codes[0] = 0x04003031;
    codes[255] = 0x11223344;
    const auto bytes = KbMatrixToBytes(codes);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)),
              (std::vector<uint8_t>{4, 0, 0x30, 0x31}));
    EXPECT_EQ(bytes[1020], 0x11);
    EXPECT_EQ(bytes[1023], 0x44);
    EXPECT_EQ(KbMatrixFromBytes(bytes), codes);
}

// ---- lighting ----------------------------------------------------------------------------

TEST_F(KeyboardCodec, ProfilePartGoldenBytes) {
    gVar.kb.nEffectNum = 3;
    gVar.kb.aDirect[0] = {2, 5, 6};  // effect code 2 = effect 1
    Kb().SetCurEffect(0x101);        // only the low byte counts
    Kb().SetGroupIndex(2);
    KbEffect e0;
    e0.speed = 2;
    e0.brightness = 4;
    e0.colourIndex = 0x13;
    KbEffect e1;
    e1.speed = 4;
    e1.brightness = 1;
    e1.direction = 2;
    e1.fullColour = 1;
    KbEffect e2;
    e2.speed = 1;
    e2.brightness = 2;
    e2.direction = 2;
    Kb().SetEffect(0, e0);
    Kb().SetEffect(1, e1);
    Kb().SetEffect(2, e2);

    KbConfigBlock block{};
    std::iota(block.begin(), block.end(), 0);
    KbBuildProfilePart(block, KeyboardSettings(std::as_const(profile)), gVar.kb);
    // Selection at 8 + 4: not the group effect, effect code 2, group 2 + 32.
    EXPECT_EQ(block[12], 0);
    EXPECT_EQ(block[13], 2);
    EXPECT_EQ(block[14], 34);
    // Effects at 8 + 18: direction code in the high nibble, colour index or 7 in the low one.
    EXPECT_EQ(block[26], 0x03);  // effect 0: no triple, selector 0 takes A = 0
    EXPECT_EQ(block[27], 0x13);
    EXPECT_EQ(block[28], 0x67);  // effect 1: its triple, selector 2 takes 6; full colour
    EXPECT_EQ(block[29], 0x30);
    EXPECT_EQ(block[30], 0x80);  // effect 2: no triple, selector 2 takes B = 8
    EXPECT_EQ(block[31], 0x01);
    EXPECT_EQ(block[70], 0x5A);
    EXPECT_EQ(block[71], 0xA5);
    // Bytes the part does not write keep their value.
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[11], 11);
    EXPECT_EQ(block[32], 32);
    EXPECT_EQ(block[72], 72);
    EXPECT_EQ(block[135], 135);
}

TEST_F(KeyboardCodec, ProfilePartStaysInsideItsSixtyFourBytes) {
    gVar.kb.nEffectOffset = 200;  // a wrong cfg.ini value
    gVar.kb.nLedModeSelectOffset = -3;
    KbConfigBlock block{};
    block.fill(0xEE);
    KbBuildProfilePart(block, KeyboardSettings(std::as_const(profile)), gVar.kb);
    for (size_t i = 0; i < block.size(); ++i)
        if (i != 70 && i != 71) {
            EXPECT_EQ(block[i], 0xEE) << i;
        }
}

TEST_F(KeyboardCodec, ColourTablePlacesComponentsByRgbIndex) {
    gVar.kb.nEffectNum = 2;
    KbEffect e;
    e.colours = {0x00332211, 0x00665544, 0, 0, 0, 0, 0x00CCBBAA};
    Kb().SetEffect(1, e);
    auto table = KbBuildColourTable(KeyboardSettings(std::as_const(profile)), gVar.kb);
    ASSERT_EQ(table.size(), 42u);
    EXPECT_EQ((std::vector<uint8_t>(table.begin() + 21, table.begin() + 27)),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
    EXPECT_EQ((std::vector<uint8_t>(table.begin() + 39, table.end())),
              (std::vector<uint8_t>{0xCC, 0xBB, 0xAA}));

    gVar.kb.aRGBIndex = {0, 1, 2};
    table = KbBuildColourTable(KeyboardSettings(std::as_const(profile)), gVar.kb);
    EXPECT_EQ((std::vector<uint8_t>(table.begin() + 21, table.begin() + 24)),
              (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    gVar.kb.aRGBIndex = {3, 0, 0};  // adds up to 3 but is no order: the default order is used
    table = KbBuildColourTable(KeyboardSettings(std::as_const(profile)), gVar.kb);
    EXPECT_EQ((std::vector<uint8_t>(table.begin() + 21, table.begin() + 24)),
              (std::vector<uint8_t>{0x33, 0x22, 0x11}));
}

TEST_F(KeyboardCodec, LedTransfersCarryTwoGroupsInBlueGreenRedPlanes) {
    KbInitProfile(Kb(), gVar.kb);
    Kb().SetGroupColour(0, 10, 0x00030201);  // key A (LED 11) in group 0
    Kb().SetGroupColour(1, 20, 0x00060504);  // key 1 (LED 21) in group 1
    Kb().SetGroupColour(4, 60, 0x00090807);  // left shift (LED 35, linked to 57 and 100)
    const auto all = KbBuildLedTransfers(KeyboardSettings(std::as_const(profile)), gVar.kb, false);
    ASSERT_EQ(all.size(), 3u);  // five groups in three transfers
    EXPECT_EQ(all[0].address, 172);
    EXPECT_EQ(all[2].address, 180);
    const auto& t0 = all[0].bytes;
    EXPECT_EQ(t0[11], 0x03);
    EXPECT_EQ(t0[132 + 11], 0x02);
    EXPECT_EQ(t0[264 + 11], 0x01);
    EXPECT_EQ(t0[396 + 21], 0x06);
    EXPECT_EQ(t0[396 + 264 + 21], 0x04);
    const auto& t2 = all[2].bytes;
    for (size_t led : {35, 57}) {
        EXPECT_EQ(t2[led], 0x09) << led;
        EXPECT_EQ(t2[264 + led], 0x07) << led;
    }
    // Key B comes later and sits at LED 100 with no colour of its own.
    EXPECT_EQ(t2[100], 0);
    Kb().SetGroupColour(4, 80, 0x000C0B0A);
    const auto linked =
        KbBuildLedTransfers(KeyboardSettings(std::as_const(profile)), gVar.kb, false);
    for (size_t led : {35, 57, 100}) EXPECT_EQ(linked[2].bytes[264 + led], 0x0A) << led;
    Kb().SetGroupIndex(3);
    const auto pair = KbBuildLedTransfers(KeyboardSettings(std::as_const(profile)), gVar.kb, true);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].address, 176);
    Kb().SetGroupIndex(40);
    EXPECT_TRUE(
        KbBuildLedTransfers(KeyboardSettings(std::as_const(profile)), gVar.kb, true).empty());
}

// ---- defaults ----------------------------------------------------------------------------

TEST_F(KeyboardCodec, InitProfileFillsKeysEffectsGroupsAndGestures) {
    gVar.kb.nEffectNum = 3;
    gVar.kb.aLEDParam[0] = 0x87;
    gVar.kb.aLEDParam[1] = 0x23;
    gVar.kb.aLEDParam[2] = 0x00;
    gVar.kb.aLEDParam[3] = 0x10;
    gVar.kb.aDefLed = {2, 3, 2, 0, 1};
    gVar.kb.nGaoshouGroupNum = 2;
    gVar.kb.aGaoshouKey[1][0] = 'A';
    gVar.kb.aGaoshouKey[1][1] = 'Z';  // no such key: logged
    gVar.kb.aGest[2] = Fun(FunClass::Media, fun::kMute);
    profile.Keyboard()[100] = 0xEE;

    KbInitProfile(Kb(), gVar.kb);
    const ConstKbSettings kb = KeyboardSettings(std::as_const(profile));
    EXPECT_EQ(kb.Key(kKeyA), gVar.kb.aKey[kKeyA]);
    EXPECT_EQ(kb.Key(140), KeyInfo{});
    const KbEffect e0 = kb.Effect(0);
    EXPECT_EQ(e0.speed, 3);
    EXPECT_EQ(e0.brightness, 4);
    EXPECT_EQ(e0.direction, 2);
    EXPECT_EQ(e0.fullColour, 1);
    EXPECT_EQ(e0.colours, kKbDefaultColours);
    const KbEffect e1 = kb.Effect(1);
    EXPECT_EQ(e1.speed, 2);
    EXPECT_EQ(e1.brightness, 1);
    EXPECT_EQ(e1.direction, 1);
    EXPECT_EQ(e1.fullColour, 0);
    // DefLed: effect 2 with speed 3, brightness 2, direction 1 (0 given), full colour 1.
    EXPECT_EQ(kb.CurEffect(), 2);
    const KbEffect e2 = kb.Effect(2);
    EXPECT_EQ(e2.speed, 3);
    EXPECT_EQ(e2.brightness, 2);
    EXPECT_EQ(e2.direction, 1);
    EXPECT_EQ(e2.fullColour, 1);
    EXPECT_EQ(kb.Effect(3), KbEffect{});
    EXPECT_EQ(kb.GroupFlag(0), 1);
    EXPECT_EQ(kb.GroupFlag(1), 1);
    EXPECT_EQ(kb.GroupFlag(2), 0);
    EXPECT_EQ(kb.GroupColour(1, 10), 0x00FFFFFFu);
    EXPECT_EQ(kb.GroupColour(0, 10), 0u);
    EXPECT_EQ(kb.Gesture(2), gVar.kb.aGest[2]);
}

}  // namespace
