// The button list of the mouse container in the real window against the simulated mouse: the
// function menu's entries, the rules of an assignment (left click, macro budgets, key snipe,
// game aids, the mode switch), the key sets, the packing of the parameters and the repair of
// entries without a name. Rows are clicked and menus and dialogs answered with real events;
// results are read in the profile, the messages shown and the blocks the mouse received.
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>

#include "PageFixture.h"
#include "config/ButtonTable.h"
#include "core/Folders.h"
#include "core/TextUtil.h"
#include "device/mouse/MouseKeyEncoding.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"
#include "profile/MouseDefaults.h"
#include "text/Catalogue.h"
#include "ui/colour/ColorPanelDlg.h"
#include "ui/controls/MsgDlg.h"
#include "ui/pages/ChijiDlg.h"
#include "ui/pages/FirekeyDlg.h"
#include "ui/pages/KeyAssign.h"
#include "ui/pages/KeyMsDlg.h"
#include "ui/pages/PickMacroDlg.h"

namespace {

using namespace pagetest;
using namespace keyassign;
namespace fs = std::filesystem;

// Presses and releases at the centre in the widget's own coordinates, so the widget's real mouse
// handlers run and not a programmatic click.
void ClickWidget(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center());
}

// Keeps the order of the entries, so the comparisons below check the order of the menu as well as
// its contents.
std::vector<std::string> TopTexts(const FunctionMenu& menu) {
    std::vector<std::string> texts;
    for (const MenuItem& item : menu.items)
        if (item.parent == kMenuTopLevel) texts.push_back(item.text);
    return texts;
}
// Submenu entries point at their header by its index in menu.items, not by an identifier. The
// header must itself be a top-level entry, so a submenu entry with the same text is not mistaken
// for it. A header that is not in the menu gives an empty list.
std::vector<uint32_t> ChildCodes(const FunctionMenu& menu, const std::string& header) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        if (menu.items[i].text != header || menu.items[i].parent != kMenuTopLevel) continue;
        for (const MenuItem& item : menu.items)
            if (item.parent == i) codes.push_back(item.id);
    }
    return codes;
}
// Resolves the identifiers through the catalogue loaded at the moment of the call, so the expected
// lists follow the language in use.
std::vector<std::string> Texts(std::initializer_list<const char*> ids) {
    std::vector<std::string> texts;
    for (const char* id : ids) texts.push_back(Tc(id));
    return texts;
}

// Fills in just the code and the macro number. The other fields keep their defaults, among them
// MatrixInx, which AssignKeyEntry has to take over from the button table.
KeyInfo Fun(uint32_t funId, uint32_t macroId = 0) {
    KeyInfo k;
    k.FunID = funId;
    k.MacroID = macroId;
    return k;
}

// ---------------------------------------------------------------------------------------------
// The function menu as a function of the description, the profile's mode and the firmware.

class FunctionMenuContent : public PageTest {
protected:
    // Starts with the optional entries switched off. m_in holds pointers to m_ms and m_defaults,
    // so a test can change either of them afterwards and the next BuildFunctionMenu call sees it
    // without further wiring.
    void SetUp() override {
        PageTest::SetUp();
        m_ms = MouseDesc{};
        m_ms.nShowPUBGMenu = 0;
        m_ms.nShowEx = 0;
        m_ms.aSnipMenu = {};
        m_defaults = ModeKeyTable{};
        m_in.ms = &m_ms;
        m_in.defaults = &m_defaults;
        m_in.msFw = 0x13;
        m_in.sensorId = gVar.sensor.nSensor;
        m_in.mode = 0;
    }
    void AllOn() {
        m_ms.nShowPUBGMenu = 1;
        m_ms.nShowReportSw = 1;
        m_ms.nRgbSW = 1;
        m_ms.nShowKeySnip = 1;
        m_ms.nCustomKey = 0x1234;
        // One byte per mode, the lowest for mode 0, so this value switches the extra keys on in
        // the three modes.
        m_ms.nShowEx = 0x010101;
        // The two codes go into rows 2 and 0 of the defaults while the menu is built for mode 1,
        // so a lookup limited to row 1 would not find them.
        m_defaults[2][3] = Fun(0x080000A7);
        m_defaults[0][5] = Fun(0x080000AC);
        // Layout of aSnipMenu: element 0 switches the submenu on, element 1 is the number of
        // entries, and from element 2 on follow zero-based positions in the sensor's resolution
        // list. Here 15 entries name positions 0 to 14.
        m_ms.aSnipMenu[0] = 1;
        m_ms.aSnipMenu[1] = 15;
        for (uint8_t i = 0; i < 15; ++i) m_ms.aSnipMenu[2 + i] = i;
        m_in.mode = 1;
    }
    MouseDesc m_ms;
    ModeKeyTable m_defaults;
    MenuInputs m_in;
};

TEST_F(FunctionMenuContent, WithEveryConditionOffOnlyTheFixedEntriesShow) {
    const FunctionMenu menu = BuildFunctionMenu(m_in);
    EXPECT_EQ(TopTexts(menu),
              Texts({"tc_click", "tc_menu", "tc_middle", "tc_forward", "tc_back", "tc_scrollup",
                     "tc_scrolldown", "tc_three", "tc_fire", "tc_combokey", "tc_mac_def",
                     "tc_key_off", "tc_dpi", "tc_media"}));
    // Twelve functions plus the headers of the DPI and media submenus. The children of these two
    // are in menu.items as well but do not count as top level.
    EXPECT_EQ(menu.topLevel, 14);
    EXPECT_EQ(ChildCodes(menu, Tc("tc_dpi")),
              (std::vector<uint32_t>{0x080000A8, 0x080000A9, 0x080000AA}));
    EXPECT_EQ(ChildCodes(menu, Tc("tc_media")),
              (std::vector<uint32_t>{0x04000021, 0x04000022, 0x04000025, 0x04000024, 0x04000023,
                                     0x04000028, 0x04000026, 0x04000027, 0x03000030, 0x03000031,
                                     0x03000032, 0x03000034}));
}

