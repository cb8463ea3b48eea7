// The mouse apply sequence through the real transport to the in-process simulated mouse: what
// the device holds afterwards, the order of transfers and the pauses, and a mouse that goes
// away in the middle of an Apply.
#include <gtest/gtest.h>

#include "MouseRig.h"
#include "device/mouse/DevDace.h"
#include "device/mouse/MacroEncoding.h"
#include "device/mouse/MouseApply.h"
#include "profile/MacroStore.h"
#include "support/TestSupport.h"

namespace {

MacroRecord Macro(uint32_t id, uint8_t key) {
    MacroRecord m;
    m.SetMagic(MacroRecord::kMagic);
    m.SetId(id);
    m.SetRepeat(1);
    m.SetEvent(0, {key, 0, 1, 30});
    m.SetEvent(1, {key, 0, 0, 30});
    return m;
}

KeyInfo MacroKey(uint8_t cls, uint32_t id, int32_t pos) {
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(cls, 0);
    k.MacroID = id;
    k.MatrixInx = pos;
    return k;
}

// Fails the n-th call (0-based) and every later one by unplugging the mouse before it.
class UnplugLink : public DrvDaceLink {
public:
    UnplugLink(test::MouseRig& rig, int failAt)
        : DrvDaceLink(*rig.drv), m_rig(rig), m_failAt(failAt) {}
    int SetMatrix(int mode, std::span<const uint8_t, dace::kMatrixBytes> m) override {
        Count();
        return DrvDaceLink::SetMatrix(mode, m);
    }
    int SetMacro(int index, std::span<const uint8_t, dace::kMacroBytes> m) override {
        Count();
        return DrvDaceLink::SetMacro(index, m);
    }

private:
    void Count() {
        if (m_calls++ == m_failAt) m_rig.backend->Unplug(0);
    }
    test::MouseRig& m_rig;
    int m_failAt;
    int m_calls = 0;
};

class MouseApplySimTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSensorResolutions();
        test::SaneMouseConfiguration(0x10);        // game mode: two modes written
        rig = std::make_unique<test::MouseRig>();  // the transport reads nMsFw when made
        for (size_t m = 0; m < 3; ++m)
            for (size_t i = 0; i < 21; ++i)
                gVar.sensor.cfg[0].aDefKey[m][i].MatrixInx = int32_t(i + 1);
        set_cur_sensor(0x3050);
        gVar.ms.nShowDebounce = 4;
        gVar.nDebounce = 6;
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(0x42);
        auto ms = profile.Ms();
        ms.SetMode(1);
        for (size_t m = 0; m < 3; ++m) {
            ms.Mode(m).SetReportRate(0x1000);
            for (size_t i = 0; i < 6; ++i)
                ms.Mode(m).SetDpi(i, {int32_t(500 + 250 * i), 0, 0x0000FF, 0});
            for (size_t i = 6; i < 10; ++i) ms.Mode(m).SetDpi(i, {500, 0, 0, 1});
        }
        macros.Add(Macro(0x10, 'A'));
        bullets.Add(Macro(0x20, 'B'));
        ms.Mode(0).SetKey(0, 0, MacroKey(5, 0x10, 1));
        ms.Mode(1).SetKey(0, 1, MacroKey(12, 0x20, 2));
        KeyInfo fire;
        fire.FunID = KeyInfo::MakeFunID(8, 0xC0);
        fire.MatrixInx = 3;
        fire.colour = 0x00CCBBAA;
        ms.Mode(1).SetKey(0, 2, fire);
        ms.Mode(1).SetGameValue(9);
    }

    int Apply(DaceLink& link, uint32_t flags) {
        MouseApplyRequest r;
        r.profile = &profile;
        r.macros = &macros;
        r.bullets = &bullets;
        r.flags = flags;
        r.resetFlag = &reset;
        return ApplyMouseSetting(&link, rig->clock, r, CurrentMouseApplyEnv(nullptr));
    }

    // "SET <first bytes>" of every transfer that changed something, and GETs as "GET".
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const std::string& t : rig->Transfers()) {
            if (t.find(" SET ") == std::string::npos) continue;
            out.push_back(t.substr(0, t.find(" SET ")) + " " + t.substr(t.find(" SET ") + 5, 11));
        }
        return out;
    }

    std::unique_ptr<test::MouseRig> rig;
    ProfileRecord profile;
    MacroList macros, bullets;
    int32_t reset = 1;
};

