// The macro editor of the real program on a virtual X display, driven with real clicks and
// real key events (xdotool): a macro is made, recorded, edited and saved, and what the user
// did is checked where it lands: the UI map, the macro files on disk and, once a button uses
// the macro, the macro buffer the simulated mouse received.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <filesystem>
#include <sstream>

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

// Rows of the insert menu with every mouse event and the steps offered.
enum InsertRow { kStroke = 0, kDelay = 1, kScrollUp = 7 };

class DesktopMacro : public test::DesktopSuite {
protected:
    // Starts the program on its macro page with context menus, folders and every mouse event.
    static void StartOnMacroPage(int autoSave, int applyNow = 0) {
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"AutoSaveMacro", std::to_string(autoSave)},
                 {"ApplyNow", std::to_string(applyNow)},
                 {"MacOperBtn", "0"},
                 {"MacroDir", "1"},
                 {"MacroHasMsKey", "127"},
                 {"ShowMovingItem", "1"}})
            ASSERT_TRUE(S().SetCfg("OPT", key, value));
        ASSERT_TRUE(S().Start()) << S().Diagnostics();
        ASSERT_TRUE(S().WaitForTrace("status connected")) << S().Diagnostics();
        ASSERT_TRUE(S().ClickControl("btnMacro"));
        Shown("macroList");
    }

    static bool ClickButtonCaptioned(const QString& caption) {
        const auto button = ShownWhere([&](const UiControl& c) {
            return c.className == "CPngBtn" && c.page == "dialog" && c.caption == caption;
        });
        return button && S().Click(button->Centre());
    }
    static QPoint RowPoint(const UiControl& list, int row) {
        return list.rect.topLeft() +
               QPoint(list.rect.width() / 2, row * kRowHeight + kRowHeight / 2);
    }
    // The rows of the event list ("press Ctrl", "delay 150 ms", ...).
    static QStringList EventRows() {
        const auto list = S().Control("macroEvents");
        return list && !list->caption.isEmpty() ? list->caption.split('\n') : QStringList();
    }
    static bool WaitForEventRows(int count) {
        return WaitUntil([&] { return EventRows().size() == count; }, 5000);
    }
    // Types a name into the text dialog and confirms it with Return.
    static void AnswerText(const std::string& typed) {
        ASSERT_TRUE(WaitUntil([] { return S().Control("edit513").has_value(); }, 5000));
        ASSERT_TRUE(S().Type(typed));
    }
    // A new macro from the context menu of the list's empty part.
    static void NewMacro(const std::string& name) {
        const UiControl list = Shown("macroList");
        ASSERT_TRUE(S().Click(list.rect.bottomLeft() + QPoint(20, -10), 3));
        ASSERT_TRUE(ClickMenuRow(0));
        ASSERT_NO_FATAL_FAILURE(AnswerText(name));
        ASSERT_TRUE(S().Key("Return"));
        ASSERT_TRUE(WaitUntil(
            [&] { return S().Control("macroList")->value.toString().toStdString() == name; },
            5000));
    }
    // Clicks a macro of the list's top level by its name.
    static bool ClickMacro(const QString& name) {
        const UiControl list = Shown("macroList");
        const int row = int(list.caption.split('\n').indexOf(name));
        return row >= 0 && S().Click(RowPoint(list, row));
    }
    static bool Insert(int row) { return S().ClickControl("macroInsert") && ClickMenuRow(row); }

    static std::string MacroFile(const std::string& name) {
        return S().UserDir() + "Mac/" + name + ".mcf";
    }
    static std::optional<MacroRecord> Stored(const std::string& name) {
        const auto stored = ReadMacroFile(MacroFile(name), kDefaultMacroKey, false);
        return stored ? std::optional(stored->record) : std::nullopt;
    }
    static std::vector<MacroEvent> StoredEvents(const std::string& name) {
        std::vector<MacroEvent> events;
        if (const auto r = Stored(name))
            for (size_t i = 0; i < r->EventCount(); ++i) events.push_back(r->Event(i));
        return events;
    }
    static std::vector<std::pair<int, int>> CodesAndDirections(
        const std::vector<MacroEvent>& events) {
        std::vector<std::pair<int, int>> out;
        for (const MacroEvent& e : events) out.emplace_back(e.code, e.direction);
        return out;
    }

    // Records Ctrl+A typed with pauses of about 150 ms and B held for a second.
    static void TypeTheSample() {
        ASSERT_TRUE(S().Xdo({"keydown", "ctrl",  "sleep", "0.15",  "key",   "a",       "sleep",
                             "0.15",    "keyup", "ctrl",  "sleep", "0.15",  "keydown", "b",
                             "sleep",   "1",     "keyup", "b",     "sleep", "0.2"}));
    }
};