TEST_F(FunctionMenuContent, WithEveryConditionOnAllFiftySixEntriesAreThere) {
    AllOn();
    const FunctionMenu menu = BuildFunctionMenu(m_in);
    // The sum is 26 top-level entries, 3 below DPI, 12 below media and 15 below snipe.
    EXPECT_EQ(menu.items.size(), 56u);
    EXPECT_EQ(menu.topLevel, 26);
    EXPECT_EQ(TopTexts(menu),
              Texts({"tc_click",    "tc_menu",       "tc_middle",  "tc_forward",  "tc_back",
                     "tc_scrollup", "tc_scrolldown", "tc_three",   "tc_chiji1",   "tc_chiji3",
                     "tc_fire",     "tc_combokey",   "tc_rgb",     "tc_reportsw", "tc_rgbsw",
                     "tc_mac_def",  "tc_customkey",  "tc_key_off", "tc_keysnipe", "tc_ex1",
                     "tc_ex2",      "tc_ex3",        "tc_ex4",     "tc_dpi",      "tc_media",
                     "tc_snipe"}));
    const std::vector<uint32_t> snipe = ChildCodes(menu, Tc("tc_snipe"));
    ASSERT_EQ(snipe.size(), 15u);
    // The position sits in the second byte of the code: position 2 adds 2 * 256 = 0x200 and gives
    // 0x080002A6.
    for (uint32_t s = 0; s < 15; ++s) EXPECT_EQ(snipe[s], 0x080000A6 + s * 256) << s;
    // Each snipe entry names the resolution at its position.
    for (const MenuItem& item : menu.items)
        if (item.id == 0x080000A6 + 2 * 256)
            EXPECT_EQ(item.text, std::to_string(ResolutionAt(m_in.sensorId, 2)));
    // The menu that shows them all opens with every row.
    SkinMenu* open = OpenSkinMenu(nullptr, int(menu.items.size()), nullptr, 204, QPoint(0, 0),
                                  ConfiguredMenuColours(), 0, menu.items);
    ASSERT_NE(open, nullptr);
    // The open menu has rows for the 26 top-level entries; the other 30 belong to its submenus.
    EXPECT_EQ(open->RowCount(), 26);
    // The menu is a popup with a life of its own, so it is closed here and does not stay open for
    // the tests that follow.
    DestroyPoplix();
}

TEST_F(FunctionMenuContent, GameAidsShowOnlyInTheGameModeOfAGameFirmware) {
    m_ms.nShowPUBGMenu = 1;
    struct Case {
        int32_t msFw;
        int mode;
        bool record;
        bool shown;
    };
    // The second case fulfils the three conditions together: firmware, mode 1 and a mouse record.
    // The others each differ from it in one value, so a failure points at the condition that is
    // not honoured.
    for (const Case c :
         {Case{0x13, 0, true, false}, Case{0x13, 1, true, true}, Case{0x13, 2, true, false},
          Case{0x03, 1, true, false}, Case{0x13, 1, false, false}}) {
        m_in.msFw = c.msFw;
        m_in.mode = c.mode;
        m_in.hasMouseRecord = c.record;
        const auto texts = TopTexts(BuildFunctionMenu(m_in));
        const bool has = std::count(texts.begin(), texts.end(), Tc("tc_chiji1")) == 1 &&
                         std::count(texts.begin(), texts.end(), Tc("tc_chiji3")) == 1;
        EXPECT_EQ(has, c.shown) << std::hex << c.msFw << " mode " << c.mode;
    }
}

// Byte n of nShowEx, counted from the lowest, belongs to mode n. With 0x000100 the bytes are 0, 1
// and 0 for modes 0, 1 and 2.
TEST_F(FunctionMenuContent, ExtraKeysFollowTheirModesByteOfShowEx) {
    m_ms.nShowEx = 0x000100;  // mode 1 only
    for (int mode = 0; mode < 3; ++mode) {
        m_in.mode = mode;
        const auto texts = TopTexts(BuildFunctionMenu(m_in));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), Tc("tc_ex1")), mode == 1 ? 1 : 0) << mode;
    }
}

// The extras form a run that stops at the first empty text. Without tc_ex3 the fourth entry
// disappears too, although its own text is still in the catalogue.
TEST_F(FunctionMenuContent, AnEmptyExtraTextEndsTheExtras) {
    // The product's catalogue without tc_ex3.
    const std::string english = test::BinDir() + "/Text/English/text.xml";
    std::ifstream in(english, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("<tc_ex3>");
    ASSERT_NE(at, std::string::npos);
    // Removes the whole element. The 9 is the length of the closing tag, so the erased range runs
    // from the opening bracket of the start tag to the last bracket of the end tag.
    text.erase(at, text.find("</tc_ex3>") + 9 - at);
    test::TempDir dir;
    ASSERT_TRUE(LoadTextCatalogue(dir.Write("text.xml", text)));
    m_ms.nShowEx = 0x010101;
    const auto texts = TopTexts(BuildFunctionMenu(m_in));
    // The loaded catalogue is shared by the whole process. The menu was built from the shortened
    // one, so the full one is put back before Tc() is used for the expected texts and before other
    // tests run.
    ASSERT_TRUE(LoadTextCatalogue(english));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Tc("tc_ex1")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Tc("tc_ex2")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), Tc("tc_ex4")), 0);
}

TEST_F(FunctionMenuContent, SnipePositionsPastTheResolutionListAreLeftOut) {
    const size_t listed = FindResolutions(m_in.sensorId)->nCount;
    // Three entries are announced: positions 0 and 2, and one five past the number of listed
    // resolutions, capped at 255 because the array holds bytes. Positions 0 and 2 remain, which
    // gives 0x080000A6 and 0x080002A6.
    m_ms.aSnipMenu = {1, 3, 0, 2, uint8_t(std::min<size_t>(listed + 5, 255))};
    const FunctionMenu menu = BuildFunctionMenu(m_in);
    EXPECT_EQ(ChildCodes(menu, Tc("tc_snipe")), (std::vector<uint32_t>{0x080000A6, 0x080002A6}));
}

TEST(FunctionMenuPlace, OpensUpwardsWhenItWouldPassTheBottom) {
    const QRect button(900, 500, 205, 24);
    // Ten rows of 20 px below the button end at 524 + 200 = 724, which fits into 1024. With 26
    // rows the end would be 524 + 520 = 1044, so the menu is placed with its lower edge on the
    // button's top edge.
    EXPECT_EQ(MenuPosition(button, 10, 20, 1024), QPoint(900, 524));
    EXPECT_EQ(MenuPosition(button, 26, 20, 1024), QPoint(900, 500 - 26 * 20));
}

// ---------------------------------------------------------------------------------------------
// AssignKeyEntry on a profile made from the product's defaults.

class AssignRules : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        Reset();
    }
    // A fresh profile and empty lists.
    void Reset() {
        // The table-driven tests call this once per case. m_slot has to go back to 0 together with
        // the profile and the lists, or Fill would continue on later buttons. m_ctx points at the
        // member lists, so clearing them is enough to give the rules empty ones.
        m_profile = ProfileRecord();
        m_macros.Clear();
        m_bullets.Clear();
        m_slot = 0;
        InitMouseProfile(m_profile);
        m_profile.SetMagic(ProfileRecord::kMagic);
        m_profile.SetId(1);
        m_ctx.msFw = 0x12;
        // Buttons 0 to 6 belong to the mouse. The left-click rule stops at this count, while the
        // macro budget also counts the buttons from 8 on that Fill uses.
        m_ctx.buttonCount = 7;
        m_ctx.defaults = &gButtonTable;
        m_ctx.macros = &m_macros;
        m_ctx.bullets = &m_bullets;
    }
    // The returned MouseMode is a view into m_profile and not a copy: Put writes through a
    // temporary one and Get then reads the change back.
    MouseMode Mode(int m) { return m_profile.Ms().Mode(size_t(m)); }
    void SetMode(int m) { m_profile.Ms().SetMode(m); }
    // Writes straight into key set 0 without the rules of AssignKeyEntry, so a test can build
    // states that an assignment would refuse.
    void Put(int mode, int button, const KeyInfo& key) {
        Mode(mode).SetKey(0, size_t(button), key);
    }
    KeyInfo Get(int mode, int button) { return Mode(mode).Key(0, size_t(button)); }
    // n macros (class 5) or bullets (class 12) with identifiers from `first`, put on buttons
    // 8.. of the modes in turn.
    void Fill(int n, uint32_t first, bool bullets) {
        for (int i = 0; i < n; ++i) {
            MacroRecord r = MakeMacroRecord("m" + std::to_string(first + i));
            r.SetId(first + uint32_t(i));
            (bullets ? m_bullets : m_macros).Add(r);
            // m_slot runs on across calls, so bullets filled after macros do not overwrite them.
            // Slot 0 is button 8 of mode 0, and slot 4 is mode 4 % 3 = 1 on button 8 + 4 / 3 = 9.
            const int slot = m_slot++;
            Put(slot % 3, 8 + slot / 3, Fun(bullets ? kRecoilMacro : kMacro, first + uint32_t(i)));
        }
    }
    AssignOutcome Assign(int button, const KeyInfo& key) {
        return AssignKeyEntry(m_profile, m_ctx, button, key);
    }
    ProfileRecord m_profile;
    MacroList m_macros, m_bullets;
    AssignContext m_ctx;
    int m_slot = 0;
};