TEST_F(MouseApplySimTest, FullApplyLeavesMatricesMacrosGunDataDebounceAndModeInTheMouse) {
    ASSERT_EQ(rig->drv->FindDev(), 1);
    gVar.nDebounce = 6;  // discovery read the mouse's own value
    rig->device->ClearTranscript();
    rig->clock.ClearSleeps();
    DrvDaceLink link(*rig->drv);
    ASSERT_EQ(Apply(link, apply_flags::kFull), 1);

    const std::vector<std::string> expected = {
        "data 04 30 02 00",                                          // macro 1
        "data 04 30 02 00",                                          // recoil macro as buffer 2
        "data 04 12 00 50", "data 04 22 00 50",                      // matrices of modes 1 and 2
        "cmd 05 1a 06 00",  "cmd 05 11 00 00",  "data 04 11 00 7b",  // mode 1: debounce, general
        "cmd 05 1a 06 00",  "cmd 05 21 00 00",  "data 04 21 00 7b",  // mode 2 ...
        "data 04 32 00 25",                                          // ... and its gun data
        "cmd 05 02 02 00"};                                          // SetMode 2
    EXPECT_EQ(Writes(), expected);
    const std::vector<int> pauses = {22, 22, 22, 22, 20, 20, 20, 20, 20, 20, 20, 500};
    EXPECT_EQ(rig->clock.Sleeps(), pauses);  // the two reply delays of the general reads included

    MacroImage image{};
    StMacro_To_HdMacro(*macros.At(0), image);
    const auto macro1 = rig->model->DataReport("macro/1");
    ASSERT_EQ(macro1.size(), 520u);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 510, macro1.begin() + 9));
    const auto recoil = rig->model->DataReport("macro/2");
    ASSERT_EQ(recoil.size(), 520u);
    EXPECT_EQ(recoil[9 + 2], 0x50);  // key B pressed with its hold time 0 -> one event

    const auto m1 = rig->model->DataReport("12/00/50");
    EXPECT_EQ(std::vector<uint8_t>(m1.begin() + 8, m1.begin() + 12),
              (std::vector<uint8_t>{0x70, 0x01, 0x01, 0x01}));
    EXPECT_EQ(m1[8 + 4], 0x50);
    const auto m2 = rig->model->DataReport("22/00/50");
    EXPECT_EQ(std::vector<uint8_t>(m2.begin() + 12, m2.begin() + 20),
              (std::vector<uint8_t>{0x61, 0x82, 0x01, 0x01, 0x62, 0x01, 0x00, 0x00}));
    const auto gun = rig->model->DataReport("32/00/25");
    ASSERT_EQ(gun.size(), 520u);
    EXPECT_EQ(gun[8 + 3], 0xAA);  // fire key is number 2 -> triple 1
    EXPECT_EQ(gun[8 + 5], 0xCC);
    EXPECT_EQ(gun[1 + 43], 9);  // the game value over the first byte of triple 12

    const auto& g1 = rig->model->GeneralBlock(1);
    EXPECT_EQ(g1[2] & 0x0F, 4);
    EXPECT_EQ(g1[4], 0xC0);
    EXPECT_EQ(g1[3] & 0x0F, 6);
    EXPECT_EQ(rig->model->GeneralBlock(2)[2] & 0x0F, 2);  // the game mode runs at rate code 2
    EXPECT_EQ(rig->model->Config().debounce, 6);
    EXPECT_EQ(rig->model->Config().mode, 2);
    EXPECT_EQ(reset, 0);
}

