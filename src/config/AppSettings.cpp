/*
 * Fills the shared gVar from section OPT of the configuration, giving a default to what is
 * missing, and hands the device-specific part to the mouse, keyboard and pad readers. ReadSettings
 * resets gVar first, so ReadLists, which adds the skin and language lists to it, has to run
 * afterwards. Wrong values are mostly reported and reading goes on, so callers get no failure
 * result. The macro limits and the instance name depend only on the arguments passed in, not on
 * gVar.
 */
#include "config/AppSettings.h"

#include "config/KeyboardDesc.h"
#include "config/MouseDesc.h"
#include "config/ValueReaders.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

// These six stay zero until SetMacroLimits runs; being outside gVar, they are not cleared by
// ReadSettings.
uint32_t nMacroMinDelay = 0;
uint32_t nMacroMaxDelay = 0;
uint32_t nMacroMaxRepeat = 0;
uint32_t nMacroCapacity = 0;
uint32_t nMaxAssignedMacros = 0;
uint32_t nMacroMaxEvents = 0;

namespace {

constexpr const char* kOpt = "OPT";
constexpr size_t kListEntryChars = 30;
constexpr size_t kListLineChars = 260;

// The default replaces the whole rectangle when ReadRect yields none; single sides are not filled
// in.
Rect RectOr(const IniFile& cfg, const char* key, Rect def) {
    return ReadRect(cfg, kOpt, key).value_or(def);
}

void ReadColours(const IniFile& cfg) {
    gVar.clrTxt = ReadColour(cfg, kOpt, "Txt_clr", MakeColour(200, 200, 200));
    gVar.clrBtnTxtNr = ReadColour(cfg, kOpt, "Btn_txt_clr_nr", MakeColour(200, 200, 200));
    gVar.clrBtnTxtOv = ReadColour(cfg, kOpt, "Btn_txt_clr_ov", MakeColour(255, 255, 255));
    gVar.clrBtnTxtDn = ReadColour(cfg, kOpt, "Btn_txt_clr_dn", MakeColour(67, 156, 200));
    gVar.clrMenuTxtNr = ReadColour(cfg, kOpt, "Menu_txt_clr_nr", MakeColour(200, 200, 200));
    gVar.clrMenuTxtOv = ReadColour(cfg, kOpt, "Menu_txt_clr_ov", MakeColour(255, 255, 255));
    gVar.clrMenuTxtDn = ReadColour(cfg, kOpt, "Menu_txt_clr_dn", MakeColour(67, 156, 200));
    gVar.clrLstBoxTxtNr = ReadColour(cfg, kOpt, "LstBox_txt_clr_nr", MakeColour(200, 200, 200));
    gVar.clrLstBoxTxtDn = ReadColour(cfg, kOpt, "LstBox_txt_clr_dn", MakeColour(0, 0, 0));
    gVar.clrLstBoxBkg = ReadColour(cfg, kOpt, "LstBox_bkg_clr", MakeColour(0, 0, 0));
    gVar.clrLstBoxItem = ReadColour(cfg, kOpt, "LstBox_item_clr", MakeColour(0, 0, 0));
    gVar.clrMask = ReadColour(cfg, kOpt, "clrMask", MakeColour(0, 0, 0));
}

void ReadLayout(const IniFile& cfg) {
    gVar.ptKeyMsDlg = ReadPoint(cfg, kOpt, "ptKeyMsDlg", {40, 120});
    gVar.ptMsMarkDlg = ReadPoint(cfg, kOpt, "ptMsMarkDlg", {290, 54});
    gVar.ptMinBtn = ReadPoint(cfg, kOpt, "ptMinBtn", {991, 8});
    gVar.ptResetBtn = ReadPoint(cfg, kOpt, "ptResetBtn", {800, 769});
    gVar.ptNavi = ReadPoint(cfg, kOpt, "ptNavi", {553, 22});
    gVar.ptVersion = ReadPoint(cfg, kOpt, "ptVersion", {26, 770});
    gVar.nNaviSpc = cfg.GetInt(kOpt, "NaviSpc", 25);
    gVar.rcSubDlg = RectOr(cfg, "rcSubDlg", {2, 95, 1065, 760});
    gVar.rcHomePageBtn = RectOr(cfg, "rcHomePageBtn", {});
    gVar.rcWebFacebook = RectOr(cfg, "rcWebFacebook", {});
    gVar.rcWebTwitter = RectOr(cfg, "rcWebTwitter", {});
    gVar.rcDevStatusBtn = RectOr(cfg, "rcDevStatusBtn", {});
}

// MacroKey: 32 hexadecimal digits, the four 32-bit words of the key in order.
void ReadMacroKey(const IniFile& cfg) {
    // The limit of 100 is well above 32, so a key with a few digits too many reaches the length
    // check and is refused, not cut down to a valid length.
    const std::string text(TrimBlanks(cfg.GetString(kOpt, "MacroKey", "", 100)));
    // A missing key is no error: gVar keeps the key it got from the reset.
    if (text.empty()) return;
    std::array<uint32_t, 4> key{};
    bool ok = text.size() == 32;
    for (size_t i = 0; ok && i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        ok = digit >= 0;
        // Eight digits go to each word, the first ending up highest: "0123ABCD" gives 0x0123ABCD.
        // A wrong digit also alters the local key, but then ok is false and the key is dropped.
        // The length check keeps the index within the four words.
        key[i / 8] = (key[i / 8] << 4) | uint32_t(digit & 0xF);
    }
    if (ok)
        gVar.aMacroKey = key;
    else
        ReportError("Wrong MacroKey value: 32 hexadecimal digits are expected");
}

void ReadMacroOptions(const IniFile& cfg) {
    ReadMacroKey(cfg);
    gVar.nMacroDir = cfg.GetInt(kOpt, "MacroDir", 0);
    gVar.nMacroHasMsKey = cfg.GetInt(kOpt, "MacroHasMsKey", 0);
    // Only the low 16 bits are kept, so 65541 becomes 5 and -1 becomes 65535.
    gVar.nListTrans = cfg.GetInt(kOpt, "ListTrans", 0) & 0xFFFF;
    gVar.nMacOperBtn = cfg.GetInt(kOpt, "MacOperBtn", 0);
    gVar.rcMacroList = RectOr(cfg, "rcMacroList", {311, 80, 549, 557});
    // The default follows the macro list read just before, so moving that list's top or bottom
    // moves this one too. In the same way the next default is 20 right of the key list: 790 gives
    // 810.
    gVar.rcKeyList =
        RectOr(cfg, "rcKeyList", {550, gVar.rcMacroList.top, 790, gVar.rcMacroList.bottom});
    gVar.nMacro_Opt_X = cfg.GetInt(kOpt, "Macro_Opt_X", gVar.rcKeyList.right + 20);
    gVar.nShowMovingItem = cfg.GetInt(kOpt, "ShowMovingItem", 1);
    gVar.nAutoSaveMacro = cfg.GetInt(kOpt, "AutoSaveMacro", 1);
    gVar.nMacProtocol = cfg.GetInt(kOpt, "MacProtocol", 0);
    // A missing entry reads as 0 and is reported as well; the value is kept either way.
    if (gVar.nMacProtocol != 1 && gVar.nMacProtocol != 2) ReportError("Macro Protocol is unknown");
}

// Reads "Skins%d" or "Lang%d" into the list; false when an entry was malformed.
bool ReadList(const IniFile& cfg, const char* prefix, std::array<ListEntry, kMaxListEntries>& list,
              int32_t& count) {
    // Entries are numbered from 1 and reading ends at the first empty one, so with Skins1 and
    // Skins3 but no Skins2 the count is 1.
    count = 0;
    for (int k = 1; k <= kMaxListEntries; ++k) {
        const std::string key = Format("%s%d", prefix, k);
        const std::string line = cfg.GetString(kOpt, key, "", kListLineChars);
        if (line.empty()) break;
        const size_t comma = line.find(',');
        // Text must follow the comma: "Dark" and "Dark," are refused, while ",dark" passes with an
        // empty first part. Only the first comma splits, so "a,b,c" gives "a" and "b,c".
        if (comma == std::string::npos || comma + 1 >= line.size()) {
            ReportError(Format("%s%d is invalidate", prefix, k));
            // One malformed entry empties the list as a whole; entries already written stay in the
            // array, hidden by the zero count.
            count = 0;
            return false;
        }
        list[size_t(k - 1)] = {CutToBuffer(line.substr(0, comma), kListEntryChars),
                               CutToBuffer(line.substr(comma + 1), kListEntryChars)};
        count = k;
    }
    return true;
}

void ReadListIndex(const IniFile& langIni, const char* key, int32_t count, int32_t& index) {
    index = langIni.GetInt(kOpt, key, 0);
    // The index is only reported, not corrected, so a user of it must still compare it with the
    // count. An empty list is not checked, as no index could fit it.
    if (count > 0 && (index < 0 || index >= count)) ReportError(Format("%s is invalidate", key));
}

}  // namespace