TEST_F(AssignRules, TheLastLeftClickStays) {
    ASSERT_EQ(Get(0, 0).FunID, kLeftClick);
    EXPECT_EQ(Assign(0, Fun(0x01000013)), AssignOutcome::LeftClickLost);
    EXPECT_EQ(Get(0, 0).FunID, kLeftClick);
    // With a second left click on button 1 the same assignment to button 0, refused just before,
    // goes through.
    EXPECT_EQ(Assign(1, Fun(kLeftClick)), AssignOutcome::Stored);
    EXPECT_EQ(Assign(0, Fun(0x01000013)), AssignOutcome::Stored);
    EXPECT_EQ(Get(0, 0).FunID, 0x01000013u);
    // Fun leaves the matrix index unset. It names the physical button, so a stored entry must
    // carry the index of the button table and not the one of the key passed in.
    EXPECT_EQ(Get(0, 0).MatrixInx, gButtonTable[0][0].MatrixInx);
    // A left click beyond the button count does not count.
    Put(0, 1, Fun(0x01000012));
    // Button 9 lies past the button count of 7. Once button 2 holds the sole left click of buttons
    // 0 to 6, replacing it is refused although button 9 still has one.
    Put(0, 9, Fun(kLeftClick));
    EXPECT_EQ(Assign(2, Fun(kLeftClick)), AssignOutcome::Stored);
    EXPECT_EQ(Assign(2, Fun(0x01000014)), AssignOutcome::LeftClickLost);
}

