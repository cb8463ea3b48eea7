// The one table between the pointer speed (1 to 20) and libinput's speed (-1 to 1), and the
// choice of backend from the session's environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/PointerBackends.h"
#include "platform/PointerSpeedMap.h"

namespace {

using namespace platform;

// Two straight lines meet at speed 10: below it a step is 1/9, above it 0.1. Speed 2 gives -1 +
// 1/9, printed as -0.889, and speed 15 gives 5 × 0.1 = 0.500. Comparing the printed text also
// rejects a tiny negative value at speed 10, which would print as -0.000.
TEST(PointerSpeedMap, FollowsTheDocumentedTable) {
    // docs/pointer-settings.md, with three decimals as the table shows them.
    const char* expected[] = {"-1.000", "-0.889", "-0.778", "-0.667", "-0.556", "-0.444", "-0.333",
                              "-0.222", "-0.111", "0.000",  "0.100",  "0.200",  "0.300",  "0.400",
                              "0.500",  "0.600",  "0.700",  "0.800",  "0.900",  "1.000"};
    for (int32_t s = 1; s <= 20; ++s) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", LibinputSpeedOf(s));
        EXPECT_STREQ(text, expected[s - 1]) << s;
    }
    // Exact, because the text above would also accept a value such as 0.0004. In this table only
    // speed 10 gives zero, so the default has to be 10.
    EXPECT_EQ(LibinputSpeedOf(kDefaultPointerSpeed), 0.0);
}

TEST(PointerSpeedMap, EverySpeedReadsBackThroughEachDesktopsStorage) {
    for (int32_t s = 1; s <= 20; ++s) {
        const double v = LibinputSpeedOf(s);
        EXPECT_EQ(PointerSpeedOf(v), s) << "double " << s;        // GSettings, KWin
        EXPECT_EQ(PointerSpeedOf(float(v)), s) << "float " << s;  // X11 property
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", v);
        EXPECT_EQ(PointerSpeedOf(std::strtod(text, nullptr)), s) << text;  // kcminputrc
        // Speed 1 has nothing below it: 0 is clamped to the same -1.0, so a strict comparison
        // would fail there.
        if (s > 1) {
            EXPECT_LT(LibinputSpeedOf(s - 1), v) << s;  // order kept
        }
    }
}

TEST(PointerSpeedMap, ValuesOutsideTheRangesTakeTheNearestEnd) {
    EXPECT_EQ(LibinputSpeedOf(0), -1.0);
    EXPECT_EQ(LibinputSpeedOf(35), 1.0);
    EXPECT_EQ(PointerSpeedOf(-3.0), 1);
    EXPECT_EQ(PointerSpeedOf(1.5), 20);
    // Speeds other desktops' tools wrote between two steps go to the nearest one.
    EXPECT_EQ(PointerSpeedOf(0.04), 10);
    EXPECT_EQ(PointerSpeedOf(0.06), 11);
    // Steps 1 and 2 lie at -1 and about -0.889, with the middle near -0.944, so -0.95 falls to 1
    // and -0.9 to 2.
    EXPECT_EQ(PointerSpeedOf(-0.95), 1);
    EXPECT_EQ(PointerSpeedOf(-0.9), 2);
}

