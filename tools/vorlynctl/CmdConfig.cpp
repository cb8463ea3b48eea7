// vorlynctl config [--json]: every configuration message on standard error, then the effective
// settings: "path: value" lines, or JSON with --json. Exit code 0 when the configuration needed
// no message, 1 when it did, 2 when no program folder was found.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "ConfigJson.h"
#include "Table.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "text/Catalogue.h"

namespace {

// Fills the object it is handed, one key per setting. It reads the globals directly, so StartCore
// must have run before, or the values would not be those of cfg.ini. Colours, points and
// rectangles go through helpers that turn them into JSON values.
void PrintGeneral(Json& w) {
    const GlobalVar& g = gVar;
    w["clrTxt"] = ColourText(g.clrTxt);
    w["clrBtnTxtNr"] = ColourText(g.clrBtnTxtNr);
    w["clrBtnTxtOv"] = ColourText(g.clrBtnTxtOv);
    w["clrBtnTxtDn"] = ColourText(g.clrBtnTxtDn);
    w["clrMenuTxtNr"] = ColourText(g.clrMenuTxtNr);
    w["clrMenuTxtOv"] = ColourText(g.clrMenuTxtOv);
    w["clrMenuTxtDn"] = ColourText(g.clrMenuTxtDn);
    w["clrLstBoxBkg"] = ColourText(g.clrLstBoxBkg);
    w["clrLstBoxItem"] = ColourText(g.clrLstBoxItem);
    w["clrLstBoxTxtNr"] = ColourText(g.clrLstBoxTxtNr);
    w["clrLstBoxTxtDn"] = ColourText(g.clrLstBoxTxtDn);
    // The one value here that does not live in gVar but in a global of its own.
    w["nDebug"] = gDebugLevel;
    w["szTitle"] = g.szTitle;
    w["pszTitle"] = g.pszTitle;
    w["szVer"] = g.szVer;
    w["szVerCaption"] = g.szVerCaption;
    w["nSuwnd"] = g.nSuwnd;
    w["nBtnTips"] = g.nBtnTips;
    w["nApplyNow"] = g.nApplyNow;
    w["szFontName"] = g.szFontName;
    w["szAppDir"] = g.szAppDir;
    w["nTrayIcon"] = g.nTrayIcon;
    w["nGoWithNoDev"] = g.nGoWithNoDev;
    w["nFrameDebug"] = g.nFrameDebug;
    w["nExitOnPlugOut"] = g.nExitOnPlugOut;
    w["nComboRec"] = g.nComboRec;
    w["nProfileNum"] = g.nProfileNum;
    w["nFontSize"] = g.nFontSize;
    w["nViewKeyNum"] = g.nViewKeyNum;
    w["nKbType"] = g.nKbType;
    w["nMsFw"] = g.nMsFw;
    w["nKbFw"] = g.nKbFw;
    w["nPadFw"] = g.nPadFw;
    w["bCombo"] = g.bCombo;
    w["nPopWndTrans"] = g.nPopWndTrans;
    w["clrPopWndBkg"] = ColourText(g.clrPopWndBkg);
    w["nMenuAlign"] = g.nMenuAlign;
    w["nRGBBarDrop"] = g.nRGBBarDrop;
    w["ptKeyMsDlg"] = PointJson(g.ptKeyMsDlg);
    w["ptMsMarkDlg"] = PointJson(g.ptMsMarkDlg);
    w["ptMinBtn"] = PointJson(g.ptMinBtn);
    w["ptResetBtn"] = PointJson(g.ptResetBtn);
    w["ptNavi"] = PointJson(g.ptNavi);
    w["ptVersion"] = PointJson(g.ptVersion);
    w["nNaviSpc"] = g.nNaviSpc;
    w["rcSubDlg"] = RectJson(g.rcSubDlg);
    w["rcHomePageBtn"] = RectJson(g.rcHomePageBtn);
    w["rcWebFacebook"] = RectJson(g.rcWebFacebook);
    w["rcWebTwitter"] = RectJson(g.rcWebTwitter);
    w["rcDevStatusBtn"] = RectJson(g.rcDevStatusBtn);
    w["clrMask"] = ColourText(g.clrMask);
    w["nMacroDir"] = g.nMacroDir;
    w["nMacroHasMsKey"] = g.nMacroHasMsKey;
    w["nListTrans"] = g.nListTrans;
    w["nMacOperBtn"] = g.nMacOperBtn;
    w["rcMacroList"] = RectJson(g.rcMacroList);
    w["rcKeyList"] = RectJson(g.rcKeyList);
    w["nMacro_Opt_X"] = g.nMacro_Opt_X;
    w["nShowMovingItem"] = g.nShowMovingItem;
    w["nAutoSaveMacro"] = g.nAutoSaveMacro;
    w["nMacProtocol"] = g.nMacProtocol;
    w["nHideDrvOpt"] = g.nHideDrvOpt;
    w["nPlaySound"] = g.nPlaySound;
}

// The array has a fixed size and only its first count entries are in use: with a count of 2 the
// result has two objects, with 0 it is an empty array. count must not exceed kMaxListEntries.
Json ListJson(const std::array<ListEntry, kMaxListEntries>& list, int count) {
    Json a = Json::array();
    for (int i = 0; i < count; ++i)
        a.push_back({{"name", list[size_t(i)].name}, {"folder", list[size_t(i)].folder}});
    return a;
}

// Works in two phases: start the core while collecting its messages, then build one JSON tree that
// serves both output forms. Messages don't suppress the output: with two of them the settings are
// still printed in full, and the exit code is 1.
int RunConfig(const CommandLine& cl, bool json) {
    struct Reported {
        std::string caption, text;
    };
    std::vector<Reported> messages;
    // The reporter holds a reference to the local messages list, so it must be replaced before
    // this function returns. Each message is printed at once and also stored as its own strings,
    // because the views it receives need not outlive the call.
    SetMessageReporter([&](std::string_view caption, std::string_view text) {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                     text.data());
        messages.push_back({std::string(caption), std::string(text)});
    });
    // The log of a configuration check goes nowhere: only the messages matter here.
    SetDebuggerSink([](std::string_view) {});
    // The result is kept rather than acted on at once, so that the reporter is reset on the
    // failure path too.
    const bool started = StartCore(cl);
    // The captions in gVar come from the catalogue, which the tool reads when first asked.
    if (started) CaptionTable();
    // Ends the collection: what is reported from here on neither reaches the list nor changes the
    // exit code.
    SetMessageReporter({});
    // Comes before the exit code is derived from messages, so a missing program folder gives 2
    // even when messages were reported, and nothing goes to standard output.
    if (!started) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return exit_code::kUsage;
    }

    Json w;
    w["exeDir"] = gExeDir;
    w["userDir"] = gUserDir;
    w["logPath"] = gLogPath;
    w["skinDir"] = GetSkinDir();
    w["textCatalogue"] = TextCataloguePath();
    // Set up as an array before the loop, so a run without messages still shows the key with an
    // empty list.
    w["messages"] = Json::array();
    for (const auto& m : messages)
        w["messages"].push_back({{"caption", m.caption}, {"text", m.text}});
    // g refers to a value inside w. No further key is added to w itself after this, so the
    // reference stays good through the calls below.
    Json& g = w["gVar"];
    g = Json::object();
    PrintGeneral(g);
    g["aLang"] = ListJson(gVar.aLang, gVar.nLangCount);
    g["nLangIndex"] = gVar.nLangIndex;
    g["nLangCount"] = gVar.nLangCount;
    g["aSkins"] = ListJson(gVar.aSkins, gVar.nSkinsCount);
    g["nSkinsIndex"] = gVar.nSkinsIndex;
    g["nSkinsCount"] = gVar.nSkinsCount;
    PrintDeviceDescriptions(g);
    if (json)
        PrintJson(w);
    else
        std::fputs(FlatText(w).c_str(), stdout);
    // A configuration that needs a message is not ready to ship.
    return messages.empty() ? exit_code::kDone : exit_code::kFailed;
}

}  // namespace

void AddConfigCommand(CLI::App& app, Cli& cli) {
    auto* cmd =
        app.add_subcommand("config", "check cfg.ini: its messages, then the effective settings");
    // The parser fills this flag only after this function has returned, so it can't be a plain
    // local. The callback's copy of the shared pointer keeps it alive until then; cli is held by
    // reference and has to outlive the parsing.
    auto json = std::make_shared<bool>(false);
    cmd->add_flag("--json", *json, "print the settings as JSON");
    // The exit code is handed back through cli.
    cmd->callback([&cli, json] { cli.exitCode = RunConfig(cli.cl, *json); });
}