TEST_F(AssignRules, MacroBudgetsFollowTheFirmware) {
    struct Case {
        const char* name;
        int32_t msFw;
        int macros;
        int bullets;
        uint32_t newClass;  // 5 or 12
        bool newIsAssigned;
        AssignOutcome expected;
    };
    // The counts are those before the new assignment. Variant 4 adds both kinds: 14 + 5 = 19
    // leaves room and 14 + 6 = 20 does not. Variant 2 counts the kinds apart, with ten as the
    // limit for each. For variants 1 and 3 the table shows 6 + 7 = 13 accepted, 7 + 7 = 14
    // refused, and 8 bullets refusing a macro even at a total of 9.
    const Case cases[] = {
        {"a macro already assigned is never limited", 0x11, 6, 8, 5, true, AssignOutcome::Stored},
        {"8 bullets refuse a plain macro (variant 1)", 0x11, 1, 8, 5, false,
         AssignOutcome::MacroBudget},
        {"7 bullets and 6 macros leave room", 0x13, 6, 7, 5, false, AssignOutcome::Stored},
        {"14 together refuse (variant 3)", 0x13, 7, 7, 12, false, AssignOutcome::MacroBudget},
        {"variant 4: 19 counted still take one", 0x14, 14, 5, 5, false, AssignOutcome::Stored},
        {"variant 4: 20 counted refuse a 21st", 0x14, 14, 6, 5, false, AssignOutcome::MacroBudget},
        {"variant 2: 10 macros refuse a macro", 0x12, 10, 9, 5, false, AssignOutcome::MacroBudget},
        {"variant 2: 10 macros leave room for a bullet", 0x12, 10, 9, 12, false,
         AssignOutcome::Stored},
        {"variant 2: 10 bullets refuse a bullet", 0x12, 2, 10, 12, false,
         AssignOutcome::MacroBudget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        m_ctx.msFw = c.msFw;
        // Macros are numbered from 100 and bullets from 200, so the two ranges and the new record
        // 999 do not meet in any case of the table.
        Fill(c.macros, 100, false);
        Fill(c.bullets, 200, true);
        // 100 and 200 are the first identifiers given out by Fill and so already sit on a button;
        // 999 is on none.
        const uint32_t id = c.newIsAssigned ? (c.newClass == 5 ? 100u : 200u) : 999u;
        MacroRecord r = MakeMacroRecord("new");
        r.SetId(999);
        (c.newClass == 5 ? m_macros : m_bullets).Add(r);
        // Button 2 is not one of the buttons used by Fill, so what Fill placed counts in full
        // against the budget.
        EXPECT_EQ(Assign(2, Fun(c.newClass == 5 ? kMacro : kRecoilMacro, id)), c.expected);
    }
}

TEST_F(AssignRules, OnlyMacrosOfTheListsCountAndTheEditedButtonDoesNot) {
    m_ctx.msFw = 0x12;
    Fill(10, 100, false);
    // A macro whose record is gone does not count: with one of the ten removed there is room.
    m_macros.Remove(m_macros.Find(105));
    EXPECT_EQ(Assign(2, Fun(kMacro, 300)), AssignOutcome::Stored);
    // Ten again: replacing the macro of a button with another one is allowed (macro 100 is on
    // button 9 of mode 0).
    MacroRecord back = MakeMacroRecord("back");
    back.SetId(105);
    // The button that names macro 105 was not touched. Putting the record back into the list is
    // enough to make its entry count again, which brings the total back to ten.
    m_macros.Add(back);
    for (uint32_t id : {301u, 302u}) {
        MacroRecord r = MakeMacroRecord("new");
        r.SetId(id);
        m_macros.Add(r);
    }
    ASSERT_EQ(Get(0, 8).MacroID, 100u);
    // Button 8 is the one being edited, so its macro 100 is left out and nine others remain, which
    // leaves room for 301.
    EXPECT_EQ(Assign(8, Fun(kMacro, 301)), AssignOutcome::Stored);
    // Macros 101 to 109 and now 301 make ten on other buttons. Macro 300 on button 2 still has no
    // record and does not count.
    EXPECT_EQ(Assign(3, Fun(kMacro, 302)), AssignOutcome::MacroBudget);
}

TEST_F(AssignRules, TheModeSwitchKeepsALeftClickInEveryModeItWrites) {
    struct Case {
        int mode;
        bool mode0HasAnother;
        bool mode1HasAnother;
        bool mode2HasAnother;
        bool stored;
    };
    // The switch is written to modes 0 and 1 whatever the current mode is, and to mode 2 when that
    // is the current one. Each mode written must keep another left click. That is why the first
    // case is stored without one in mode 2, while the last case is refused for the same lack.
    const Case cases[] = {
        {0, true, true, false, true},   {0, true, false, false, false},
        {0, false, true, false, false}, {1, true, true, false, true},
        {1, false, true, true, false},  {1, true, false, true, false},
        {2, true, true, true, true},    {2, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " others " << c.mode0HasAnother
                                          << c.mode1HasAnother << c.mode2HasAnother);
        Reset();
        SetMode(c.mode);
        const bool another[3] = {c.mode0HasAnother, c.mode1HasAnother, c.mode2HasAnother};
        for (int m = 0; m < 3; ++m) {
            // Button 0, the one to be overwritten, holds a left click in the three modes. Button 1
            // holds a second one or a different function, depending on the case.
            Put(m, 0, Fun(kLeftClick));
            Put(m, 1, Fun(another[m] ? kLeftClick : 0x01000013));
        }
        // Compared with the whole record after a refusal, so the check has to cover the modes to
        // be written before the first write. With mode 1, others 1, 0, 1, mode 0 would pass and
        // mode 1 fail; writing mode 0 first would leave half a switch behind.
        const ProfileRecord before = m_profile;
        EXPECT_EQ(Assign(0, Fun(kModeSwitch)),
                  c.stored ? AssignOutcome::Stored : AssignOutcome::LeftClickLost);
        if (!c.stored) {
            EXPECT_TRUE(m_profile == before);
            continue;
        }
        EXPECT_EQ(Get(0, 0).FunID, kModeSwitch);
        EXPECT_EQ(Get(1, 0).FunID, kModeSwitch);
        // Mode 2 shows the switch only when it was written there.
        EXPECT_EQ(Get(2, 0).FunID, c.mode == 2 ? kModeSwitch : kLeftClick);
    }
}

// A mode switch occupies its button in modes 0 and 1 together, so replacing it gives both of them
// back their default entry first. Mode 1 loses its 0x01000014 in the process, and the new function
// is then stored in mode 2 alone.
TEST_F(AssignRules, ReplacingAModeSwitchRestoresModes0And1First) {
    SetMode(2);
    Put(0, 4, Fun(kModeSwitch));
    Put(1, 4, Fun(0x01000014));
    EXPECT_EQ(Assign(4, Fun(0x01000017)), AssignOutcome::Stored);
    EXPECT_EQ(Get(0, 4), gButtonTable[0][4]);
    EXPECT_EQ(Get(1, 4), gButtonTable[0][4]);
    EXPECT_EQ(Get(2, 4).FunID, 0x01000017u);
    // Restoring must not take away the left click a mode had only there.
    Reset();
    SetMode(2);
    // Moves the left click of mode 1 from button 0 to button 4. Restoring button 4 to its default
    // would then remove the last one of that mode, although the edit itself is made in mode 2.
    Put(1, 0, Fun(0x01000013));
    Put(1, 4, Fun(kLeftClick));
    Put(0, 4, Fun(kModeSwitch));
    EXPECT_EQ(Assign(4, Fun(0x01000017)), AssignOutcome::LeftClickLost);
    EXPECT_EQ(Get(1, 4).FunID, kLeftClick);
}

TEST_F(AssignRules, KeySnipeAndGameAidCounts) {
    // The arguments after the profile are the mode, the key set and the edited button. The edited
    // button is left out of the search, so choosing key snipe again on the same button is not
    // refused.
    Put(0, 3, Fun(kKeySnipe));
    EXPECT_TRUE(HasOtherKeySnipe(m_profile, 0, 0, 2));
    EXPECT_FALSE(HasOtherKeySnipe(m_profile, 0, 0, 3));  // the button's own one
    EXPECT_FALSE(HasOtherKeySnipe(m_profile, 0, 1, 2));  // another key set
    // Game aids of mode 1: button count - 1 of them are allowed.
    SetMode(1);
    // Five aids on buttons 1 to 5 stay below the limit of 7 - 1 = 6 for button 6.
    for (int b = 1; b <= 5; ++b) Put(1, b, Fun(kRecoilAid));
    EXPECT_FALSE(GameAidLimitReached(m_profile, m_ctx, 1, 6));
    Put(1, 6, Fun(kRecoilMacro, 7));
    EXPECT_FALSE(GameAidLimitReached(m_profile, m_ctx, 1, 6));  // its own one
    Put(1, 0, Fun(kRecoilAid));
    // Buttons 0 to 6 now hold a game aid each, and the edited button 8 is none of them, so nothing
    // is left out of the count.
    EXPECT_TRUE(GameAidLimitReached(m_profile, m_ctx, 1, 8));
}

TEST(GameAidPacking, ParametersAreLaidOutAsTheMouseReadsThem) {
    // One byte per value, first value highest: 241 is 0xF1, 5 is 0x05 and 10 is 0x0A.
    EXPECT_EQ(PackFireKey(241, 5, 10), 0xF1050Au);
    // Speed 25 is 0x19 in the highest byte and gun value 40 is 0x28 in the next. Scope and weapon
    // share the lowest byte as its upper and lower half, so 2 and 1 give 0x21.
    EXPECT_EQ(PackGameAid(25, 40, 2, 1), 0x19280021u);
    GameAid aid;
    aid.weapon = 1;
    aid.scope = 2;
    aid.gunValue = 40;
    aid.speed = 25;
    aid.colour = 0x00FF0000;
    // The kind is still at its default here, which gives the plain aid. Kind 1 further down
    // changes the code and adds the macro number, and the packed parameter must survive the way
    // back through DecodeGameAid.
    const KeyInfo fire = GameAidEntry(aid);
    EXPECT_EQ(fire.FunID, kRecoilAid);
    EXPECT_EQ(fire.param, 0x19280021u);
    EXPECT_EQ(fire.colour, 0x00FF0000u);
    aid.kind = 1;
    aid.macroId = 0xABCD;
    const KeyInfo macro = GameAidEntry(aid);
    EXPECT_EQ(macro.FunID, kRecoilMacro);
    EXPECT_EQ(macro.MacroID, 0xABCDu);
    const GameAid back = DecodeGameAid(macro);
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.weapon, 1);
    EXPECT_EQ(back.scope, 2);
    EXPECT_EQ(back.gunValue, 40);
    EXPECT_EQ(back.speed, 25);
}

// An entry reported as unknown is replaced by the default when the page refreshes, so a wrong
// answer here would cost the user an assignment. For macros the code alone decides; no list is
// passed in, so a missing record cannot make them unknown.
TEST(KnownFunctions, OnlyCodesWithoutANameAreUnknown) {
    EXPECT_FALSE(IsKnownFunction(Fun(0x080000B9)));
    EXPECT_FALSE(IsKnownFunction(Fun(0x01000020)));
    EXPECT_FALSE(IsKnownFunction(Fun(0x0D000000)));
    EXPECT_TRUE(IsKnownFunction(Fun(kMacro, 12345)));  // its file may be missing
    EXPECT_TRUE(IsKnownFunction(Fun(kRecoilMacro, 1)));
    EXPECT_TRUE(IsKnownFunction(Fun(0x01000017)));
    EXPECT_TRUE(IsKnownFunction(Fun(0x080000A3)));
    EXPECT_TRUE(IsKnownFunction(Fun(0x0B000005)));
    EXPECT_TRUE(IsKnownFunction(Fun(0x020000A1)));
}