// The desktop is a colon-separated list whose whole entries have to match, without regard to case:
// ubuntu:GNOME and kde count, GNOMEish does not. A GNOME or KDE entry decides whatever the session
// type; otherwise an X display outside a Wayland session gives X11, and the remaining rows give
// None.
TEST(PointerBackendChoice, FollowsTheSessionsDesktopAndType) {
    struct Case {
        const char* desktop;
        const char* type;
        const char* display;
        const char* wayland;
        PointerBackendKind kind;
        // An empty session type is settled by the displays: wayland-0 alone means Wayland, :0
        // alone does not.
        bool waylandSession;
    } cases[] = {
        {"GNOME", "wayland", "", "wayland-0", PointerBackendKind::Gnome, true},
        {"ubuntu:GNOME", "x11", ":0", "", PointerBackendKind::Gnome, false},
        {"GNOME-Classic:GNOME", "x11", ":0", "", PointerBackendKind::Gnome, false},
        {"KDE", "wayland", ":1", "wayland-0", PointerBackendKind::Kde, true},
        {"kde", "x11", ":0", "", PointerBackendKind::Kde, false},
        {"KDE", "", ":0", "", PointerBackendKind::Kde, false},
        {"XFCE", "x11", ":0", "", PointerBackendKind::X11, false},
        {"", "", ":0", "", PointerBackendKind::X11, false},
        {"sway", "wayland", "", "wayland-1", PointerBackendKind::None, true},
        {"", "", "", "wayland-0", PointerBackendKind::None, true},
        {"", "tty", "", "", PointerBackendKind::None, false},
        // A name that merely contains another one is not that desktop.
        {"GNOMEish", "wayland", "", "wayland-0", PointerBackendKind::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + "/" + c.type);
        PointerEnvironment e;
        e.currentDesktop = c.desktop;
        e.sessionType = c.type;
        e.display = c.display;
        e.waylandDisplay = c.wayland;
        EXPECT_EQ(ChoosePointerBackend(e), c.kind);
        EXPECT_EQ(IsWaylandSession(e), c.waylandSession);
    }
}

TEST(PointerBackendChoice, EveryKindIsMadeAndSaysWhichOneItIs) {
    struct Case {
        const char* desktop;
        const char* type;
        const char* name;
        PointerSupport support;
    } cases[] = {
        {"KDE",
         "wayland",
         "KDE Plasma (Wayland)",
         {PointerFeature::DoubleClickTime, PointerFeature::WheelLines, PointerFeature::Precision,
          PointerFeature::Speed}},
        {"KDE",
         "x11",
         "KDE Plasma (X11)",
         {PointerFeature::DoubleClickTime, PointerFeature::WheelLines, PointerFeature::Precision,
          PointerFeature::Speed}},
        {"XFCE", "x11", "X11", {PointerFeature::Precision, PointerFeature::Speed}},
        {"sway", "wayland", "none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerEnvironment e;
        e.currentDesktop = c.desktop;
        e.sessionType = c.type;
        e.configHome = "/nonexistent/";
        std::vector<std::string> log;
        const auto backend =
            CreateSystemPointerSettings(e, [&](const std::string& line) { log.push_back(line); });
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->Name(), c.name);
        EXPECT_EQ(backend->Support(), c.support);
        // Guards back(), which is undefined on an empty vector. The summary is expected last
        // because a backend can log while it is built, as the X11 one does.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("Pointer settings: ") + c.name +
                                  " (XDG_CURRENT_DESKTOP=" + c.desktop +
                                  ", XDG_SESSION_TYPE=" + c.type + ")");
    }
}

TEST(PointerBackendChoice, WithoutADesktopBackendNothingIsReadOrWritten) {
    UnsupportedPointerSettings none;
    for (PointerFeature f : kPointerFeatures) EXPECT_FALSE(none.Support().Has(f));
    for (PointerSetting s : kPointerSettings) {
        EXPECT_FALSE(none.Get(s)) << PointerSettingName(s);
        EXPECT_FALSE(none.Set(s, {1, 0, 0})) << PointerSettingName(s);
    }
}

TEST(PointerBackendChoice, TheConfigurationFolderComesFromTheEnvironment) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // A copy, since setenv and unsetenv may invalidate the pointer getenv returned.
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(PointerEnvironment::FromProcess(1, 2).configHome, "/tmp/cfg/");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    EXPECT_EQ(PointerEnvironment::FromProcess(1, 2).configHome,
              std::string(home ? home : "") + "/.config/");
    // Reached even after a failed EXPECT, so later tests find the variable as it was; if it was
    // unset, the unsetenv above has already restored that.
    if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

}  // namespace
