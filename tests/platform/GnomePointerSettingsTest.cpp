// GNOME's pointer settings through GSettings, without a desktop: GNOME's real schema (as
// Debian's gsettings-desktop-schemas installs it) compiled into a temporary folder, and the
// GSettings keyfile backend in place of dconf.
#include <gtest/gtest.h>

#include "platform/GnomePointerSettings.h"
#include "platform/PointerSpeedMap.h"
#include "support/DesktopServices.h"

namespace {

using namespace platform;

// The backend under test gets two temporary folders: SetUp compiles the schemas into one, and the
// keyfile in the other takes the place of the user's settings. A test changes a value either
// through m_pointer or by writing the keyfile itself, then looks at the other end. The schemas
// must be compiled before Make runs, since Create gives no backend without them.
class GnomePointer : public ::testing::Test {
protected:
    void SetUp() override {
        // The helper returns the reason as text and an empty string on success, so comparing with
        // "" prints that reason when the assertion fails.
        const std::string failure = test::CompileGnomeSchemas(m_schemas.path());
        ASSERT_EQ(failure, "");
        m_pointer = Make(m_settings.path() + "keyfile");
        ASSERT_NE(m_pointer, nullptr);
    }
    // Each call builds a separate backend over the same schemas and the given keyfile, which lets
    // a test play a second program. The log callback holds this, so a backend must not outlive the
    // fixture.
    std::unique_ptr<GnomePointerSettings> Make(const std::string& keyfile) {
        return GnomePointerSettings::Create({m_schemas.path(), keyfile},
                                            [this](const std::string& l) { m_log.push_back(l); });
    }
    // The keyfile as GSettings left it, and one value of the mouse group.
    std::string Keyfile() const { return m_settings.Read("keyfile"); }
    // The group header is the path of the mouse schema without its outer slashes. The values must
    // be whole key=value lines in GVariant text, so strings carry their own single quotes.
    void WriteKeyfile(const std::string& values) {
        m_settings.Write("keyfile", "[org/gnome/desktop/peripherals/mouse]\n" + values);
    }