void ReadSettings(const IniFile& cfg, const std::string& desktopDir) {
    // Must come first: it wipes everything read earlier, the skin and language lists included.
    gVar = GlobalVar{};
    gDebugLevel = cfg.GetInt(kOpt, "Debug", 0);
    gVar.szTitle = cfg.GetString(kOpt, "Title", "", 100);
    gVar.szVer = cfg.GetString(kOpt, "Ver", "", 10);
    // The debug level, title and version are already set at this point, and the report about a
    // missing appdir comes only after it.
    InstallLog(desktopDir);
    gVar.nSuwnd = cfg.GetInt(kOpt, "Suwnd", 0);
    gVar.nBtnTips = cfg.GetInt(kOpt, "BtnTips", 0);
    gVar.nApplyNow = cfg.GetInt(kOpt, "ApplyNow", 0);
    gVar.szFontName = cfg.GetString(kOpt, "FontName", "", 30);
    gVar.szAppDir = cfg.GetString(kOpt, "appdir", "", 30);
    if (gVar.szAppDir.empty()) ReportError("APPDATA=NULL");
    gVar.nTrayIcon = cfg.GetInt(kOpt, "TrayIcon", 2);
    gVar.nGoWithNoDev = cfg.GetInt(kOpt, "GoWithNoDev", 0);
    gVar.nFrameDebug = cfg.GetInt(kOpt, "FrameDebug", 0);
    gVar.nExitOnPlugOut = cfg.GetInt(kOpt, "ExitOnPlugOut", 0);
    gVar.nComboRec = cfg.GetInt(kOpt, "ComboRec", 1);
    gVar.nProfileNum = cfg.GetInt(kOpt, "ProfileNum", 3);
    gVar.nFontSize = cfg.GetInt(kOpt, "FontSize", 14);
    gVar.nViewKeyNum = cfg.GetInt(kOpt, "ViewKeyNum", 0);
    // Zero, negative and missing values all become 21, the number of buttons in a mode.
    if (gVar.nViewKeyNum <= 0) gVar.nViewKeyNum = 21;
    gVar.nKbType = cfg.GetInt(kOpt, "KbType", 0);
    gVar.nMsFw = cfg.GetInt(kOpt, "MsFw", 0);
    gVar.nKbFw = cfg.GetInt(kOpt, "KbFw", 0);
    gVar.nPadFw = cfg.GetInt(kOpt, "PadFw", 0);
    // Counts the device types that are switched on; two or more make a combination, whatever the
    // values: 3, 0 and 1 count as 2.
    gVar.bCombo = (gVar.nMsFw != 0) + (gVar.nKbFw != 0) + (gVar.nPadFw != 0) >= 2;
    gVar.nPopWndTrans = cfg.GetInt(kOpt, "PopWndTrans", 255);
    gVar.clrPopWndBkg = ReadColour(cfg, kOpt, "ClrPopWndBkg", MakeColour(6, 6, 7));
    gVar.nMenuAlign = cfg.GetInt(kOpt, "MenuAlign", 0);
    gVar.nRGBBarDrop = cfg.GetInt(kOpt, "RGBBarDrop", 1);
    ReadLayout(cfg);
    ReadColours(cfg);
    ReadMacroOptions(cfg);

    if (gVar.nMsFw != 0) ReadMouseDescription(cfg);
    if (gVar.nKbFw != 0) ReadKeyboardDescription(cfg);
    if (gVar.nPadFw != 0) ReadPadDescription(cfg);
}

