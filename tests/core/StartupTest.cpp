/*
 * Runs the program's start-up against temporary folders and checks the globals, the log lines and
 * the instance lock it leaves. A Product writes cfg.ini, supplies options pointing at its own
 * folders and captures messages and debugger output; a CVorlynApp is then started on those
 * options. Start-up writes to globals that outlive a test, so Product resets the logging ones when
 * it ends. The last two tests use the instance lock alone, without an app.
 */
#include <gtest/gtest.h>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/startup/VorlynApp.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"
#include "text/Catalogue.h"

namespace {

struct Product {
    test::TempDir data, user, lock;
    test::MessageCapture messages;
    test::DebuggerCapture debugger;
    explicit Product(const std::string& cfg) { data.Write("cfg.ini", cfg); }
    StartupOptions Options() const {
        // Only the temporary folder itself exists; appdata/Vorlyn below it is left for start-up to
        // create.
        return {data.path(), user.path() + "appdata/Vorlyn", lock.path(), true};
    }
    // This body runs before the members are destroyed, so the log is turned away from the capture
    // while the capture still exists.
    ~Product() {
        gDebugLevel = 0;
        DebugLog = DebuggerWriter;
    }
};

TEST(Startup, RunsInOrderAndReachesTheWindow) {
    Product p("[OPT]\nDebug=1\nappdir=Vorlyn\nMacProtocol=1\nTitle=Vorlyn Test\nVer=1.2\n");
    CVorlynApp app;
    std::vector<std::string> steps;
    StartupHooks hooks{[&] { steps.push_back("menus"); }, [&] { steps.push_back("font"); },
                       [&] { steps.push_back("window"); }};
    // The result is false even for a start that reached the window; reachedMainWindow is what
    // tells success.
    EXPECT_FALSE(app.InitInstance(p.Options(), hooks));
    EXPECT_TRUE(app.reachedMainWindow());
    EXPECT_EQ(steps, (std::vector<std::string>{"menus", "font", "window"}));
    EXPECT_EQ(gExeDir, p.data.path());
    EXPECT_EQ(gUserDir, p.user.path() + "appdata/Vorlyn/");
    EXPECT_TRUE(FileExists(gUserDir));
    EXPECT_EQ(gVar.pszTitle, "Vorlyn Test");
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(p.messages.messages().empty()) << p.messages.texts().front();
    ASSERT_GE(p.debugger.lines().size(), 2u);
    EXPECT_EQ(p.debugger.lines()[0], "QX  " + std::string(50, '-'));
    EXPECT_NE(p.debugger.lines()[1].find(", Ver=1.2, Title=Vorlyn Test"), std::string::npos);
    EXPECT_EQ(p.debugger.lines()[1].rfind("QX  Launch ", 0), 0u);
    app.ExitInstance();
    EXPECT_EQ(p.debugger.lines().back(), "QX  Driver exit");
}

TEST(Startup, EmptyVersionLeavesTheCaptionEmpty) {
    Product p("[OPT]\nDebug=1\nappdir=Vorlyn\nMacProtocol=1\n");
    CVorlynApp app;
    app.InitInstance(p.Options());
    EXPECT_EQ(gVar.szVerCaption, "");
    EXPECT_NE(p.debugger.lines()[1].find("Ver=, Title="), std::string::npos);
}

// The tools' start-up leaves the catalogue until a text is asked for; the version caption
// comes with it. Without a title in cfg.ini the catalogue gives the title at once.
TEST(Startup, TextsWhenUsedReadTheCatalogueAtTheFirstText) {
    const std::string catalogue =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><config><tc_title>Cat title</tc_title>"
        "<tc_version>Version</tc_version><tc_ok>OK</tc_ok></config></root>";
    for (const bool titled : {true, false}) {
        SCOPED_TRACE(titled);
        Product p(std::string("[OPT]\nappdir=Vorlyn\nMacProtocol=1\nVer=1.2\n") +
                  (titled ? "Title=Vorlyn Test\n" : ""));
        p.data.Write("text.xml", catalogue);  // no language list: the one beside cfg.ini
        // gVar keeps its values from earlier tests, and an old caption would hide whether this
        // start set one.
        gVar.szVerCaption.clear();
        CVorlynApp app;
        StartupOptions options = p.Options();
        options.textsWhenUsed = true;
        ASSERT_TRUE(app.StartCore(options));
        EXPECT_EQ(gVar.pszTitle, titled ? "Vorlyn Test" : "Cat title");
        // Must come before the Tc call below. With a title in cfg.ini nothing has needed the
        // catalogue yet, so the caption is still empty; without one, fetching the title has
        // already read it and joined "Version" with Ver.
        EXPECT_EQ(gVar.szVerCaption, titled ? "" : "Version 1.2");
        EXPECT_EQ(Tc("tc_ok"), "OK");
        EXPECT_EQ(gVar.szVerCaption, "Version 1.2");
        EXPECT_EQ(gVar.pszTitle, titled ? "Vorlyn Test" : "Cat title");
    }
}

TEST(Startup, SecondInstanceAsksTheFirstToShowItself) {
    Product p("[OPT]\nDebug=1\nappdir=Vorlyn\nMacProtocol=1\nMsFw=1\n[MS]\nPID=4660\n");
    CVorlynApp first;
    bool secondRan = false;
    platform::SingleInstance* lock = nullptr;
    // The second instance starts inside the first one's window hook, where the first surely holds
    // its lock. Both use the same Product and so the same lock folder.
    first.InitInstance(p.Options(),
                       {{}, {}, [&] {
                            lock = first.instanceLock();
                            CVorlynApp second;
                            second.InitInstance(p.Options(), {{}, {}, [&] { secondRan = true; }});
                            EXPECT_TRUE(second.anotherInstance());
                            EXPECT_FALSE(second.reachedMainWindow());
                        }});
    EXPECT_FALSE(secondRan);
    ASSERT_NE(lock, nullptr);
    // The request was made during the hook and is taken only now, so it has to be kept until
    // someone asks. The lock belongs to first, which is still alive here.
    EXPECT_TRUE(lock->TakeShowRequest(1000));
    bool logged = false;
    // The prefix alone would also match a handle of 0, which is what a notice that reached nobody
    // gives.
    for (const auto& line : p.debugger.lines())
        logged |=
            line.rfind("QX  ALREADY_EXISTS, hWnd=", 0) == 0 && line != "QX  ALREADY_EXISTS, hWnd=0";
    EXPECT_TRUE(logged);
}

TEST(Startup, DifferentProductsDoNotBlockEachOther) {
    test::TempDir lockDir;
    auto mouse = platform::SingleInstance::Acquire("MUTEX_QX_MS_1234", lockDir.path());
    ASSERT_TRUE(mouse);
    auto combo = platform::SingleInstance::Acquire("MUTEX_QX_COMBODACE", lockDir.path());
    EXPECT_TRUE(combo);
    EXPECT_FALSE(platform::SingleInstance::Acquire("MUTEX_QX_MS_1234", lockDir.path()));
    // Destroying the holder frees the name, so the same Acquire that just failed succeeds.
    mouse.reset();
    EXPECT_TRUE(platform::SingleInstance::Acquire("MUTEX_QX_MS_1234", lockDir.path()));
}

TEST(Startup, NobodyListeningLogsHandleZero) {
    test::TempDir lockDir;
    EXPECT_EQ(platform::SingleInstance::NotifyRunning("MUTEX_QX_MS_0001", lockDir.path()), 0);
}

}  // namespace