// ---------------------------------------------------------------------------------------------
// The page in the window.

class ButtonPage : public PageTest {
protected:
    // Sets the globals without opening the window. A test can therefore still change the firmware,
    // the button mask or the extra keys before it calls OpenPage.
    void SetUp() override {
        PageTest::SetUp();
        gVar.nApplyNow = 1;
        gVar.nMsFw = 0x12;
        gVar.nBtnTips = 1;
        gVar.nComboRec = 1;
        gVar.nMacroDir = 0;
        // Two switch keys are set and the third is 0, in line with the two radios that the game
        // mode is expected to show.
        gVar.ms.aKeySwVk = {0x70, 0x71, 0};  // F1, F2
        gVar.ms.aSnipMenu = {1, 3, 0, 2, 4};
        gVar.ms.nShowKeySnip = 1;
        gVar.ms.nShowPUBGMenu = 1;
    }
    void OpenPage() {
        Open();
        ShowPage(B::Settings);
        ASSERT_TRUE(Page().isVisible());
        // Drops whatever was sent while the window opened, so the first TakeApplied of a test
        // returns just what the test itself caused.
        TakeApplied();
    }
    CKeyMsDlg& Page() { return *Container().ButtonList(); }
    int Set() { return Page().KeySetShown(); }
    // A negative mode means the profile's current one, and a negative set means the set shown on
    // the page. The latter is not read from CurKeySet, because the two can differ, as with
    // firmware 0x11 below.
    KeyInfo Key(int button, int mode = -1, int set = -1) {
        const int m = mode < 0 ? int(Profile().Ms().ModeIndex()) : mode;
        return Profile().Ms().Mode(size_t(m)).Key(size_t(set < 0 ? Set() : set), size_t(button));
    }
    // Changes the profile behind the page's back: no rule is checked, and the test has to switch
    // or refresh before the captions reflect it.
    void PutKey(int button, const KeyInfo& key, int mode, int set) {
        Profile().Ms().Mode(size_t(mode)).SetKey(size_t(set), size_t(button), key);
    }
    std::string Caption(int button) { return Page().Row(button).Caption(); }

    // Opens a row's menu and chooses the entry with the text (in a submenu when given).
    void Choose(int button, const std::string& text, const std::string& submenu = {}) {
        // A function that asks for parameters opens a modal dialog while the choice is handled.
        // The answer therefore has to be registered with OnDialog before Choose is called.
        Click(Page().Row(button));
        SkinMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        if (!submenu.empty()) {
            const int row = RowOf(*menu, submenu);
            ASSERT_GE(row, 0) << submenu;
            // Resting the pointer on the header opens the submenu. From here on menu stands for
            // that side menu, so the row is looked up and clicked there.
            QTest::mouseMove(menu, menu->RowRect(row).center());
            menu = menu->SideMenu();
            ASSERT_NE(menu, nullptr);
        }
        const int row = RowOf(*menu, text);
        ASSERT_GE(row, 0) << text;
        QTest::mouseMove(menu, menu->RowRect(row).center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
        Settle();
    }
    // Static, so the dialog callbacks, which capture nothing, can use it too. It returns the first
    // row whose text matches exactly, or -1, which the tests also use to prove that an entry is
    // absent.
    static int RowOf(SkinMenu& menu, const std::string& text) {
        for (int row = 0; row < menu.RowCount(); ++row)
            if (menu.RowText(row) == QString::fromStdString(text)) return row;
        return -1;
    }
    bool Shown(const char* id) { return m_dialogs.Shown(Tc(id)); }
    // The mouse's matrix entry of a button of a profile mode (0 to 2).
    uint32_t DeviceMatrixEntry(int mode, int button) {
        // The report key is built from the mode: mode 0 gives 12/00/50 and mode 1 gives 22/00/50.
        const std::vector<uint8_t> r =
            m_model->DataReport(Format("%02x/00/50", unsigned((mode + 1) * 0x10 + 2)));
        const int p = gButtonTable[0][size_t(button)].MatrixInx;
        // The entries start after 8 header bytes, take 4 bytes and are numbered from 1. Index 3
        // lies in bytes 16 to 19 and needs a report of at least 20 bytes. A shorter or empty
        // report gives 0.
        if (r.size() < size_t(8 + 4 * p)) return 0;
        const size_t at = size_t(8 + 4 * (p - 1));
        // The lowest byte comes first in the report.
        return uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 |
               uint32_t(r[at + 3]) << 24;
    }
    // Encodes a profile entry with the same macro lists and sensor as the window, so it can be
    // compared with what the simulated mouse received. An entry without a hardware code becomes 0.
    uint32_t Code(const KeyInfo& key) {
        KeyEncodeContext ctx;
        ctx.macros = &Dlg().Macros().List(MacroKind::Ordinary);
        ctx.bullets = &Dlg().Macros().List(MacroKind::Recoil);
        ctx.sensorId = gVar.sensor.nSensor;
        return keyinfo_to_hardware_code(key, ctx).value_or(0);
    }
    void SwitchToMode(int mode) {
        ShowPage(mode == 0 ? B::Mode0 : mode == 1 ? B::Mode1 : B::Mode2);
        ASSERT_EQ(Profile().Ms().nMode(), mode);
        // Switching the mode may send blocks of its own; they are dropped so that they do not mix
        // with those of the edit that follows.
        TakeApplied();
    }
};

TEST_F(ButtonPage, RowsShowTheSensorsButtonsWithTheirFunctions) {
    // Bit i of the mask stands for button i counted from 0: 0x40 is bit 6. The row stays visible
    // with its caption but is disabled and drawn in grey.
    gVar.sensor.Current()->nKeyMask = 0x40;  // button 7 masked
    OpenPage();
    EXPECT_EQ(Page().ButtonCount(), 7);
    for (int i = 0; i < keyassign::kMaxButtons; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Page().Row(i).isVisible(), i < 7);
        if (i >= 7) continue;
        EXPECT_EQ(Caption(i), FunctionName(Key(i)));
        EXPECT_FALSE(Caption(i).empty());
        EXPECT_EQ(Page().Row(i).toolTip().toStdString(), Caption(i));
        EXPECT_EQ(Page().Row(i).isEnabled(), i != 6);
    }
    EXPECT_EQ(Page().Row(6).CurrentTextColour(), 0x646464u);
    // The row has no uiPage property, and the invalid QVariant returned for it converts to an
    // empty string. The property is set on the page itself.
    EXPECT_EQ(Page().Row(0).property("uiPage").toString(), "");
    EXPECT_EQ(Page().property("uiPage").toString(), "buttons");
    // Rows stay where the button table puts them, in the container's slot.
    const QRect slot = Page().geometry();
    EXPECT_EQ(slot.topLeft() + Page().Row(0).pos(),
              QPoint(790 + gButtonTable[0][0].rect.left, 60 + gButtonTable[0][0].rect.top));
    // The lift-off page hides the list.
    ShowPage(B::LiftOff);
    EXPECT_FALSE(Page().isVisible());
}

