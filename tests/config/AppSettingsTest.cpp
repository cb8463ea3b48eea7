/*
 * Checks which settings, lists and messages result from configuration text, and the folders, macro
 * limits and mutex names derived from settings. Building a Settings object does the reading; the
 * tests then look at the global gVar and at the captured messages. Since gVar is shared,
 * expectations must come before the next Settings is built, which is why many cases sit in blocks
 * of their own.
 */
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "config/ValueReaders.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

// Reads settings from cfg.ini text, with the log kept quiet.
struct Settings {
    test::TempDir dir;
    test::MessageCapture messages;
    // The message capture is a member and so is in place before the body reads anything, and it
    // stays for the test to query. The debugger capture lasts only for the body. ReadSettings
    // comes first, then ReadLists with the second text, which holds the selected indexes.
    explicit Settings(const std::string& cfg, const std::string& lang = "") {
        test::DebuggerCapture quiet;
        const IniFile ini = IniFile::FromText(cfg);
        ReadSettings(ini, dir.path());
        ReadLists(ini, IniFile::FromText(lang));
        gDebugLevel = 0;
    }
};

// Supplies the two entries whose absence is reported, so a test sees only the messages of the
// lines it adds. The text ends inside [OPT], so added lines land in that section.
const std::string kValid = "[OPT]\nappdir=Vorlyn\nMacProtocol=1\n";

TEST(AppSettings, MissingFileGivesEveryDefault) {
    // Empty text stands for the missing file.
    Settings s("");
    EXPECT_EQ(s.messages.texts(),
              (std::vector<std::string>{"APPDATA=NULL", "Macro Protocol is unknown"}));
    EXPECT_EQ(gVar.nMsFw, 0);
    EXPECT_EQ(gVar.nKbFw, 0);
    EXPECT_EQ(gVar.nTrayIcon, 2);
    EXPECT_EQ(gVar.nProfileNum, 3);
    EXPECT_EQ(gVar.nFontSize, 14);
    EXPECT_EQ(gVar.nViewKeyNum, 21);
    EXPECT_EQ(gVar.nPopWndTrans, 255);
    EXPECT_EQ(gVar.clrPopWndBkg, MakeColour(6, 6, 7));
    EXPECT_EQ(gVar.ptNavi, (Point{553, 22}));
    EXPECT_EQ(gVar.rcSubDlg, (Rect{2, 95, 1065, 760}));
    EXPECT_EQ(gVar.rcMacroList, (Rect{311, 80, 549, 557}));
    EXPECT_EQ(gVar.rcKeyList, (Rect{550, 80, 790, 557}));
    EXPECT_EQ(gVar.nMacro_Opt_X, 810);
    EXPECT_EQ(gVar.clrBtnTxtDn, MakeColour(67, 156, 200));
    EXPECT_EQ(gVar.nHideDrvOpt, 1);
    EXPECT_EQ(gVar.nSkinsCount, 0);
    EXPECT_EQ(gVar.nLangCount, 0);
    EXPECT_FALSE(gVar.bCombo);
}

TEST(AppSettings, ValueReadersAndTheirMessages) {
    struct Case {
        const char* line;
        const char* message;  // nullptr: none
    };
    // Too few numbers or a non-number give a message. Surplus numbers, an empty value and a colour
    // channel above 255 are accepted silently.
    const Case cases[] = {
        {"ptNavi=553", "Wrong POINT num"}, {"ptNavi=1,x", "Wrong POINT num"},
        {"ptNavi=10,20,30", nullptr},      {"rcSubDlg=1,2,3", "Wrong rect num"},
        {"rcSubDlg=1,2,3,4,5", nullptr},   {"rcSubDlg=", nullptr},
        {"Txt_clr=300,0,0", nullptr},
    };
    for (const Case& c : cases) {
        Settings s(kValid + c.line + "\n");
        if (c.message)
            EXPECT_EQ(s.messages.texts(), std::vector<std::string>{c.message}) << c.line;
        else
            EXPECT_TRUE(s.messages.messages().empty()) << c.line;
    }
    {
        Settings s(kValid + "ptNavi=553\nrcSubDlg=1,2,3\n");
        // A rejected value leaves the default in place, and its numbers are not taken over in
        // part: x stays 553 with y 22.
        EXPECT_EQ(gVar.ptNavi, (Point{553, 22}));
        EXPECT_EQ(gVar.rcSubDlg, (Rect{2, 95, 1065, 760}));
    }
    {
        Settings s(kValid +
                   "ptNavi=10,20,30\nrcSubDlg=1,2,3,4,5\nTxt_clr=300,0,0\n"
                   "Btn_txt_clr_nr=255,0,0\nMenu_txt_clr_nr=1,2\nViewKeyNum=-4\n");
        EXPECT_EQ(gVar.ptNavi, (Point{10, 20}));
        EXPECT_EQ(gVar.rcSubDlg, (Rect{1, 2, 3, 4}));
        // Only the low byte of a channel is kept: 300 - 256 = 44.
        EXPECT_EQ(gVar.clrTxt, MakeColour(44, 0, 0));
        EXPECT_EQ(gVar.clrBtnTxtNr, 0x0000FFu);
        // A colour with two numbers gets 0 for the third, unlike a point or rectangle, which would
        // be rejected.
        EXPECT_EQ(gVar.clrMenuTxtNr, MakeColour(1, 2, 0));
        // The negative count gives the default of 21.
        EXPECT_EQ(gVar.nViewKeyNum, 21);
    }
}