void ReadLists(const IniFile& cfg, const IniFile& langIni) {
    gVar.nPlaySound = langIni.GetInt(kOpt, "PlaySound", 0);
    gVar.nHideDrvOpt = cfg.GetInt(kOpt, "HideDrvOpt", 1);
    // Only the lowest bit matters: 0 and 2 go on to the lists, while 1, the default, leaves them
    // and their indexes as they were. A malformed skin list likewise ends the reading before the
    // languages.
    if (gVar.nHideDrvOpt & 1) return;
    if (!ReadList(cfg, "Skins", gVar.aSkins, gVar.nSkinsCount)) return;
    ReadListIndex(langIni, "SkinsIndex", gVar.nSkinsCount, gVar.nSkinsIndex);
    if (!ReadList(cfg, "Lang", gVar.aLang, gVar.nLangCount)) return;
    ReadListIndex(langIni, "LangIndex", gVar.nLangCount, gVar.nLangIndex);
}

void SetMacroLimits(int msFw, int kbFw) {
    struct Limits {
        uint32_t maxDelay, maxRepeat, capacity, maxAssigned, maxEvents;
    };
    // These values remain when both switches are zero. Any other value counts as a device being
    // there, and its size plays no part. The last branch is reached only without a mouse, since
    // the two before it cover each case with one.
    Limits l{0, 65535, 128, 0, 0};
    if (msFw && !kbFw)
        l = {4095, 255, 506, 20, 168};
    else if (msFw && kbFw)
        l = {25627, 255, 128, 64, 32};
    else if (kbFw)
        l = {65280, 65535, 128, 32, 60};
    nMacroMinDelay = 1;
    nMacroMaxDelay = l.maxDelay;
    nMacroMaxRepeat = l.maxRepeat;
    nMacroCapacity = l.capacity;
    nMaxAssignedMacros = l.maxAssigned;
    nMacroMaxEvents = l.maxEvents;
}

// The product id tells instances apart only for a single device type: mouse id 0x1A gives
// "MUTEX_QX_MS_001A". With both types, or neither, the ids are ignored and one common name is
// used.
std::string MutexName(int msFw, int kbFw, uint16_t msPid, uint16_t kbPid) {
    std::string name;
    if (msFw && !kbFw)
        name = Format("MUTEX_QX_MS_%04X", msPid);
    else if (!msFw && kbFw)
        name = Format("MUTEX_QX_KB_%04X", kbPid);
    else
        name = "MUTEX_QX_COMBODACE";
    // The longest name built above has 18 characters, so this bound leaves them unchanged.
    return name.substr(0, 49);
}

std::string LangIniPath() {
    // The name is simply appended, so gUserDir must already be set and end with a separator.
    return gUserDir + "lang.ini";
}