TEST_F(ButtonPage, TheMarkOfTheRowUnderThePointerLightsWhileTheAppIsActive) {
    OpenPage();
    EXPECT_TRUE(Page().HighlightTimerActive());
    CKeyMarkDlg& picture = *Container().MousePicture();
    Dlg().activateWindow();
    // The highlight depends on an active application, which some platform plugins do not provide,
    // so the test is skipped there and does not fail.
    if (!QTest::qWaitForWindowActive(&Dlg(), 2000))
        GTEST_SKIP() << "the platform does not activate windows";
    QCursor::setPos(Page().Row(2).mapToGlobal(Page().Row(2).rect().center()));
    // Called directly, so the result does not depend on when the timer fires. The function reads
    // the cursor position set on the line before.
    Page().HighlightUnderPointer();
    EXPECT_EQ(picture.HighlightedMark(), 2);
    EXPECT_TRUE(picture.Mark(2).GetCheck());
    // A point near the lower left corner of the page, outside the rows, must clear the mark again.
    QCursor::setPos(Page().mapToGlobal(QPoint(5, Page().height() - 5)));
    Page().HighlightUnderPointer();
    EXPECT_EQ(picture.HighlightedMark(), -1);
}

TEST_F(ButtonPage, TheRowMenuOffersTheEntriesOfTheMode) {
    OpenPage();
    Click(Page().Row(1));
    SkinMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width(), CKeyMsDlg::kMenuWidth);
    // Directly under the row.
    EXPECT_EQ(menu->pos(), Page().Row(1).mapToGlobal(QPoint(0, Page().Row(1).height())));
    EXPECT_GE(RowOf(*menu, Tc("tc_keysnipe")), 0);
    EXPECT_GE(RowOf(*menu, Tc("tc_snipe")), 0);
    // The game aids are enabled in SetUp, yet they are missing here because mode 0 is shown. They
    // appear once mode 1 is current.
    EXPECT_LT(RowOf(*menu, Tc("tc_chiji1")), 0);
    DestroyPoplix();
    SwitchToMode(1);
    Click(Page().Row(1));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_GE(RowOf(*OpenMenu(), Tc("tc_chiji1")), 0);
    EXPECT_GE(RowOf(*OpenMenu(), Tc("tc_chiji3")), 0);
    DestroyPoplix();
}

TEST_F(ButtonPage, ClicksAreAssignedAndSentWhileTheLastLeftClickStays) {
    OpenPage();
    // Button 0 holds the only left click at this point, so the choice must be refused with a
    // message, and neither profile, caption nor mouse may change.
    Choose(0, Tc("tc_three"));
    EXPECT_TRUE(Shown("tc_ms12"));
    EXPECT_EQ(Key(0).FunID, kLeftClick);
    EXPECT_EQ(Caption(0), Tc("tc_click"));
    EXPECT_TRUE(TakeApplied().empty());

    Choose(1, Tc("tc_click"));
    // TakeApplied returns one mask per transfer. 0x1 stands for the key assignment; the general
    // block adds 0x2, as the key set test shows.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
    Choose(0, Tc("tc_menu"));
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
    EXPECT_EQ(Caption(1), Tc("tc_click"));
    EXPECT_EQ(Caption(0), Tc("tc_menu"));
    EXPECT_EQ(Key(0).FunID, 0x01000013u);
    EXPECT_EQ(Key(0).MatrixInx, gButtonTable[0][0].MatrixInx);
    EXPECT_EQ(DeviceMatrixEntry(0, 0), Code(Key(0)));
    EXPECT_EQ(DeviceMatrixEntry(0, 1), Code(Key(1)));
    // Button 4 was not edited. Its entry must still agree with the profile after the matrix has
    // been sent for the other two.
    EXPECT_EQ(DeviceMatrixEntry(0, 4), Code(Key(4)));
}

TEST_F(ButtonPage, AKeyCombinationComesFromTheCaptureDialog) {
    OpenPage();
    OnDialog<CMsgDlg>([](CMsgDlg& dlg) {
        EXPECT_EQ(dlg.Mode(), int(CMsgDlg::kKeyCapture));
        // Ctrl comes from its check box and the letter from a key event without modifiers, so the
        // result shows that the dialog joins the two sources.
        ClickWidget(dlg.ModifierBox(0));  // Ctrl
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
        QCoreApplication::sendEvent(&dlg, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
        QCoreApplication::sendEvent(&dlg, &release);
        ClickWidget(dlg.OkButton());
    });
    Choose(2, Tc("tc_combokey"));
    const KeyInfo k = Key(2);
    EXPECT_EQ(k.FunID, 0x020000A1u);
    EXPECT_EQ(k.modifiers, 0x01);
    // 0x41 is the code of the capital A, not the native value 0x61 that the event carried.
    EXPECT_EQ(k.key1, 0x41);
    EXPECT_EQ(Caption(2), "Ctrl + A");
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
}

TEST_F(ButtonPage, SnipeEntriesStoreTheirPosition) {
    OpenPage();
    const uint32_t dpi = ResolutionAt(gVar.sensor.nSensor, 2);
    Choose(3, std::to_string(dpi), Tc("tc_snipe"));
    EXPECT_EQ(Key(3).FunID, kSnipe);
    // Stored as the position in the resolution list plus one. SetUp offers positions 0, 2 and 4,
    // so this is the second menu entry, and the 3 comes from list position 2 and not from the menu
    // row.
    EXPECT_EQ(Key(3).param, 3u);
    EXPECT_EQ(Caption(3), Tc("tc_snipe") + " - " + std::to_string(dpi));
}

TEST_F(ButtonPage, OneKeySnipePerKeySetWithItsColourInTheGunData) {
    OpenPage();
    OnDialog<CColorPanelDlg>([](CColorPanelDlg& dlg) {
        auto* green = dlg.findChild<QWidget*>("clrDlgPalette20");  // 00FF00
        ASSERT_NE(green, nullptr);
        ClickWidget(*green);
        ClickWidget(dlg.OkButton());
    });
    Choose(4, Tc("tc_keysnipe"));
    EXPECT_EQ(Key(4).FunID, kKeySnipe);
    EXPECT_EQ(Key(4).param, 0x0000FF00u);
    EXPECT_EQ(Caption(4), Tc("tc_keysnipe"));
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
    const std::vector<uint8_t> gun = m_model->DataReport("32/00/25");
    ASSERT_GE(gun.size(), 8u + 36u);
    // The colour is at offsets 33 to 35 behind the 8 header bytes, which is bytes 41 to 43 of the
    // report. The check before it asks for the 44 bytes this needs.
    EXPECT_EQ(std::vector<uint8_t>(gun.begin() + 8 + 33, gun.begin() + 8 + 36),
              (std::vector<uint8_t>{0x00, 0xFF, 0x00}));

    // No colour dialog is answered here: the second key snipe of the key set has to end with the
    // message before the dialog opens.
    Choose(5, Tc("tc_keysnipe"));
    EXPECT_TRUE(Shown("tc_keysnipe2"));
    EXPECT_NE(Key(5).FunID, kKeySnipe);
}

TEST_F(ButtonPage, MacrosComeFromThePickerAndNeedOneToExist) {
    OpenPage();
    // The macro list is still empty, so a message takes the place of the picker. After AddMacro
    // the same choice opens it.
    Choose(3, Tc("tc_mac_def"));
    EXPECT_TRUE(Shown("tc_msg9"));
    MacroNode* spray =
        Dlg().Macros().AddMacro(MacroKind::Ordinary, nullptr, MakeMacroRecord("Spray"));
    ASSERT_NE(spray, nullptr);
    OnDialog<CPickMacroDlg>([](CPickMacroDlg& dlg) {
        CTreeCtrlEx& list = dlg.List();
        list.ForEachChild(
            0,
            [&list](TreeItem i, TreeItemRecord*, const std::string& text) {
                if (text != "Spray") return 0;
                // The item rectangle is relative to the viewport of the list, so the click goes
                // there and not to the list widget.
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(i).center());
                return 1;
            },
            true);
        ClickWidget(dlg.OkButton());
    });
    Choose(3, Tc("tc_mac_def"));
    EXPECT_EQ(Key(3).FunID, kMacro);
    // Compared with the number of the node returned by AddMacro, so the test does not depend on
    // how numbers are given out.
    EXPECT_EQ(Key(3).MacroID, spray->macroId);
    EXPECT_EQ(Caption(3), Tc("tc_mac_def") + " - Spray");
}

