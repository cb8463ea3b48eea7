/*
 * Checks the reset functions that write default DPI, lighting, lift-off, button and system values
 * into a mouse or pad profile record. The fixture describes one sensor and the light effects in
 * global state, then fills the record with seeded noise, so a field that a reset leaves out keeps
 * a random value. Tests change the globals first, run a reset, mostly with a bit mask of modes,
 * and read the result through views into the same record. That order matters, because the resets
 * take their values from the globals when they are called.
 */
#include <gtest/gtest.h>

#include <random>

#include "ProfileFixture.h"
#include "config/ButtonTable.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "profile/MouseDefaults.h"

namespace {

class MouseDefaultsTest : public test::UserDirTest {
protected:
    MouseDefaultsTest() {
        // The record sits at index 1, so code that simply takes the first entry misses these
        // levels.
        SensorCfg& s = gVar.sensor.cfg[1];
        s.nSensorId = 0x3389;
        s.nDM = 4;
        s.aDPI = {400, 800, 1600, 3200};
        s.aDC = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        // Report rates, one per mode: the parameter test reads 0x1000 back from mode 1 and 0x250
        // from mode 2.
        s.aDR = {0x500, 0x1000, 0x250};
        set_cur_sensor(0x3389);
        for (size_t k = 0; k < kLedEffects; ++k) {
            gVar.ms.aLedEffect[k].bPresent = true;
            // The last option cycles through 0 to 3, so effect 3 gets 3 and effect 4 gets 0. The
            // lighting test expects colour masks 0x7 and 0 for them.
            gVar.ms.aLedEffect[k].aOpt = {1, 1, 0, 0, int32_t(k % 4)};
            // With ten colours and a stride of 16, no two effects share a colour value; effect 3,
            // colour 9 is 57.
            for (size_t c = 0; c < 10; ++c) gVar.ms.aLedEffect[k].aClr[c] = Colour(k * 16 + c);
        }
        // Noise everywhere, so that every default is seen to be written.
        std::mt19937 rng(1);
        for (auto& b : profile.bytes()) b = uint8_t(rng());
    }

