// The trajectory page of the real program on a virtual X display, driven with real clicks and
// typing (xdotool): a recoil macro made with the generator lands in the list and in its file;
// and Apply refuses a game profile whose fire key has no switch, writing nothing to the mouse.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>

#include "DesktopSuite.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "profile/KeyInfo.h"
#include "profile/MacroFiles.h"
#include "profile/ProfileStore.h"
#include "text/Catalogue.h"

namespace {

using test::DesktopSession;
using test::UiControl;
using test::WaitUntil;
namespace fs = std::filesystem;

constexpr int kRowHeight = 20;  // rows of the lists and menus
// The trajectory button's centre in the window with the shipped layout.
constexpr QPoint kTrajectoryButton(833, 39);

class DesktopRecoil : public test::DesktopSuite {
protected:
    static void StartProgram() {
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"AutoSaveMacro", "1"}, {"ApplyNow", "1"}, {"MacOperBtn", "0"}, {"MacroDir", "0"}})
            ASSERT_TRUE(S().SetCfg("OPT", key, value));
        ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
    }

    // Replaces the text of a box of the generator with typed text.
    static bool TypeInto(const char* box, const std::string& text) {
        return S().ClickControl(box) && S().Key("ctrl+a") && S().Type(text);
    }
    static QString Value(const char* name) {
        const auto c = S().Control(name);
        return c ? c->value.toString() : QString();
    }
};

// Checklist: the trajectory button, new, the generator with 60 steps and a pull-down of 200:
// the count shows 56, the pull-down is taken as 127, the macro is listed and its file written.
TEST_F(DesktopRecoil, TheGeneratorMakesAListedRecoilMacro) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const UiControl window = Shown("mainWindow");
    const UiControl button = Shown("btnTrajectory");
    const QPoint at = window.rect.topLeft() + kTrajectoryButton;
    ASSERT_TRUE(button.rect.contains(at)) << "trajectory button moved";
    ASSERT_TRUE(S().Click(at));
    const UiControl list = Shown("recoilList");
    EXPECT_FALSE(S().Control("macroList")->visible);
    EXPECT_FALSE(S().Screenshot("w23-trajectory").empty());

    // New from the menu of the list's empty part opens the generator.
    ASSERT_TRUE(S().Click(list.rect.bottomLeft() + QPoint(20, -10), 3));
    ASSERT_TRUE(ClickMenuRow(0));
    Shown("recoilGenerator0");
    ASSERT_TRUE(TypeInto("recoilGenerator0", "Spray"));
    ASSERT_TRUE(TypeInto("recoilGenerator1", "60"));
    EXPECT_TRUE(WaitUntil([] { return Value("recoilGenerator1") == "56"; }, 5000))
        << Value("recoilGenerator1").toStdString();
    ASSERT_TRUE(TypeInto("recoilGenerator4", "200"));
    ASSERT_TRUE(WaitUntil([] { return Value("recoilGenerator4") == "200"; }, 5000));
    const QString hold = Value("recoilGenerator2"), delay = Value("recoilGenerator3");
    EXPECT_FALSE(S().Screenshot("w23-generator").empty());
    ASSERT_TRUE(S().ClickControl("recoilGeneratorOk"));

    ASSERT_TRUE(WaitUntil(
        [] { return S().Control("recoilList")->caption.split('\n').contains("Spray"); }, 5000));
    EXPECT_EQ(S().Control("recoilList")->value.toString(), "Spray");  // selected
    const std::string file = S().UserDir() + "BMac/Spray.mcb";
    ASSERT_TRUE(fs::exists(file));
    const auto stored = ReadMacroFile(file, kDefaultMacroKey, false);
    ASSERT_TRUE(stored);
    const MacroRecord& r = stored->record;
    EXPECT_EQ(r.Name(), "Spray");
    EXPECT_EQ(r.AutoDelay(), 240);
    ASSERT_EQ(r.EventCount(), 112u);  // 56 steps of a button and a movement
    for (size_t j = 0; j < 56; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(r.Event(2 * j), (MacroEvent{kMacroLeft, 0, uint16_t(hold.toUInt()), 10}));
        EXPECT_EQ(r.Event(2 * j + 1), (MacroEvent{kMacroMoveXY, 0, 127 << 8, delay.toUInt()}));
    }
    // The event list shows the macro's rows.
    const QStringList rows = S().Control("recoilEvents")->caption.split('\n');
    ASSERT_EQ(rows.size(), 224);
    EXPECT_EQ(rows[2], "move " + T("tc_bullet16") + "     X= 0,   Y= 127");
    EXPECT_EQ(rows[3], "delay " + delay + " ms");
    EXPECT_FALSE(S().Screenshot("w23-recoil-made").empty());
    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
}

// Checklist: a profile with the game option whose current key set holds a fire key (class 8,
// 192) and no switch (194): Apply shows the message and writes nothing to the mouse.
TEST_F(DesktopRecoil, ApplyRefusesAFireKeyWithoutItsSwitch) {
    // A first run makes the profiles; then the current one becomes such a game profile.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(S().Quit()) << S().Diagnostics();
    {
        const std::string saved = gUserDir;
        gUserDir = S().UserDir();
        CProList store;
        ASSERT_GT(store.LoadProfiles(), 0);
        ProfileRecord* current = store.FindById(store.ReadCurrentId());
        ASSERT_NE(current, nullptr);
        current->Ms().SetMode(1);
        const auto mode = current->Ms().Mode(1);
        mode.SetGameValue(1);
        const size_t set = mode.KeySetIndex();
        for (size_t i = 0; i < profile_layout::kKeysPerSet; ++i) {
            KeyInfo key = mode.Key(set, i);
            if (i == 3 || key.FunID == KeyInfo::MakeFunID(8, 194)) {
                key.FunID = KeyInfo::MakeFunID(8, i == 3 ? 192 : 0x13);
                mode.SetKey(set, i, key);
            }
        }
        ASSERT_TRUE(store.SaveProfiles());
        gUserDir = saved;
    }

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The program starts in the mouse's mode: the game mode is chosen with its button.
    ASSERT_TRUE(S().ClickControl("btnMode1"));
    ASSERT_TRUE(WaitUntil([] { return S().Control("btnMode1")->checked == true; }, 5000));
    // Whatever was sent so far has arrived before the mouse's state is taken.
    ASSERT_TRUE(
        WaitUntil([] { return S().CountLog("Apply Over") >= S().CountLog("Start Apply"); }, 8000));
    const size_t applies = S().CountLog("Start Apply");
    const std::string before = S().DevsimDump();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(S().ClickControl("btnApply"));
    const auto ok = ShownWhere([](const UiControl& c) {
        return c.className == "CPngBtn" && c.page == "dialog" && c.caption == T("tc_ok");
    });
    ASSERT_TRUE(ok) << "no message";
    // A message, not the progress window.
    EXPECT_FALSE(ShownWhere([](const UiControl& c) { return c.className == "CProgressDlg"; }, 300));
    EXPECT_FALSE(S().Screenshot("w23-game-key-rule").empty());
    ASSERT_TRUE(S().Click(ok->Centre()));
    ASSERT_TRUE(WaitUntil(
        [] { return !ShownWhere([](const UiControl& c) { return c.page == "dialog"; }, 100); },
        5000));
    EXPECT_EQ(S().CountLog("Start Apply"), applies) << S().LogText();
    EXPECT_EQ(S().DevsimDump(), before);
    ASSERT_TRUE(S().Quit()) << S().Diagnostics();
}

}  // namespace