TEST_F(ButtonPage, FireKeyParametersArePackedFromTheDialog) {
    OpenPage();
    OnDialog<CFirekeyDlg>([](CFirekeyDlg& dlg) {
        ClickWidget(dlg.KeyButton());
        SkinMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        const int row = RowOf(*menu, Tc("tc_menu"));
        ASSERT_GE(row, 0);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->RowRect(row).center());
        // Lets the chosen menu entry reach the dialog before the boxes are filled in.
        QCoreApplication::processEvents();
        QTest::keyClicks(dlg.FirstBox(), "3");
        QTest::keyClicks(dlg.SecondBox(), "10");
        ClickWidget(dlg.OkButton());
    });
    Choose(3, Tc("tc_fire"));
    EXPECT_EQ(Key(3).FunID, kFireKey);
    // 0xF1 belongs to the chosen right-click entry and 0x0A is the 10 of the second box. The 3
    // typed into the first box is stored as 5.
    EXPECT_EQ(Key(3).param, 0xF1050Au);
    EXPECT_EQ(Caption(3), Tc("tc_fire") + " - " + Tc("tc_menu"));
}

TEST_F(ButtonPage, ExtraKeysNeedTheirConfiguredValue) {
    gVar.ms.nShowEx = 0x010101;
    // Only the first extra key has a value. The second is offered in the menu because its text
    // exists, but choosing it brings up the message and stores nothing of class 11.
    gVar.ms.aExKey = {0x21, 0, 0, 0, 0, 0};
    OpenPage();
    Choose(3, Tc("tc_ex2"));
    EXPECT_TRUE(m_dialogs.Shown(CKeyMsDlg::kWrongExKey));
    EXPECT_NE(Key(3).FunClass(), 11);
    Choose(3, Tc("tc_ex1"));
    // The first extra key has index 0 in the low part of the code, and its configured value
    // travels in param.
    EXPECT_EQ(Key(3).FunID, 0x0B000000u);
    EXPECT_EQ(Key(3).param, 0x21u);
}

TEST_F(ButtonPage, AGameAidIsStoredWithItsColourAndOption) {
    OpenPage();
    SwitchToMode(1);
    OnDialog<ChijiDlg>([](ChijiDlg& dlg) {
        ClickWidget(dlg.WeaponButton(1));  // AKM
        ClickWidget(dlg.ScopeRadio(2));
        EXPECT_EQ(dlg.GunBox()->text(), QString::number(gVar.ms.aGunValue[5]));
        // The box already shows the configured value for this weapon and scope. Selecting it first
        // makes the typed 40 replace it and not extend it.
        dlg.GunBox()->selectAll();
        QTest::keyClicks(dlg.GunBox(), "40");
        ClickWidget(dlg.OptionRadio(1));
        ClickWidget(dlg.OkButton());
    });
    Choose(2, Tc("tc_chiji1"));
    const KeyInfo k = Key(2);
    EXPECT_EQ(k.FunID, kRecoilAid);
    // The speed was not touched in the dialog and comes out as 25 = 0x19. The rest is gun value 40
    // = 0x28, then scope 2 and weapon 1 in the last byte.
    EXPECT_EQ(k.param, 0x19280021u);
    EXPECT_EQ(k.colour, ChijiDlg::kSlotColours[1]);
    EXPECT_EQ(Profile().Ms().Mode(1).GameValue(), 1);
    EXPECT_EQ(Caption(2), Tc("tc_chiji14") + " AKM + " + Tc("tc_chiji6"));
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});
    const std::vector<uint8_t> gun = m_model->DataReport("32/00/25");
    ASSERT_GE(gun.size(), 45u);
    // Byte 44 of the report, directly behind the key snipe colour in bytes 41 to 43, which is why
    // at least 45 bytes are required.
    EXPECT_EQ(gun[1 + 43], 1);  // the game option
}

TEST_F(ButtonPage, ARefusedGameAidLeavesTheOptionAlone) {
    OpenPage();
    SwitchToMode(1);
    // Button 1 is the only left click: a game aid there is refused.
    ASSERT_EQ(Key(0).FunID, kLeftClick);
    ASSERT_NE(Key(1).FunID, kLeftClick);
    ASSERT_EQ(Profile().Ms().Mode(1).GameValue(), 0);
    // The dialog is accepted with option 1 before the left-click rule refuses the key. The option
    // may therefore be written to the profile only once the assignment has been stored.
    OnDialog<ChijiDlg>([](ChijiDlg& dlg) {
        ClickWidget(dlg.OptionRadio(1));
        ClickWidget(dlg.OkButton());
    });
    Choose(0, Tc("tc_chiji1"));
    EXPECT_TRUE(Shown("tc_ms12"));
    EXPECT_EQ(Profile().Ms().Mode(1).GameValue(), 0);
    EXPECT_EQ(Key(0).FunID, kLeftClick);
}

