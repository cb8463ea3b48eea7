// The desktop's pointer settings through the program's own paths, with GNOME's backend on a
// GSettings keyfile (GNOME's real schema) and the in-process simulated mouse: Apply with flag
// 0x08 changes the desktop's settings and nothing in the mouse, and a reset linked to the
// system ("MsParamLinkSys") takes the desktop's values.
#include <gtest/gtest.h>

#include "MouseRig.h"
#include "device/apply/ApplyWorkers.h"
#include "device/mouse/DevDace.h"
#include "device/mouse/MouseApply.h"
#include "platform/GnomePointerSettings.h"
#include "support/DesktopServices.h"

namespace {

constexpr size_t kLines = 0, kDoubleClick = 1, kSpeed = 2, kPrecision = 3, kTrails = 4;

class PointerApply : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(test::CompileGnomeSchemas(m_schemas.path()), "");
        m_gnome = platform::GnomePointerSettings::Create({m_schemas.path(), Keyfile()},
                                                         [](const std::string&) {});
        ASSERT_NE(m_gnome, nullptr);
        test::SaneMouseConfiguration(0x10);
        m_rig = std::make_unique<test::MouseRig>();
        ASSERT_EQ(m_rig->drv->FindDev(), 1);
        m_model = m_rig->model;
        m_device = m_rig->device;
        m_dev.SetDrv(std::move(m_rig->drv));
        m_dev.m_nFamily = gVar.nMsFw;
        m_dev.SetPointerSettings(m_gnome.get());
        m_profile.SetMagic(ProfileRecord::kMagic);
        m_profile.SetId(0x77);
        m_profile.Ms().SetMode(1);
        for (size_t m = 0; m < 3; ++m) m_profile.Ms().Mode(m).SetReportRate(0x1000);
    }
    std::string Keyfile() const { return m_settings.path() + "keyfile"; }
    std::string KeyfileText() const { return m_settings.Read("keyfile"); }
    // Transfers that changed something in the mouse.
    size_t MouseWrites() const {
        size_t n = 0;
        for (const std::string& t : m_device->Transcript())
            n += t.find(" SET ") != std::string::npos;
        return n;
    }

    test::TempDir m_schemas, m_settings;
    std::unique_ptr<platform::GnomePointerSettings> m_gnome;
    std::unique_ptr<test::MouseRig> m_rig;
    SimMouseModel* m_model = nullptr;
    std::shared_ptr<SimDevice> m_device;
    CDevDace m_dev;
    ProfileRecord m_profile;
};

TEST_F(PointerApply, TheSystemStepChangesGnomesSettingsAndNothingInTheMouse) {
    const MouseMode mode = m_profile.Ms().Mode(1);
    const int32_t values[] = {-1, 480, 15, 0, 2};  // one screen at a time, trails 2
    for (size_t i = 0; i < 5; ++i) mode.SetSysValue(i, values[i]);
    m_device->ClearTranscript();

    // As the program's apply worker runs it.
    std::mutex lock;
    const ApplySource source{&lock, [this] { return &m_profile; }, nullptr, nullptr};
    const auto runner = MouseApplyRunner(m_dev, source, m_gnome.get());
    ASSERT_EQ(runner(apply_flags::kSystem, {}), ApplyOutcome::Done);

    const std::string keyfile = KeyfileText();
    EXPECT_NE(keyfile.find("speed=0.5"), std::string::npos) << keyfile;
    EXPECT_NE(keyfile.find("accel-profile='flat'"), std::string::npos) << keyfile;
    EXPECT_NE(keyfile.find("double-click=480"), std::string::npos) << keyfile;
    EXPECT_EQ(MouseWrites(), 0u);

    // The family object's own Apply takes the same route.
    mode.SetSysValue(kSpeed, 4);
    ASSERT_EQ(m_dev.ApplySetting(&m_profile, {}, apply_flags::kSystem), 1);
    EXPECT_NE(KeyfileText().find("speed=-0.66666"), std::string::npos) << KeyfileText();
    EXPECT_EQ(m_gnome->Get(PointerSetting::Speed), (PointerValue{4, 0, 0}));
}

TEST_F(PointerApply, AResetLinkedToTheSystemTakesGnomesValues) {
    ASSERT_TRUE(m_gnome->Set(PointerSetting::Speed, {7, 0, 0}));
    ASSERT_TRUE(m_gnome->Set(PointerSetting::Mouse, kPrecisionOff));
    ASSERT_TRUE(m_gnome->Set(PointerSetting::DoubleClickTime, {620, 0, 0}));
    gVar.ms.nMsMoveSpeed = 14;

    gVar.ms.nMsParamLinkSys = 1;
    m_dev.ResetMsParam(m_profile, 0b001);
    const MouseMode linked = m_profile.Ms().Mode(0);
    EXPECT_EQ(linked.SysValue(kSpeed), 7);
    EXPECT_EQ(linked.SysValue(kPrecision), 0);
    EXPECT_EQ(linked.SysValue(kDoubleClick), 620);
    // GNOME has no wheel lines or trails: their defaults stay.
    EXPECT_EQ(linked.SysValue(kLines), 3);
    EXPECT_EQ(linked.SysValue(kTrails), 0);

    gVar.ms.nMsParamLinkSys = 0;
    m_dev.ResetMsParam(m_profile, 0b010);
    const MouseMode own = m_profile.Ms().Mode(1);
    EXPECT_EQ(own.SysValue(kSpeed), 14);
    EXPECT_EQ(own.SysValue(kPrecision), 1);
    EXPECT_EQ(own.SysValue(kDoubleClick), 550);

    // A new profile of the family links the same way.
    gVar.ms.nMsParamLinkSys = 1;
    ProfileRecord fresh;
    m_dev.InitProfile(fresh);
    for (size_t m = 0; m < 3; ++m) EXPECT_EQ(fresh.Ms().Mode(m).SysValue(kSpeed), 7) << m;
}

}  // namespace