TEST_F(MouseApplySimTest, LiftOffByCommandInVariant4) {
    test::SaneMouseConfiguration(0x04);
    set_cur_sensor(0x3050);
    SimMouseConfig config;
    config.variant = 4;
    test::MouseRig rig4(config);
    ASSERT_EQ(rig4.drv->FindDev(), 1);
    auto mode = profile.Ms().Mode(1);
    mode.SetLod(MouseMode::kLodCountAt, 3);
    mode.SetLodValue(0, 6);
    mode.SetLodValue(1, 7);
    mode.SetLodValue(2, 8);
    DrvDaceLink link(*rig4.drv);
    reset = 0;
    MouseApplyRequest r;
    r.profile = &profile;
    r.flags = 0x20;
    r.resetFlag = &reset;
    ASSERT_EQ(ApplyMouseSetting(&link, rig4.clock, r, CurrentMouseApplyEnv(nullptr)), 1);
    const auto lod = rig4.model->DataReport("52/00/0a");
    ASSERT_EQ(lod.size(), 520u);
    EXPECT_EQ(lod[0], 6);  // data report id of variant 4
    // Flag off, the reported level 1 of mode 2 with three levels, the codes of 6, 7 and 8.
    EXPECT_EQ(std::vector<uint8_t>(lod.begin() + 8, lod.begin() + 13),
              (std::vector<uint8_t>{1, 0x23, 2, 3, 4}));
}

TEST_F(MouseApplySimTest, MouseGoneMidApplyEndsItUnlessGoWithNoDev) {
    ASSERT_EQ(rig->drv->FindDev(), 1);
    rig->device->ClearTranscript();
    rig->clock.ClearSleeps();
    UnplugLink link(*rig, 2);  // the mouse leaves before the first matrix
    test::DebuggerCapture log;
    EXPECT_EQ(Apply(link, apply_flags::kFull), 0);
    EXPECT_EQ(Writes().size(), 2u);  // the two macros
    const std::vector<int> pauses = {22, 22, 200, 200, 200};
    EXPECT_EQ(rig->clock.Sleeps(), pauses);  // three attempts of the matrix, then the end
    EXPECT_EQ(reset, 0);
}

TEST_F(MouseApplySimTest, MouseGoneMidApplyWithGoWithNoDevRunsToTheEnd) {
    gVar.nGoWithNoDev = 1;
    ASSERT_EQ(rig->drv->FindDev(), 1);
    rig->clock.ClearSleeps();
    UnplugLink link(*rig, 2);
    std::vector<int> progress;
    MouseApplyRequest r;
    r.profile = &profile;
    r.macros = &macros;
    r.bullets = &bullets;
    r.flags = apply_flags::kFull;
    r.resetFlag = &reset;
    r.progress = [&](int p) { progress.push_back(p); };
    EXPECT_EQ(ApplyMouseSetting(&link, rig->clock, r, CurrentMouseApplyEnv(nullptr)), 1);
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 65, 90, 100}));
    EXPECT_EQ(rig->clock.Sleeps().back(), 500);
}

TEST_F(MouseApplySimTest, TheFamilyObjectRunsTheSameSequenceWithItsMacroLists) {
    ASSERT_EQ(rig->drv->FindDev(), 1);
    CDevDace dev;
    dev.SetDrv(std::move(rig->drv));
    dev.SetMacroLists(&macros, &bullets);
    dev.m_nReset = 1;
    EXPECT_EQ(dev.ApplySetting(&profile, {}, apply_flags::kFull), 1);
    EXPECT_EQ(dev.m_nReset, 0);
    EXPECT_EQ(rig->model->DataReport("12/00/50")[8], 0x70);
    EXPECT_EQ(macros.At(0)->Buffer(), 0);

    KeyInfo bad;
    bad.FunID = KeyInfo::MakeFunID(5, 0);
    bad.MacroID = 0x99;
    EXPECT_EQ(dev.keyinfo_to_hardware_code(bad), 0xFFFFFFFFu);
    bad.MacroID = 0x10;
    EXPECT_EQ(dev.keyinfo_to_hardware_code(bad), 0x01010070u);
    std::array<uint8_t, 100> small{};
    EXPECT_EQ(dev.StMacro_To_HdMacro(*macros.At(0), small), 0);
    MacroImage image{};
    EXPECT_EQ(dev.StMacro_To_HdMacro(*macros.At(0), image), 8);
    const auto set = dev.GetKeySet(profile, 1, -1);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->size(), 1848u);
    EXPECT_FALSE(dev.GetKeySet(profile, 3, 0));
}

}  // namespace