    test::TempDir m_schemas, m_settings;
    std::vector<std::string> m_log;
    // Declared last and so destroyed first, while the folders and the log its callback writes to
    // still exist.
    std::unique_ptr<GnomePointerSettings> m_pointer;
};

TEST_F(GnomePointer, GnomesDefaultsAreSpeedTenWithPrecision) {
    EXPECT_EQ(m_pointer->Name(), "GNOME");
    // Nothing has been written yet, so this is the schema's default speed of 0, which is 10 on the
    // scale of 1 to 20.
    EXPECT_EQ(m_pointer->Get(PointerSetting::Speed), (PointerValue{10, 0, 0}));
    // The schema's 'default' profile is libinput's own for mice: adaptive.
    EXPECT_EQ(m_pointer->Get(PointerSetting::Mouse), kPrecisionOn);
    EXPECT_EQ(m_pointer->Get(PointerSetting::DoubleClickTime), (PointerValue{400, 0, 0}));
}

TEST_F(GnomePointer, ReadsWhatTheUserSetInGnome) {
    WriteKeyfile("speed=-0.5\naccel-profile='flat'\ndouble-click=650\n");
    // A new object reads the file as it is now, so the test does not depend on m_pointer noticing
    // an edit made behind its back.
    const auto pointer = Make(m_settings.path() + "keyfile");
    EXPECT_EQ(pointer->Get(PointerSetting::Speed), (PointerValue{PointerSpeedOf(-0.5), 0, 0}));
    // The line above would hold for whatever PointerSpeedOf returns; this one pins the number.
    // Going by ninths below 10, -0.5 is 4.5 steps down, halfway between 5 and 6, and must come out
    // as 6.
    EXPECT_EQ(pointer->Get(PointerSetting::Speed), (PointerValue{6, 0, 0}));
    EXPECT_EQ(pointer->Get(PointerSetting::Mouse), kPrecisionOff);
    EXPECT_EQ(pointer->Get(PointerSetting::DoubleClickTime), (PointerValue{650, 0, 0}));
    WriteKeyfile("accel-profile='adaptive'\n");
    EXPECT_EQ(Make(m_settings.path() + "keyfile")->Get(PointerSetting::Mouse), kPrecisionOn);
}

TEST_F(GnomePointer, WritesTheUsersSettingsInGnomesTerms) {
    ASSERT_TRUE(m_pointer->Set(PointerSetting::Speed, {15, 0, 0}));
    ASSERT_TRUE(m_pointer->Set(PointerSetting::Mouse, kPrecisionOff));
    ASSERT_TRUE(m_pointer->Set(PointerSetting::DoubleClickTime, {550, 0, 0}));
    // The values must be in the file by the time Announce returns. The precision check further
    // down reads the file right after Set, so Set alone has to be enough too.
    m_pointer->Announce(PointerSetting::DoubleClickTime);
    const std::string keyfile = Keyfile();
    EXPECT_NE(keyfile.find("[org/gnome/desktop/peripherals/mouse]"), std::string::npos) << keyfile;
    // Above 10 a step is a tenth: (15 - 10) / 10 = 0.5.
    EXPECT_NE(keyfile.find("speed=0.5"), std::string::npos) << keyfile;
    EXPECT_NE(keyfile.find("accel-profile='flat'"), std::string::npos) << keyfile;
    EXPECT_NE(keyfile.find("double-click=550"), std::string::npos) << keyfile;

    // Precision on is the adaptive profile by name, not the schema's default.
    ASSERT_TRUE(m_pointer->Set(PointerSetting::Mouse, {6, 10, 1}));
    EXPECT_NE(Keyfile().find("accel-profile='adaptive'"), std::string::npos) << Keyfile();
    // Another object on the same settings (another program) sees the values.
    const auto other = Make(m_settings.path() + "keyfile");
    // Reading through a second object shows that the values came from the file and not from
    // something m_pointer remembers.
    EXPECT_EQ(other->Get(PointerSetting::Speed), (PointerValue{15, 0, 0}));
    EXPECT_EQ(other->Get(PointerSetting::Mouse), kPrecisionOn);
    EXPECT_EQ(other->Get(PointerSetting::DoubleClickTime), (PointerValue{550, 0, 0}));
}

TEST_F(GnomePointer, EverySpeedRoundTrips) {
    // Both ends of the range are included. Each step must map to a GNOME speed that maps back to
    // the same step, or the value shown to the user would shift after saving.
    for (int32_t s = 1; s <= 20; ++s) {
        ASSERT_TRUE(m_pointer->Set(PointerSetting::Speed, {s, 0, 0})) << s;
        EXPECT_EQ(m_pointer->Get(PointerSetting::Speed), (PointerValue{s, 0, 0})) << s;
    }
    for (const PointerValue& triple : {kPrecisionOff, kPrecisionOn}) {
        ASSERT_TRUE(m_pointer->Set(PointerSetting::Mouse, triple));
        EXPECT_EQ(m_pointer->Get(PointerSetting::Mouse), triple);
    }
}

TEST_F(GnomePointer, SettingsGnomeDoesNotOfferAreReportedAndNeverWritten) {
    const PointerSupport support = m_pointer->Support();
    EXPECT_TRUE(support.Has(PointerFeature::Speed));
    EXPECT_TRUE(support.Has(PointerFeature::Precision));
    EXPECT_TRUE(support.Has(PointerFeature::DoubleClickTime));
    for (PointerFeature f :
         {PointerFeature::WheelLines, PointerFeature::WheelOneScreen, PointerFeature::Trails})
        EXPECT_FALSE(support.Has(f)) << PointerFeatureName(f);
    // Taken before the refused writes, so the comparison at the end holds whatever the file
    // contained at this point.
    const std::string before = Keyfile();
    for (PointerSetting s : {PointerSetting::WheelScrollLines, PointerSetting::Trails}) {
        EXPECT_FALSE(m_pointer->Get(s)) << PointerSettingName(s);
        // The value 3 is an ordinary one for wheel lines, so the refusal comes from the setting
        // and not from the number.
        EXPECT_FALSE(m_pointer->Set(s, {3, 0, 0})) << PointerSettingName(s);
    }
    EXPECT_EQ(Keyfile(), before);
}

TEST_F(GnomePointer, ValuesGnomeCannotHoldAreRefused) {
    // 0 and 21 lie just outside the range of 1 to 20. They must be refused, not clamped to 1 or
    // 20, so the speed read back is still the default 10.
    for (int32_t speed : {0, 21, -1}) {
        EXPECT_FALSE(m_pointer->Set(PointerSetting::Speed, {speed, 0, 0})) << speed;
        EXPECT_EQ(m_pointer->Get(PointerSetting::Speed), (PointerValue{10, 0, 0}));
    }
    EXPECT_FALSE(m_pointer->Set(PointerSetting::DoubleClickTime, {0, 0, 0}));
    // A refused write leaves a log line that names GNOME's key and the value, which is how the
    // user learns why nothing changed.
    EXPECT_EQ(m_log.back(), "GNOME pointer settings: double-click not written (value 0)");
}

TEST_F(GnomePointer, AMissingSchemaGivesNoBackend) {
    // A folder with another desktop's schema only, and a folder without compiled schemas.
    test::TempDir other, none;
    other.Write("org.example.gschema.xml",
                "<schemalist><schema id=\"org.example\" path=\"/org/example/\">"
                "<key name=\"a\" type=\"i\"><default>1</default></key></schema></schemalist>");
    // Compiling has to succeed, or this folder would be the same case as the empty one below.
    ASSERT_EQ(test::Run({test::FindProgram("glib-compile-schemas"), other.path()}).exitCode, 0);
    // logStart is a prefix. The second case ends in a colon and a space because a further reason
    // follows there, and that text is not compared.
    struct Case {
        std::string folder;
        std::string logStart;
    } cases[] = {
        {other.path(),
         "GNOME pointer settings: schema org.gnome.desktop.peripherals.mouse not "
         "found"},
        {none.path(),
         "GNOME pointer settings: schema org.gnome.desktop.peripherals.mouse not "
         "found: "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        const auto pointer = GnomePointerSettings::Create(
            {c.folder, ""}, [&](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(pointer, nullptr) << c.folder;
        // One failure gives one log line. This is an ASSERT because log[0] is read next.
        ASSERT_EQ(log.size(), 1u) << c.folder;
        // rfind with position 0 can match at the start only, so this is a starts-with test.
        EXPECT_EQ(log[0].rfind(c.logStart, 0), 0u) << log[0];
    }
}

TEST_F(GnomePointer, WithoutDconfNothingWouldBeKept) {
    // GIO's fallback when dconf is missing keeps values in memory only.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    std::vector<std::string> log;
    const auto pointer = GnomePointerSettings::Create(
        {m_schemas.path(), ""}, [&](const std::string& l) { log.push_back(l); });
    // The variable belongs to the whole process. It is removed before the checks, because a
    // failing ASSERT returns at once and would leave it set for the tests that follow.
    unsetenv("GSETTINGS_BACKEND");
    EXPECT_EQ(pointer, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "GNOME pointer settings: GSettings keeps nothing here "
              "(GMemorySettingsBackend); is dconf installed?");
}

}  // namespace