TEST(AppSettings, SplitNumbersStopsAtTheFirstNonNumber) {
    EXPECT_EQ(SplitNumbers("1, 2 ,3", 10, 8), (std::vector<int32_t>{1, 2, 3}));
    // 2x is not read as 2, and the 3 behind it is never reached. An empty field ends the list in
    // the same way.
    EXPECT_EQ(SplitNumbers("1,2x,3", 10, 8), (std::vector<int32_t>{1}));
    EXPECT_EQ(SplitNumbers("A0,ff,10", 16, 8), (std::vector<int32_t>{0xA0, 0xFF, 0x10}));
    // The last argument limits how many numbers are returned.
    EXPECT_EQ(SplitNumbers("1,2,3,4", 10, 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(SplitNumbers("", 10, 2), (std::vector<int32_t>{}));
    EXPECT_EQ(SplitNumbers("1,,2", 10, 8), (std::vector<int32_t>{1}));
}

TEST(AppSettings, DerivedValues) {
    {
        Settings s(kValid + "MsFw=1\nPadFw=1\nListTrans=131073\n");
        // Both switches are needed; the next block sets one of them and expects false.
        EXPECT_TRUE(gVar.bCombo);
        // 131073 is 2 * 65536 + 1, so 1 is what the low 16 bits hold.
        EXPECT_EQ(gVar.nListTrans, 1);
    }
    {
        Settings s(kValid + "MsFw=1\n");
        EXPECT_FALSE(gVar.bCombo);
    }
    {
        Settings s("[OPT]\nappdir=X\nMacProtocol=2\nrcMacroList=10,20,30,40\n");
        EXPECT_TRUE(s.messages.messages().empty());
        // The key list takes its top and bottom, 20 and 40, from the macro list, while left and
        // right keep their defaults.
        EXPECT_EQ(gVar.rcKeyList, (Rect{550, 20, 790, 40}));
    }
}

TEST(AppSettings, SkinAndLanguageLists) {
    // HideDrvOpt=0 is needed because the default of 1 has bit 0 set, which suppresses the lists.
    const std::string lists = kValid +
                              "HideDrvOpt=0\nSkins1=Dark,skins\nSkins2=Light,skins_light\n"
                              "Lang1=English,en\nLang2=Deutsch,de\n";
    {
        // Indexes count from 0 while the keys count from 1, so index 1 selects Skins2 and Lang2.
        Settings s(lists, "[OPT]\nSkinsIndex=1\nLangIndex=1\nPlaySound=1\n");
        EXPECT_TRUE(s.messages.messages().empty());
        EXPECT_EQ(gVar.nSkinsCount, 2);
        EXPECT_EQ(gVar.aSkins[1].folder, "skins_light");
        EXPECT_EQ(gVar.nLangCount, 2);
        EXPECT_EQ(gVar.aLang[1].name, "Deutsch");
        EXPECT_EQ(gVar.nPlaySound, 1);
    }
    {
        Settings s(lists, "[OPT]\nLangIndex=3\n");
        EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"LangIndex is invalidate"});
        // The bad index is reported but not corrected, so code using it has to cope with a value
        // out of range.
        EXPECT_EQ(gVar.nLangIndex, 3);
    }
    {
        Settings s(lists, "[OPT]\nSkinsIndex=-1\n");
        EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"SkinsIndex is invalidate"});
    }
    {
        Settings s(kValid + "HideDrvOpt=0\nSkins1=Dark,skins\nSkins2=NoComma\nLang1=English,en\n");
        EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"Skins2 is invalidate"});
        // One malformed entry discards the skins already read, and the valid Lang1 is not counted
        // either.
        EXPECT_EQ(gVar.nSkinsCount, 0);
        EXPECT_EQ(gVar.nLangCount, 0);
    }
    {
        // An empty folder part is an error, whereas the empty name in the last block is accepted.
        Settings s(kValid + "HideDrvOpt=0\nLang1=English,\n");
        EXPECT_EQ(s.messages.texts(), std::vector<std::string>{"Lang1 is invalidate"});
    }
    {
        // Bit 0 set: no list is read at all.
        Settings s(kValid + "HideDrvOpt=3\nSkins1=Dark,skins\n");
        EXPECT_EQ(gVar.nSkinsCount, 0);
    }
    {
        Settings s(kValid + "HideDrvOpt=0\nSkins1=,folder_with_a_very_long_name_beyond_thirty\n");
        EXPECT_EQ(gVar.nSkinsCount, 1);
        EXPECT_EQ(gVar.aSkins[0].name, "");
        // The folder name has 42 characters and is cut to 29.
        EXPECT_EQ(gVar.aSkins[0].folder.size(), 29u);
    }
}

