#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "JsonWriter.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"

namespace {

void PrintGeneral(JsonWriter& w) {
    const GlobalVar& g = gVar;
    w.Colour("clrTxt", g.clrTxt);
    w.Colour("clrBtnTxtNr", g.clrBtnTxtNr);
    w.Colour("clrBtnTxtOv", g.clrBtnTxtOv);
    w.Colour("clrBtnTxtDn", g.clrBtnTxtDn);
    w.Colour("clrMenuTxtNr", g.clrMenuTxtNr);
    w.Colour("clrMenuTxtOv", g.clrMenuTxtOv);
    w.Colour("clrMenuTxtDn", g.clrMenuTxtDn);
    w.Colour("clrLstBoxBkg", g.clrLstBoxBkg);
    w.Colour("clrLstBoxItem", g.clrLstBoxItem);
    w.Colour("clrLstBoxTxtNr", g.clrLstBoxTxtNr);
    w.Colour("clrLstBoxTxtDn", g.clrLstBoxTxtDn);
    w.Value("nDebug", gDebugLevel);
    w.Value("szTitle", g.szTitle);
    w.Value("pszTitle", g.pszTitle);
    w.Value("szVer", g.szVer);
    w.Value("szVerCaption", g.szVerCaption);
    w.Value("nSuwnd", g.nSuwnd);
    w.Value("nBtnTips", g.nBtnTips);
    w.Value("nApplyNow", g.nApplyNow);
    w.Value("szFontName", g.szFontName);
    w.Value("szAppDir", g.szAppDir);
    w.Value("nTrayIcon", g.nTrayIcon);
    w.Value("nGoWithNoDev", g.nGoWithNoDev);
    w.Value("nFrameDebug", g.nFrameDebug);
    w.Value("nExitOnPlugOut", g.nExitOnPlugOut);
    w.Value("nComboRec", g.nComboRec);
    w.Value("nProfileNum", g.nProfileNum);
    w.Value("nFontSize", g.nFontSize);
    w.Value("nViewKeyNum", g.nViewKeyNum);
    w.Value("nKbType", g.nKbType);
    w.Value("nMsFw", g.nMsFw);
    w.Value("nKbFw", g.nKbFw);
    w.Value("nPadFw", g.nPadFw);
    w.Value("bCombo", g.bCombo);
    w.Value("nPopWndTrans", g.nPopWndTrans);
    w.Colour("clrPopWndBkg", g.clrPopWndBkg);
    w.Value("nMenuAlign", g.nMenuAlign);
    w.Value("nRGBBarDrop", g.nRGBBarDrop);
    w.Value("ptKeyMsDlg", g.ptKeyMsDlg);
    w.Value("ptMsMarkDlg", g.ptMsMarkDlg);
    w.Value("ptMinBtn", g.ptMinBtn);
    w.Value("ptResetBtn", g.ptResetBtn);
    w.Value("ptNavi", g.ptNavi);
    w.Value("ptVersion", g.ptVersion);
    w.Value("nNaviSpc", g.nNaviSpc);
    w.Value("rcSubDlg", g.rcSubDlg);
    w.Value("rcHomePageBtn", g.rcHomePageBtn);
    w.Value("rcWebFacebook", g.rcWebFacebook);
    w.Value("rcWebTwitter", g.rcWebTwitter);
    w.Value("rcDevStatusBtn", g.rcDevStatusBtn);
    w.Colour("clrMask", g.clrMask);
    w.Value("nMacroDir", g.nMacroDir);
    w.Value("nMacroHasMsKey", g.nMacroHasMsKey);
    w.Value("nListTrans", g.nListTrans);
    w.Value("nMacOperBtn", g.nMacOperBtn);
    w.Value("rcMacroList", g.rcMacroList);
    w.Value("rcKeyList", g.rcKeyList);
    w.Value("nMacro_Opt_X", g.nMacro_Opt_X);
    w.Value("nShowMovingItem", g.nShowMovingItem);
    w.Value("nAutoSaveMacro", g.nAutoSaveMacro);
    w.Value("nMacProtocol", g.nMacProtocol);
    w.Value("nHideDrvOpt", g.nHideDrvOpt);
    w.Value("nPlaySound", g.nPlaySound);
}

void PrintList(JsonWriter& w, const char* key, const std::array<ListEntry, kMaxListEntries>& list,
               int count) {
    w.BeginArray(key);
    for (int i = 0; i < count; ++i) {
        w.BeginObject();
        w.Value("name", list[size_t(i)].name);
        w.Value("folder", list[size_t(i)].folder);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

int CmdConfig(const CommandLine& cl) {
    struct Reported {
        std::string caption, text;
    };
    std::vector<Reported> messages;
    SetMessageReporter([&](std::string_view caption, std::string_view text) {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                     text.data());
        messages.push_back({std::string(caption), std::string(text)});
    });
    // The log of a configuration check goes nowhere: only the messages matter here.
    SetDebuggerSink([](std::string_view) {});
    const bool started = StartCore(cl);
    SetMessageReporter({});
    if (!started) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return 2;
    }

    JsonWriter w;
    w.BeginObject();
    w.Value("exeDir", gExeDir);
    w.Value("userDir", gUserDir);
    w.Value("logPath", gLogPath);
    w.Value("skinDir", GetSkinDir());
    w.Value("textCatalogue", TextCataloguePath());
    w.BeginArray("messages");
    for (const auto& m : messages) {
        w.BeginObject();
        w.Value("caption", m.caption);
        w.Value("text", m.text);
        w.EndObject();
    }
    w.EndArray();
    w.BeginObject("gVar");
    PrintGeneral(w);
    PrintList(w, "aLang", gVar.aLang, gVar.nLangCount);
    w.Value("nLangIndex", gVar.nLangIndex);
    w.Value("nLangCount", gVar.nLangCount);
    PrintList(w, "aSkins", gVar.aSkins, gVar.nSkinsCount);
    w.Value("nSkinsIndex", gVar.nSkinsIndex);
    w.Value("nSkinsCount", gVar.nSkinsCount);
    PrintDeviceDescriptions(w);
    w.EndObject();
    w.EndObject();
    std::fputs(w.str().c_str(), stdout);
    // A configuration that needs a message is not ready to ship.
    return messages.empty() ? 0 : 1;
}
