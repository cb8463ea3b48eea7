// vorlynctl pointer: which backend the session gets, what it offers, and reads and writes
// through it, in private stand-ins of a GNOME and a KDE Plasma session.
#include <gtest/gtest.h>

#include "support/DesktopServices.h"

namespace {

// test::Run keeps the session the tests run in out (empty XDG_CURRENT_DESKTOP and the like).
test::RunResult Ctl(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // The global option goes before the subcommand, and the folder of the built programs doubles
    // as the data folder.
    std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir", test::BinDir()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::Run(argv, env);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(VorlynctlPointer, GnomeSessionReadsAndWritesGnomesSettings) {
    test::TempDir schemas, config, user;
    ASSERT_EQ(test::CompileGnomeSchemas(schemas.path()), "");
    // The keyfile backend makes GSettings store values in a plain file under XDG_CONFIG_HOME, so
    // the test can read back what was written; the schema folder holds the schemas compiled above.
    const std::vector<std::string> env = {
        "XDG_CURRENT_DESKTOP=ubuntu:GNOME",       "XDG_SESSION_TYPE=wayland",
        "GSETTINGS_SCHEMA_DIR=" + schemas.path(), "GSETTINGS_BACKEND=keyfile",
        "XDG_CONFIG_HOME=" + config.path(),       "VORLYN_USER_DIR=" + user.path()};
    auto r = Ctl({"pointer"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "backend: GNOME\nmouse: 258a:")) << r.out;
    EXPECT_TRUE(Has(r.out,
                    "offers: DoubleClickTime Precision Speed\n"
                    "wheelLines: not offered\ndoubleClick: 400\nspeed: 10\nprecision: 1\n"
                    "trails: not offered\n"))
        << r.out;

    r = Ctl({"pointer", "set", "speed", "15"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "speed: 15\nresult: ok\n")) << r.out;
    // Speed 15 becomes 0.5, which fits (15 - 10) / 10, with the untouched session's speed of 10 at
    // zero.
    EXPECT_TRUE(Has(config.Read("glib-2.0/settings/keyfile"), "speed=0.5"));
    r = Ctl({"pointer", "set", "precision", "0"}, env);
    EXPECT_TRUE(Has(config.Read("glib-2.0/settings/keyfile"), "accel-profile='flat'"));
    // A new process reads both values back, so they must have come from the settings store and not
    // from memory.
    EXPECT_TRUE(Has(Ctl({"pointer", "get"}, env).out, "speed: 15\nprecision: 0\n"));

    r = Ctl({"pointer", "set", "wheelLines", "5"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "vorlynctl: GNOME does not offer WheelLines")) << r.err;
    // A refused value is reported on standard output, while a setting the desktop lacks is
    // reported on standard error; both exit with 1.
    r = Ctl({"pointer", "set", "speed", "30"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.out, "result: refused")) << r.out;
}

TEST(VorlynctlPointer, KdeSessionWritesKdesFilesAndAnnouncesThem) {
    test::TempDir config, user;
    // The bus must outlive the commands below, as they reach it through the address in env.
    test::PrivateBus bus;
    ASSERT_TRUE(bus.Ready()) << bus.Error();
    const std::vector<std::string> env = {
        "XDG_CURRENT_DESKTOP=KDE", "XDG_SESSION_TYPE=x11", "XDG_CONFIG_HOME=" + config.path(),
        "DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), "VORLYN_USER_DIR=" + user.path()};
    auto r = Ctl({"pointer", "set", "wheelLines", "5"}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "backend: KDE Plasma (X11)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "offers: DoubleClickTime WheelLines Precision Speed\n")) << r.out;
    // The comparison covers the whole file, so a second key or section written by mistake fails
    // here.
    EXPECT_EQ(config.Read("kdeglobals"), "[KDE]\nWheelScrollLines=5\n");
    EXPECT_FALSE(Has(r.err, "not announced")) << r.err;
    // -1 counts as a separate capability, WheelOneScreen, which this backend lacks although it
    // offers WheelLines.
    r = Ctl({"pointer", "set", "wheelLines", "-1"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "does not offer WheelOneScreen")) << r.err;
}

TEST(VorlynctlPointer, AnotherSessionOffersNothing) {
    const std::vector<std::string> env = {"XDG_CURRENT_DESKTOP=sway", "XDG_SESSION_TYPE=wayland"};
    auto r = Ctl({"pointer", "get"}, env);
    // Reading succeeds even when nothing is offered; the set below is well formed but has no
    // backend to take it, hence its exit code 1.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "backend: none\n")) << r.out;
    EXPECT_TRUE(Has(r.out,
                    "offers: nothing\nwheelLines: not offered\ndoubleClick: not offered\n"
                    "speed: not offered\nprecision: not offered\ntrails: not offered\n"))
        << r.out;
    EXPECT_EQ(Ctl({"pointer", "set", "speed", "12"}, env).exitCode, 1);
    // Wrong usage exits with 2: a missing value, an unknown setting, text in place of a number, an
    // unknown subcommand. The first entry spells out its type so that the compiler can deduce the
    // element type of the list.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"pointer", "set", "speed"},
                                                {"pointer", "set", "colour", "3"},
                                                {"pointer", "set", "speed", "fast"},
                                                {"pointer", "show"}})
        EXPECT_EQ(Ctl(bad, env).exitCode, 2) << bad.back();
}

}  // namespace