TEST(AppSettings, FoldersFollowTheSelection) {
    test::TempDir data;
    // The case on disk differs from the configured skins_light on purpose: the expected path below
    // carries the spelling found on disk.
    data.Write("Skins_Light/button_nr.png", "x");
    data.Write("Text/de/TEXT.XML", "x");
    gExeDir = data.path();
    Settings s(kValid +
                   "HideDrvOpt=0\nSkins1=Dark,skins\nSkins2=Light,skins_light\n"
                   "Lang1=English,en\nLang2=Deutsch,de\n",
               "[OPT]\nSkinsIndex=1\nLangIndex=1\n");
    EXPECT_EQ(GetSkinDir(), data.path() + "Skins_Light/");
    EXPECT_EQ(TextCataloguePath(), data.path() + "Text/de/TEXT.XML");
    gVar.nSkinsIndex = 7;  // out of range: the first entry stands in
    EXPECT_EQ(GetSkinDir(), data.path() + "skins/");
    // Without any list entries the skin folder is still skins, and the catalogue is text.xml
    // directly in the program folder.
    gVar.nSkinsCount = 0;
    gVar.nLangCount = 0;
    EXPECT_EQ(GetSkinDir(), data.path() + "skins/");
    EXPECT_EQ(TextCataloguePath(), data.path() + "text.xml");
}

TEST(AppSettings, MacroLimitsFollowTheDeviceSwitches) {
    struct Case {
        int ms, kb;
        uint32_t maxDelay, maxRepeat, capacity, assigned, events;
    };
    // The row with both switches on is a set of its own and cannot be derived from the single
    // ones: 64 assigned macros exceed both 20 and 32, while 32 events are fewer than both 168 and
    // 60.
    const Case cases[] = {
        {1, 0, 4095, 255, 506, 20, 168},
        {1, 1, 25627, 255, 128, 64, 32},
        {0, 1, 65280, 65535, 128, 32, 60},
        {0, 0, 0, 65535, 128, 0, 0},
    };
    for (const Case& c : cases) {
        SetMacroLimits(c.ms, c.kb);
        EXPECT_EQ(nMacroMinDelay, 1u);
        EXPECT_EQ(nMacroMaxDelay, c.maxDelay);
        EXPECT_EQ(nMacroMaxRepeat, c.maxRepeat);
        EXPECT_EQ(nMacroCapacity, c.capacity);
        EXPECT_EQ(nMaxAssignedMacros, c.assigned);
        EXPECT_EQ(nMacroMaxEvents, c.events);
    }
}

TEST(AppSettings, MutexNames) {
    EXPECT_EQ(MutexName(1, 0, 0x1234, 0x99), "MUTEX_QX_MS_1234");
    // Any nonzero switch counts as on, here 20. The second number is used this time, padded to
    // four hexadecimal digits.
    EXPECT_EQ(MutexName(0, 20, 0x1234, 0xAB), "MUTEX_QX_KB_00AB");
    // Both on and both off give the same name, without a number.
    EXPECT_EQ(MutexName(1, 1, 0x1234, 0x1234), "MUTEX_QX_COMBODACE");
    EXPECT_EQ(MutexName(0, 0, 0x1234, 0x1234), "MUTEX_QX_COMBODACE");
}

}  // namespace