TEST_F(ButtonPage, TooManyGameAidsAreRefusedBeforeTheDialog) {
    OpenPage();
    SwitchToMode(1);
    // Fills the key set past the limit directly in the profile, with button 0 left free as the one
    // to edit.
    for (int b = 1; b < 7; ++b) PutKey(b, Fun(kRecoilAid), 1, Set());
    PutKey(8, Fun(kRecoilAid), 1, Set());
    Choose(0, Tc("tc_chiji1"));
    EXPECT_TRUE(Shown("tc_chiji20"));
    // No answer was registered for the aid dialog, so it must not have opened; the count is
    // checked first.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- key sets ----

TEST_F(ButtonPage, RadiosShowInTheGameModeAndSwitchTheKeySet) {
    OpenPage();
    EXPECT_FALSE(Page().Radio(0).isVisible());
    SwitchToMode(1);
    EXPECT_TRUE(Page().Radio(0).isVisible());
    EXPECT_TRUE(Page().Radio(1).isVisible());
    EXPECT_FALSE(Page().Radio(2).isVisible());
    EXPECT_TRUE(Page().Radio(0).GetCheck());
    // Two radios stand 90 px apart.
    EXPECT_EQ(Page().Radio(1).x() - Page().Radio(0).geometry().right() - 1, 90);
    EXPECT_EQ(Page().Radio(0).y(), Page().Row(0).y() - 25);

    // Gives key set 1 an entry of its own on button 1, so the caption shows which set the page is
    // reading.
    PutKey(1, Fun(0x01000015), 1, 1);
    // Turned off to show that changing the key set is sent to the mouse even when edits are not
    // sent at once.
    gVar.nApplyNow = 0;
    Click(Page().Radio(1));
    EXPECT_EQ(Set(), 1);
    EXPECT_TRUE(Page().Radio(1).GetCheck());
    EXPECT_FALSE(Page().Radio(0).GetCheck());
    EXPECT_EQ(Profile().Ms().Mode(1).CurKeySet(), 1);
    EXPECT_EQ(Caption(1), Tc("tc_back"));
    EXPECT_TRUE(std::any_of(m_log->lines().begin(), m_log->lines().end(), [](const auto& l) {
        return l.find("SwitchKeyMode to 0x1") != std::string::npos;
    }));
    // Sent without ApplyNow.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});

    // Edits land in the key set shown; key set 0 keeps its entry.
    gVar.nApplyNow = 1;
    const KeyInfo set0 = Key(1, 1, 0);
    Choose(1, Tc("tc_forward"));
    EXPECT_EQ(Key(1, 1, 1).FunID, 0x01000014u);
    EXPECT_EQ(Key(1, 1, 0), set0);
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x1});

    // A game aid in the game mode's key set sends its general block too.
    PutKey(3, Fun(kRecoilAid), 1, 0);
    gVar.nApplyNow = 0;
    Click(Page().Radio(0));
    // Bit 0 for the keys and bit 1 for the general block.
    EXPECT_EQ(TakeApplied(), std::vector<unsigned>{0x3});
}

TEST_F(ButtonPage, AFirmwareThatDoesNotStoreTheKeySetStillEditsTheSetShown) {
    gVar.nMsFw = 0x11;
    OpenPage();
    SwitchToMode(1);
    Click(Page().Radio(1));
    EXPECT_EQ(Set(), 1);
    // The page keeps the set shown apart from the one stored in the profile. With this firmware
    // the stored one stays 0, yet edits must go to set 1.
    EXPECT_EQ(Profile().Ms().Mode(1).CurKeySet(), 0);
    const KeyInfo set0 = Key(2, 1, 0);
    Choose(2, Tc("tc_three"));
    EXPECT_EQ(Key(2, 1, 1).FunID, 0x01000017u);
    EXPECT_EQ(Key(2, 1, 0), set0);
    EXPECT_EQ(Caption(2), Tc("tc_three"));
}

TEST_F(ButtonPage, AStoredKeySetWithoutRadiosShowsAndEditsKeySet0) {
    OpenPage();
    // Mode 0 with key set 2 stored (an imported profile): the page shows key set 0.
    Profile().Ms().Mode(0).SetCurKeySet(2);
    PutKey(2, Fun(0x01000015), 0, 2);
    Dlg().RefreshPages();
    EXPECT_EQ(Set(), 0);
    EXPECT_EQ(Caption(2), FunctionName(Key(2, 0, 0)));
    Choose(2, Tc("tc_three"));
    EXPECT_EQ(Key(2, 0, 0).FunID, 0x01000017u);
    // The stored set 2 must not be the target of the edit: what is shown is what is changed, and
    // the entry in set 2 stays as it was.
    EXPECT_EQ(Key(2, 0, 2).FunID, 0x01000015u);
    // Key set 4 in the game mode has no radio: key set 0 shows, and so the captions change.
    SwitchToMode(1);
    PutKey(3, Fun(0x01000018), 1, 0);
    Profile().Ms().Mode(1).SetCurKeySet(4);
    Dlg().RefreshPages();
    EXPECT_EQ(Set(), 0);
    EXPECT_EQ(Caption(3), Tc("tc_scrollup"));
    EXPECT_TRUE(Page().Radio(0).GetCheck());
}

TEST_F(ButtonPage, TheCompanionKeyboardsKeySetIsShown) {
    OpenPage();
    SwitchToMode(1);
    PutKey(2, Fun(0x01000019), 1, 2);
    Profile().Ms().Mode(1).SetCurKeySet(2);
    // Here the set is shown by a direct call and not through RefreshPages, which falls back to key
    // set 0 when the stored set has no radio.
    Container().ShowKeySet(2);
    EXPECT_EQ(Set(), 2);
    EXPECT_EQ(Caption(2), Tc("tc_scrolldown"));
    EXPECT_TRUE(Page().Radio(2).GetCheck() || !Page().Radio(2).isVisible());
}

// ---- the repair of entries without a name ----

TEST_F(ButtonPage, OnlyUnknownFunctionsAreRepairedToTheDefault) {
    // The three entries tell apart an unknown code, a macro without a record and a known code
    // without a text. The last two also end up with an empty caption, so the repair has to go by
    // the code and not by the missing name.
    OpenPage();
    PutKey(2, Fun(0x080000B9), 0, 0);      // no such function
    PutKey(3, Fun(kMacro, 0x7777), 0, 0);  // its macro file is missing
    PutKey(4, Fun(0x01000017), 0, 0);      // its text will be missing
    // A catalogue without tc_three.
    const std::string english = test::BinDir() + "/Text/English/text.xml";
    std::ifstream in(english, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("<tc_three>");
    ASSERT_NE(at, std::string::npos);
    // The 11 is the length of the closing tag, so the whole element is removed.
    text.erase(at, text.find("</tc_three>") + 11 - at);
    test::TempDir dir;
    ASSERT_TRUE(LoadTextCatalogue(dir.Write("text.xml", text)));
    Dlg().RefreshPages();
    // Read while the shortened catalogue is still loaded. The full one is restored before the
    // expectations, so a failing one does not leave the shortened texts to later tests.
    const std::string three = Caption(4);
    ASSERT_TRUE(LoadTextCatalogue(english));
    EXPECT_EQ(Key(2, 0, 0), gButtonTable[0][2]);
    EXPECT_EQ(Caption(2), FunctionName(gButtonTable[0][2]));
    // The assignment is kept although nothing can be shown for it; it names the same macro again
    // once the record is back.
    EXPECT_EQ(Key(3, 0, 0).MacroID, 0x7777u);
    EXPECT_EQ(Caption(3), "");
    EXPECT_EQ(Key(4, 0, 0).FunID, 0x01000017u);
    EXPECT_EQ(three, "");
}

}  // namespace