// Checklist: a macro made from the list's menu, recorded from the keyboard, given a long delay,
// a key stroke and scroll and movement steps, its repeat count set; every change is on disk
// at once.
TEST_F(DesktopMacro, MakeRecordAndEditAMacro) {
    ASSERT_NO_FATAL_FAILURE(StartOnMacroPage(1));
    const UiControl auto_ = Shown("macroAutoDelay");
    EXPECT_EQ(auto_.checked, true);
    EXPECT_EQ(Shown("macroLoop0").checked, true);
    EXPECT_EQ(Shown("macroRepeat").value.toString(), "1");
    EXPECT_EQ(Shown("macroRecord").caption, T("tc_macro_start"));
    EXPECT_FALSE(S().Screenshot("w22-macro-empty").empty());

    // The menu of the empty list offers what can be made there.
    const UiControl list = Shown("macroList");
    ASSERT_TRUE(S().Click(list.rect.bottomLeft() + QPoint(20, -10), 3));
    const auto menu = ShownWhere([](const UiControl& c) { return c.className == "SkinMenu"; });
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rect.height(), 5 * kRowHeight);
    EXPECT_FALSE(S().Screenshot("w22-macro-menu").empty());
    ASSERT_TRUE(ClickMenuRow(0));

    // "Spray#": the text dialog keeps "Spray" and shows its hint.
    ASSERT_NO_FATAL_FAILURE(AnswerText("Spray#"));
    EXPECT_TRUE(
        WaitUntil([] { return S().Control("edit513")->value.toString() == "Spray"; }, 5000));
    EXPECT_TRUE(ShownWhere([](const UiControl& c) { return c.caption == T("tc_tips2"); }));
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_TRUE(
        WaitUntil([] { return S().Control("macroList")->value.toString() == "Spray"; }, 5000));
    ASSERT_TRUE(fs::exists(MacroFile("Spray")));
    EXPECT_EQ(fs::file_size(MacroFile("Spray")), MacroRecord::kSize);

    // Recording; meanwhile another page is refused.
    ASSERT_TRUE(S().ClickControl("macroRecord"));
    ASSERT_TRUE(
        WaitUntil([] { return S().Control("macroRecord")->caption == T("tc_macro_stop"); }, 5000));
    ASSERT_TRUE(S().ClickControl("btnLighting"));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok"))) << "no message while recording";
    EXPECT_TRUE(S().Control("macroPage")->visible);
    ASSERT_TRUE(S().Activate());
    ASSERT_NO_FATAL_FAILURE(TypeTheSample());
    EXPECT_FALSE(S().Screenshot("w22-macro-recording").empty());
    ASSERT_TRUE(S().ClickControl("macroRecord"));
    ASSERT_TRUE(
        WaitUntil([] { return S().Control("macroRecord")->caption == T("tc_macro_start"); }, 5000));
    ASSERT_TRUE(WaitForEventRows(11)) << EventRows().join(" | ").toStdString();
    const QStringList rows = EventRows();
    const QStringList keys = {"press Ctrl",   "press A", "release A",
                              "release Ctrl", "press B", "release B"};
    for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(rows[2 * i], keys[i]) << i;
    for (int i = 1; i < rows.size(); i += 2) EXPECT_TRUE(rows[i].startsWith("delay ")) << i;
    EXPECT_FALSE(S().Screenshot("w22-macro-recorded").empty());

    std::vector<MacroEvent> events = StoredEvents("Spray");
    EXPECT_EQ(
        CodesAndDirections(events),
        (std::vector<std::pair<int, int>>{{17, 1}, {65, 1}, {65, 0}, {17, 0}, {66, 1}, {66, 0}}));
    ASSERT_EQ(events.size(), 6u);
    EXPECT_NEAR(int(events[0].delay), 150, 100);
    EXPECT_NEAR(int(events[4].delay), 1000, 150);  // B held: one press, one release
    for (const MacroEvent& e : events) EXPECT_LE(e.delay, 4095u);

    // A delay of 5000 ms after the first delay: the list shows what the mouse can take, the
    // run is stored as one delay of 4095 ms.
    const UiControl eventList = Shown("macroEvents");
    ASSERT_TRUE(S().Click(RowPoint(eventList, 1)));
    ASSERT_TRUE(Insert(kDelay));
    ASSERT_NO_FATAL_FAILURE(AnswerText("5000"));
    ASSERT_TRUE(S().Key("Return"));
    ASSERT_TRUE(WaitForEventRows(12));
    EXPECT_EQ(EventRows()[2], "delay 4095 ms");
    EXPECT_EQ(StoredEvents("Spray").front().delay, 4095u);

    // A key stroke after it: F5 pressed in the key dialog.
    ASSERT_TRUE(Insert(kStroke));
    ASSERT_TRUE(WaitUntil([] { return S().Control("edit513").has_value(); }, 5000));
    ASSERT_TRUE(S().Key("F5"));
    ASSERT_TRUE(WaitUntil([] { return S().Control("edit513")->value.toString() == "F5"; }, 5000));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok")));
    ASSERT_TRUE(WaitForEventRows(15));
    EXPECT_EQ(EventRows().mid(3, 3), (QStringList{"press F5", "delay 50 ms", "release F5"}));
    events = StoredEvents("Spray");
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[1], (MacroEvent{116, 0, 1, 50}));

    // The repeat count: 0 becomes 1, 999 the largest count.
    ASSERT_TRUE(S().ClickControl("macroRepeat"));
    ASSERT_TRUE(S().Key("ctrl+a"));
    ASSERT_TRUE(S().Type("0"));
    EXPECT_TRUE(
        WaitUntil([] { return S().Control("macroRepeat")->value.toString() == "1"; }, 5000));
    ASSERT_TRUE(S().Key("ctrl+a"));
    ASSERT_TRUE(S().Type("999"));
    EXPECT_TRUE(
        WaitUntil([] { return S().Control("macroRepeat")->value.toString() == "255"; }, 5000));
    EXPECT_TRUE(
        WaitUntil([] { return Stored("Spray") && Stored("Spray")->Repeat() == 255; }, 5000));

    // A macro that starts with scroll up keeps it.
    ASSERT_NO_FATAL_FAILURE(NewMacro("Wheel"));
    ASSERT_TRUE(Insert(kScrollUp));
    ASSERT_TRUE(WaitForEventRows(1));
    ASSERT_TRUE(Insert(kStroke));
    ASSERT_TRUE(WaitUntil([] { return S().Control("edit513").has_value(); }, 5000));
    ASSERT_TRUE(S().Key("a"));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok")));
    ASSERT_TRUE(WaitForEventRows(4));
    // Loaded again, Spray shows its merged delay as one row.
    ASSERT_TRUE(ClickMacro("Spray"));
    ASSERT_TRUE(WaitForEventRows(14));
    EXPECT_EQ(EventRows()[1], "delay 4095 ms");
    ASSERT_TRUE(ClickMacro("Wheel"));
    ASSERT_TRUE(WaitForEventRows(4));
    EXPECT_EQ(EventRows().front(), "scroll " + T("tc_scrollup") + " 0");
    EXPECT_EQ(StoredEvents("Wheel").front().code, 245);
    EXPECT_FALSE(S().Screenshot("w22-macro-wheel").empty());

    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    EXPECT_EQ(StoredEvents("Spray").size(), 8u);
    EXPECT_EQ(StoredEvents("Wheel").size(), 3u);
}

