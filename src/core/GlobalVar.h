#pragma once
// gVar: the one global configuration record. It is cleared at the start of the settings read
// and filled at start-up from cfg.ini and lang.ini; afterwards only the driver-options page,
// the DPI page (nPop) and device discovery (the current sensor) change it.

#include <array>
#include <cstdint>
#include <string>

#include "config/KeyboardDesc.h"
#include "config/MouseDesc.h"
#include "config/SensorCfg.h"
#include "core/Geometry.h"

// A skin or language: display name and folder name, 30 characters each.
struct ListEntry {
    std::string name;
    std::string folder;
};

constexpr int kMaxListEntries = 10;

// The program's 128-bit key of the macro files (MacroKey of section OPT overrides it).
constexpr std::array<uint32_t, 4> kDefaultMacroKey = {0x5A17C3E9, 0x3B8D6F21, 0xC04E9A57,
                                                      0x96F2D18B};

struct GlobalVar {
    // Text and list colours of the skin.
    Colour clrTxt = 0;
    Colour clrBtnTxtNr = 0;
    Colour clrBtnTxtOv = 0;
    Colour clrBtnTxtDn = 0;
    Colour clrMenuTxtNr = 0;
    Colour clrMenuTxtOv = 0;
    Colour clrMenuTxtDn = 0;
    Colour clrLstBoxBkg = 0;
    Colour clrLstBoxItem = 0;
    Colour clrLstBoxTxtNr = 0;
    Colour clrLstBoxTxtUnused = 0;  // no key sets it
    Colour clrLstBoxTxtDn = 0;

    // Device descriptions (the mouse's USB identity lives in ms.nVID / ms.nPID).
    MouseDesc ms;
    SensorTable sensor;
    KeyboardDesc kb;
    PadDesc pad;

    // General settings of section OPT.
    std::string szTitle;       // Title, 100 characters
    std::string pszTitle;      // the title in use: szTitle, or the catalogue's tc_title
    std::string szVer;         // Ver, 10 characters
    std::string szVerCaption;  // version caption, 50 characters
    int32_t nSuwnd = 0;
    int32_t nBtnTips = 0;
    int32_t nApplyNow = 0;
    std::string szFontName;  // 30 characters
    std::string szAppDir;    // 30 characters
    int32_t nTrayIcon = 0;
    int32_t nGoWithNoDev = 0;
    int32_t nFrameDebug = 0;
    int32_t nExitOnPlugOut = 0;
    int32_t nComboRec = 0;
    int32_t nProfileNum = 0;
    int32_t nFontSize = 0;
    int32_t nViewKeyNum = 0;
    int32_t nKbType = 0;
    int32_t nMsFw = 0;
    int32_t nKbFw = 0;
    int32_t nPadFw = 0;
    bool bCombo = false;
    int32_t nPopWndTrans = 0;
    Colour clrPopWndBkg = 0;
    int32_t nMenuAlign = 0;
    int32_t nRGBBarDrop = 0;
    Point ptKeyMsDlg;
    Point ptMsMarkDlg;
    Point ptMinBtn;
    Point ptResetBtn;
    Point ptNavi;
    Point ptVersion;
    int32_t nNaviSpc = 0;
    Rect rcSubDlg;
    Rect rcHomePageBtn;
    Rect rcWebFacebook;
    Rect rcWebTwitter;
    Rect rcDevStatusBtn;
    Colour clrMask = 0;
    int32_t nMacroDir = 0;
    int32_t nMacroHasMsKey = 0;
    int32_t nListTrans = 0;
    int32_t nMacOperBtn = 0;
    Rect rcMacroList;
    Rect rcKeyList;
    int32_t nMacro_Opt_X = 0;
    int32_t nShowMovingItem = 0;
    int32_t nAutoSaveMacro = 0;
    int32_t nMacProtocol = 0;
    int32_t nDebounce = 0;  // the mouse's debounce value (not in the profile)
    std::array<uint32_t, 4> aMacroKey = kDefaultMacroKey;  // MacroKey, 32 hexadecimal digits

    // Read after the catalogue texts, and lang.ini.
    int32_t nHideDrvOpt = 0;
    int32_t nPlaySound = 0;

    // Language and skin lists with their selections.
    std::array<ListEntry, kMaxListEntries> aLang{};
    int32_t nLangIndex = 0;
    int32_t nLangCount = 0;
    std::array<ListEntry, kMaxListEntries> aSkins{};
    int32_t nSkinsIndex = 0;
    int32_t nSkinsCount = 0;
    // The skin folder of this run, fixed at start-up (FixSkinDirForRun): a skin chosen later
    // only changes nSkinsIndex, which lang.ini keeps for the next start. Empty: not fixed, the
    // folder follows nSkinsIndex.
    std::string szSkinDirOfRun;
};

extern GlobalVar gVar;
