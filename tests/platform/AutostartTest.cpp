/*
 * Checks how the program is registered to start with the desktop session. A program path is first
 * turned into one quoted Exec argument. SetAutostart then writes or removes a desktop entry in the
 * autostart folder, and AutostartEnabled reads that file back, so the file is the only state
 * between the calls. Each test works in its own temporary folder and leaves the user's real
 * autostart folder alone.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/Autostart.h"

using platform::AutostartEnabled;
using platform::AutostartEntry;
using platform::ExecArgument;
using platform::SetAutostart;

TEST(Autostart, ProgramPathsBecomeOneExecArgument) {
    struct Case {
        const char* path;
        const char* exec;  // as written in the file
    };
    // Quotes appear only where the path needs them. A backslash shows both steps: quoting makes it
    // two, string escaping makes it four. A percent sign is doubled because a single one starts a
    // field code in Exec.
    const Case cases[] = {
        {"/usr/bin/vorlyn", "/usr/bin/vorlyn"},
        {"/opt/My Tools/vorlyn", "\"/opt/My Tools/vorlyn\""},
        // Inside quotes ", `, $ and \ take a backslash, and every backslash of the value is
        // doubled once more by the string escaping of desktop entries.
        {"/home/a\"b/vorlyn", "\"/home/a\\\\\"b/vorlyn\""},
        {"/home/$USER/vorlyn", "\"/home/\\\\$USER/vorlyn\""},
        {"/home/a\\b/vorlyn", "\"/home/a\\\\\\\\b/vorlyn\""},
        {"/srv/100%/vorlyn", "/srv/100%%/vorlyn"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
}

TEST(Autostart, AnEntryIsWrittenReadAndRemoved) {
    test::TempDir dir;
    // The folder does not exist yet and must be created. The line break in the name has to become
    // a space, or "Injected=1" would be a key of its own in the entry.
    AutostartEntry entry{dir.path() + "config/autostart/", "org.vorlyn.Test", "Vorlyn\nInjected=1",
                         "/usr/bin/vorlyn"};
    EXPECT_FALSE(AutostartEnabled(entry));
    std::string error;
    ASSERT_TRUE(SetAutostart(entry, true, error)) << error;
    EXPECT_TRUE(AutostartEnabled(entry));
    const std::string text = dir.Read("config/autostart/org.vorlyn.Test.desktop");
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nName=Vorlyn Injected=1\n"
              "Exec=/usr/bin/vorlyn --hidden\nIcon=org.vorlyn.Test\nTerminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    ASSERT_TRUE(SetAutostart(entry, false, error)) << error;
    EXPECT_FALSE(AutostartEnabled(entry));
    // Removing what is not there is no failure.
    EXPECT_TRUE(SetAutostart(entry, false, error)) << error;
}

TEST(Autostart, AnEntrySwitchedOffByTheDesktopCountsAsOff) {
    test::TempDir dir;
    dir.Write("autostart/org.vorlyn.Test.desktop",
              "[Desktop Entry]\nType=Application\nExec=vorlyn --hidden\nHidden = true\n");
    // The entry is there, but its "Hidden = true" wins, and the spaces around the equals sign must
    // not hide it from the reader.
    const AutostartEntry entry{dir.path() + "autostart/", "org.vorlyn.Test", "Vorlyn", "vorlyn"};
    EXPECT_FALSE(AutostartEnabled(entry));
}

TEST(Autostart, AFolderThatCannotBeMadeFailsWithTheReason) {
    test::TempDir dir;
    // A plain file stands where the folder should be, which stops even root from creating it.
    dir.Write("autostart", "a file");
    const AutostartEntry entry{dir.path() + "autostart/", "org.vorlyn.Test", "Vorlyn", "vorlyn"};
    std::string error;
    EXPECT_FALSE(SetAutostart(entry, true, error));
    EXPECT_NE(error.find(dir.path() + "autostart/"), std::string::npos) << error;
    EXPECT_FALSE(AutostartEnabled(entry));
}