// Checklist: without AutoSaveMacro an edit waits for the save button, and one that was not
// saved is written when the program ends.
TEST_F(DesktopMacro, AnUnsavedEditSurvivesTheExit) {
    ASSERT_NO_FATAL_FAILURE(StartOnMacroPage(0));
    ASSERT_NO_FATAL_FAILURE(NewMacro("Keep"));
    ASSERT_TRUE(Insert(kStroke));
    ASSERT_TRUE(WaitUntil([] { return S().Control("edit513").has_value(); }, 5000));
    ASSERT_TRUE(S().Key("k"));
    ASSERT_TRUE(ClickButtonCaptioned(T("tc_ok")));
    ASSERT_TRUE(WaitForEventRows(3));
    const UiControl save = Shown("macroSave");
    EXPECT_EQ(save.tooltip, T("tc_macro_msg19"));
    EXPECT_TRUE(StoredEvents("Keep").empty());
    EXPECT_FALSE(S().Screenshot("w22-macro-unsaved").empty());

    ASSERT_TRUE(S().Quit()) << "exit status " << S().ExitStatus() << "\n" << S().Diagnostics();
    EXPECT_EQ(CodesAndDirections(StoredEvents("Keep")),
              (std::vector<std::pair<int, int>>{{'K', 1}, {'K', 0}}));

    ASSERT_NO_FATAL_FAILURE(StartOnMacroPage(0));
    ASSERT_TRUE(ClickMacro("Keep"));
    EXPECT_TRUE(WaitForEventRows(3)) << EventRows().join(" | ").toStdString();
}