    ProfileRecord profile;
};

TEST_F(MouseDefaultsTest, ResetDpiTakesTheSensorLevels) {
    // Bits 0 and 2 select modes 0 and 2. Mode 1 must keep its noise, which is checked after the
    // loop.
    ResetDpi(profile, 0x3389, 0b101);
    for (size_t m : {0u, 2u}) {
        const ConstMouseMode mode = std::as_const(profile).Ms().Mode(m);
        EXPECT_EQ(mode.DpiLevelCount(), 4);
        EXPECT_EQ(mode.SeparateXY(), 0);
        // Index 2 is the third sensor level: 1600 on both axes, its own colour, not disabled.
        EXPECT_EQ(mode.Dpi(2), (DpiLevel{1600, 1600, 0xFF0000, 0}));
        for (size_t i = 4; i < 10; ++i) EXPECT_EQ(mode.Dpi(i).disabled, 1) << i;
    }
    EXPECT_NE(profile.Ms().Mode(1).Dpi(2), (DpiLevel{1600, 1600, 0xFF0000, 0}));
    EXPECT_EQ(profile.Ms().SensorId(), 0x3389u);

    // The UI level count wins over the sensor's four levels, but only for the stored count.
    gVar.ms.nDpiUILevels = 2;
    ResetDpi(profile, 0x3389, 0b010);
    EXPECT_EQ(profile.Ms().Mode(1).DpiLevelCount(), 2);
    EXPECT_EQ(profile.Ms().Mode(1).Dpi(3).x, 3200);  // the sensor's levels still fill in

    // A sensor without a record changes nothing.
    const ProfileRecord before = profile;
    ResetDpi(profile, 0x3050, kAllModes);
    // Comparing whole records also shows that the stored sensor id stays at 0x3389.
    EXPECT_EQ(profile, before);
}

TEST_F(MouseDefaultsTest, ResetLightingFillsEffectsFromTheDescription) {
    ResetLighting(profile, kAllModes);
    for (size_t m = 0; m < 3; ++m) {
        const MouseMode mode = profile.Ms().Mode(m);
        EXPECT_EQ(mode.LightValue(), 0);
        const LightEffect e = mode.Effect(3);
        EXPECT_EQ(e.speed, 2);
        EXPECT_EQ(e.brightness, 4);
        EXPECT_EQ(e.value12, 0);
        EXPECT_EQ(e.value64, 3);
        EXPECT_EQ(e.colourMask, 0x7u);
        // All ten colours are copied, although the mask covers only the first three.
        EXPECT_EQ(e.colours[9], 3u * 16 + 9);
        EXPECT_EQ(mode.Effect(4).colourMask, 0u);
    }
    // Only the last selected mode gets effect 0 with direction 4.
    EXPECT_EQ(profile.Ms().Mode(2).CurEffect(), 0);
    EXPECT_EQ(profile.Ms().Mode(2).Effect(0).direction, 4);
    EXPECT_NE(profile.Ms().Mode(0).Effect(0).direction, 4);
}

TEST_F(MouseDefaultsTest, LightingVariantsOneAndTwoOverrideTheFirstEntries) {
    // With this value set, effects 1 to 4 take fixed overrides, while effect 5 still follows the
    // description.
    gVar.nMsFw = 0x100;
    ResetLighting(profile, 0b001);
    const MouseMode mode = profile.Ms().Mode(0);
    // Index 0 of both tables is a filler, as the loop starts at effect 1.
    const int32_t speeds[] = {0, 1, 1, 2, 0};
    const int32_t values[] = {1, 1, 0x30403, 0x30403, 0};
    for (size_t k = 1; k < 5; ++k) {
        EXPECT_EQ(mode.Effect(k).brightness, 3) << k;
        EXPECT_EQ(mode.Effect(k).speed, speeds[k]) << k;
        EXPECT_EQ(mode.Effect(k).colours[0], 0x0000FFu) << k;
        EXPECT_EQ(mode.Effect(k).value64, values[k]) << k;
    }
    EXPECT_EQ(mode.Effect(5).brightness, 4);
}

TEST_F(MouseDefaultsTest, DefaultLightingOfModeZeroIsCopiedToModeTwo) {
    // In order: effect 2, speed 3, brightness 1, direction 3, value12 9 and colour mask 0x1F.
    gVar.ms.aLedParam = {2, 3, 1, 3, 9, 0x1F};
    // Packed into value64 from the low byte up: 1 + (2 << 8) + (0 << 16) = 0x0201.
    gVar.ms.aDpiSW = {1, 2, 0};
    // Mode 1 has its own set: effect 5 becomes current and the trailing 77 lands in value60.
    gVar.ms.aLedParam2 = {5, 1, 2, 0, 0, 0x3, 77};
    ResetLighting(profile, kAllModes);
    const MouseMode m0 = profile.Ms().Mode(0);
    EXPECT_EQ(m0.CurEffect(), 2);
    const LightEffect e = m0.Effect(2);
    EXPECT_EQ(e.speed, 3);
    EXPECT_EQ(e.brightness, 1);
    EXPECT_EQ(e.direction, 3);
    EXPECT_EQ(e.value12, 9);
    EXPECT_EQ(e.colourMask, 0x1Fu);
    EXPECT_EQ(e.value64, 0x0201);
    // Compares the raw lighting bytes, so fields without an accessor count too. They are copied
    // into a vector because std::span has no equality operator.
    const auto lighting = [](MouseMode m) {
        const auto b =
            m.bytes().subspan(MouseMode::kEffectAt, MouseMode::kLightingEnd - MouseMode::kEffectAt);
        return std::vector<uint8_t>(b.begin(), b.end());
    };
    EXPECT_EQ(lighting(profile.Ms().Mode(2)), lighting(m0));
    EXPECT_EQ(profile.Ms().Mode(1).CurEffect(), 5);
    EXPECT_EQ(profile.Ms().Mode(1).Effect(5).value60, 77);
}

TEST_F(MouseDefaultsTest, DefaultLightingOutsideTheTableTouchesNoEntry) {
    gVar.ms.aLedParam = {40, 3, 1, 3, 9, 0x1F};
    ResetLighting(profile, 0b001);
    // The number is stored as given, not clamped to the table.
    EXPECT_EQ(profile.Ms().Mode(0).CurEffect(), 40);
}

TEST_F(MouseDefaultsTest, LiftOffFollowsTheDescription) {
    ResetLiftOff(profile, kAllModes);
    const MouseMode mode = profile.Ms().Mode(1);
    EXPECT_EQ(mode.LodByteCount(), 6);
    EXPECT_EQ(mode.LodCount(), 6);
    EXPECT_EQ(mode.LodLevel(), 2);
    EXPECT_EQ(mode.LodMask(), 0xC0);
    EXPECT_EQ(mode.LodValue(0), 5);
    EXPECT_EQ(mode.LodValue(5), 10);
    EXPECT_EQ(mode.LodFlag(), 0);

    // More choices than the mode block holds are cut to ten.
    gVar.ms.nLOD = 0x0120;
    // The byte right after the flag is remembered before the reset; a loop running past the tenth
    // choice would overwrite it.
    const uint8_t after = profile.Ms().Mode(0).bytes()[MouseMode::kLodFlagAt + 1];
    ResetLiftOff(profile, 0b001);
    EXPECT_EQ(profile.Ms().Mode(0).LodCount(), 10);
    EXPECT_EQ(profile.Ms().Mode(0).LodMask(), 0);
    EXPECT_EQ(profile.Ms().Mode(0).bytes()[MouseMode::kLodFlagAt + 1], after);
}

TEST_F(MouseDefaultsTest, MouseParametersComeFromDefaultsSettingsOrTheSystem) {
    gVar.ms.nMsMoveSpeed = 14;
    gVar.ms.nShowDebounce = 4;
    ResetMsParam(profile, kAllModes);
    const MouseMode mode = profile.Ms().Mode(1);
    const int32_t expected[] = {3, 550, 14, 1, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(mode.SysValue(i), expected[i]) << i;
    EXPECT_EQ(mode.ReportRate(), 0x1000);
    EXPECT_EQ(profile.Ms().Mode(2).ReportRate(), 0x250);
    EXPECT_EQ(mode.AngleSnap(), 0);
    // The reset also writes a global: the debounce setting ends up in gVar.nDebounce, not just in
    // the record.
    EXPECT_EQ(gVar.nDebounce, 4);

    gVar.ms.nMsParamLinkSys = 1;
    ResetMsParam(profile, 0b001, [] { return SystemMouseValues{-1, 400, 7, 0, 3}; });
    // With the link on, values from the callback are stored as they come, negative ones included.
    EXPECT_EQ(profile.Ms().Mode(0).SysValue(0), -1);
    EXPECT_EQ(profile.Ms().Mode(0).SysValue(4), 3);

    // A setting the desktop does not have keeps its default (with the settings' overrides).
    gVar.ms.nMsDbClickSpeed = 480;
    ResetMsParam(profile, 0b010, [] {
        return SystemMouseValues{std::nullopt, std::nullopt, 17, 0, std::nullopt};
    });
    // Index 1 has no system value and takes the setting 480. Index 2 takes the system's 17
    // although the setting is still 14. Indexes 0 and 4 fall back to the defaults 3 and 0.
    const int32_t mixed[] = {3, 480, 17, 0, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(profile.Ms().Mode(1).SysValue(i), mixed[i]) << i;

    // Without the link the system is not asked.
    gVar.ms.nMsParamLinkSys = 0;
    bool asked = false;
    ResetMsParam(profile, 0b100, [&] {
        asked = true;
        return SystemMouseValues{};
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(profile.Ms().Mode(2).SysValue(2), 14);
}

TEST_F(MouseDefaultsTest, InitProfileRebuildsTheWholeMouseRecord) {
    // The stride of 32 exceeds the 21 buttons, so each button in each mode has its own FunID and a
    // mix-up of modes shows.
    for (size_t m = 0; m < 3; ++m)
        for (size_t i = 0; i < 21; ++i)
            gButtonTable[m][i].FunID = uint32_t(0x01000000 + m * 32 + i);
    // A copy is needed because InitMouseProfile changes the record in place.
    const auto keyboard =
        std::vector<uint8_t>(profile.Keyboard().begin(), profile.Keyboard().end());
    // A mode other than 0 makes the return to mode 0 visible.
    profile.Ms().SetMode(2);
    InitMouseProfile(profile);
    MouseSettings ms = profile.Ms();
    EXPECT_EQ(ms.nMode(), 0);
    for (size_t m = 0; m < 3; ++m)
        for (size_t s = 0; s < 5; ++s) EXPECT_EQ(ms.Mode(m).Key(s, 20), gButtonTable[m][20]);
    EXPECT_EQ(ms.Mode(0).GameValue(), 0);
    EXPECT_EQ(ms.Mode(1).Triple(2), (std::array<int32_t, 3>{3, 4, 255}));
    EXPECT_EQ(ms.Mode(0).TripleIndex(), 0);
    EXPECT_EQ(ms.Mode(2).TripleIndex(), 1);
    EXPECT_EQ(ms.Mode(0).Dpi(0).x, 400);
    EXPECT_EQ(ms.Mode(0).CurKeySet(), 0);
    // Reserved bytes of the mouse record are zero; the keyboard part is not touched.
    EXPECT_EQ(le::U32(ms.bytes(), 8), 0u);
    EXPECT_EQ(le::U32(ms.Mode(1).bytes(), 10472), 0u);
    EXPECT_TRUE(std::equal(keyboard.begin(), keyboard.end(), profile.Keyboard().begin()));

    // With this flag set the current mode survives the rebuild instead of going back to 0.
    gVar.ms.nShowOnlyModeString = 1;
    ms.SetMode(2);
    InitMouseProfile(profile);
    EXPECT_EQ(profile.Ms().nMode(), 2);
}

TEST_F(MouseDefaultsTest, PadDefaults) {
    InitPadProfile(profile);
    // This is a view, so the results of the second InitPadProfile below are read through the same
    // object.
    const PadSettings pad = profile.Pad();
    EXPECT_EQ(pad.CurEffect(), 0);
    for (size_t k : {0u, 10u}) {
        EXPECT_EQ(pad.EntryValue(k, 0), 2u);
        EXPECT_EQ(pad.EntryValue(k, 4), 256u);
        EXPECT_EQ(pad.EntryValue(k, 20), 0x00FF0000u);
        EXPECT_EQ(pad.EntryValue(k, 40), 0x00FFFFFFu);
        EXPECT_EQ(pad.EntryValue(k, 44), 0xFFFFu);
        EXPECT_EQ(pad.EntryValue(k, 48), 0u);
    }
    // The chosen effect 3 becomes current and only its entry takes the 128; entry 2 keeps the
    // default 256.
    gVar.pad.aLedParam = {3, 1, 128, 6, 1};
    InitPadProfile(profile);
    EXPECT_EQ(pad.CurEffect(), 3);
    EXPECT_EQ(pad.EntryValue(3, 4), 128u);
    EXPECT_EQ(pad.EntryValue(3, 12), 1u);
    EXPECT_EQ(pad.EntryValue(2, 4), 256u);
}

}  // namespace