// A recorded macro that a button uses reaches the mouse as the keys the user typed, with the
// delays the device can hold; with ApplyNow an edit of it is sent at once.
TEST_F(DesktopMacro, ARecordedMacroReplaysOnTheMouseAsTyped) {
    ASSERT_NO_FATAL_FAILURE(StartOnMacroPage(1));
    ASSERT_NO_FATAL_FAILURE(NewMacro("Burst"));
    ASSERT_TRUE(S().ClickControl("macroRecord"));
    ASSERT_TRUE(
        WaitUntil([] { return S().Control("macroRecord")->caption == T("tc_macro_stop"); }, 5000));
    ASSERT_NO_FATAL_FAILURE(TypeTheSample());
    ASSERT_TRUE(S().ClickControl("macroRecord"));
    ASSERT_TRUE(WaitForEventRows(11)) << EventRows().join(" | ").toStdString();
    ASSERT_TRUE(S().Quit()) << S().Diagnostics();
    const auto burst = Stored("Burst");
    ASSERT_TRUE(burst);

    // Button 3 of the current mode's key set plays the macro.
    {
        gUserDir = S().UserDir();
        CProList store;
        ASSERT_GT(store.LoadProfiles(), 0);
        ProfileRecord* current = store.FindById(store.ReadCurrentId());
        ASSERT_NE(current, nullptr);
        auto mode = current->Ms().Mode(size_t(current->Ms().nMode()));
        const size_t set = size_t(mode.CurKeySet());
        KeyInfo key = mode.Key(set, 2);
        key.FunID = KeyInfo::MakeFunID(5, 0);
        key.MacroID = burst->Id();
        mode.SetKey(set, 2, key);
        ASSERT_TRUE(store.SaveProfiles());
    }

    ASSERT_NO_FATAL_FAILURE(StartOnMacroPage(1, 1));
    ASSERT_TRUE(ClickMacro("Burst"));
    ASSERT_TRUE(WaitForEventRows(11));
    const size_t before = S().CountLog("nFlag=0x1,");
    ASSERT_TRUE(S().ClickControl("macroLoop1"));
    EXPECT_TRUE(WaitUntil([&] { return S().CountLog("nFlag=0x1,") == before + 1; }, 8000))
        << S().LogText();

    // The buffer as the mouse holds it: count, then three bytes per event (type and release
    // bit, 12-bit delay, value).
    std::vector<int> report;
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::istringstream in(S().DevsimValue("data macro/1"));
            report.clear();
            for (std::string b; in >> b;) report.push_back(std::stoi(b, nullptr, 16));
            return report.size() > 20;
        },
        8000))
        << S().DevsimDump();
    // The report carries the buffer number at byte 8 and the macro from byte 9.
    ASSERT_EQ(report[8], 1);
    const int count = report[9] << 8 | report[10];
    ASSERT_EQ(count, 6);
    struct DeviceEvent {
        int type, value;
        bool release;
        int delay;
    };
    std::vector<DeviceEvent> played;
    for (int i = 0; i < count; ++i) {
        const int* e = &report[size_t(11 + 3 * i)];
        played.push_back({(e[0] >> 4) & 7, e[2], (e[0] & 0x80) != 0, (e[0] & 0x0F) << 8 | e[1]});
    }
    // Ctrl is modifier bit 1, A and B are the keyboard usages 4 and 5.
    const std::vector<std::tuple<int, int, bool>> typed = {
        {6, 1, false}, {5, 4, false}, {5, 4, true}, {6, 1, true}, {5, 5, false}, {5, 5, true}};
    for (size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(played[i].type, std::get<0>(typed[i]));
        EXPECT_EQ(played[i].value, std::get<1>(typed[i]));
        EXPECT_EQ(played[i].release, std::get<2>(typed[i]));
        // The delay the file holds, which the 12 bits carry whole (a low byte of 0 is sent as 1).
        const int delay = int(burst->Event(i).delay);
        ASSERT_LE(delay, 4095);
        EXPECT_EQ(played[i].delay, (delay & 0xF00) | ((delay & 0xFF) == 0 ? 1 : delay & 0xFF));
    }
    EXPECT_NEAR(played[4].delay, 1000, 150);
}

}  // namespace
