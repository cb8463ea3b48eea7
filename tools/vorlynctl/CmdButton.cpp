// vorlynctl button [--json]: the function of every button in a mode (its current key set).
// vorlynctl button N FUNCTION: assigns a function to button N (from 1), as the button page
// does: FUNCTION is a name the page's menu shows, in English ("Middle click", "DPI up",
// "Volume up", or a sniper DPI entry as "Sniper DPI - 800"), or key:CTRL+A (modifiers CTRL,
// SHIFT, ALT, WIN, RCTRL, RSHIFT, RALT, RWIN and up to two keys by their names), or
// macro:NAME (a macro of the Mac folder). Written with the buttons and macros (flag 1).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "English.h"
#include "Json.h"
#include "ProfileJson.h"
#include "SettingsSession.h"
#include "Table.h"
#include "Values.h"
#include "config/ButtonTable.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/mouse/MouseApply.h"
#include "profile/KeyAssign.h"
#include "profile/KeyFunctions.h"
#include "profile/KeyNames.h"
#include "profile/MacroStore.h"
#include "text/Catalogue.h"

namespace {

// Both words stay raw text: Run takes an empty button as a request for the list, and Assign parses
// the number itself so that it can quote the wrong input in its message.
struct ButtonArgs {
    SettingsTarget target;
    std::string button, function;
};

// Without a sensor configuration the count is 0, so List prints no rows and Assign refuses every
// number. Otherwise nKM is held between 1 and kMaxKeysPerMode, which keeps the key indexes derived
// from it inside a key set.
int ButtonCount() {
    const SensorCfg* sensor = CurrentSensorCfg();
    return sensor ? std::clamp(sensor->nKM, 1, int(kMaxKeysPerMode)) : 0;
}

// An entry with a text id gets its name from the catalogue, so the name depends on the language in
// use; Run switches to English names before this is called.
std::string EntryName(const keyassign::MenuEntry& e) {
    return e.textId.empty() ? e.text : Tc(e.textId);
}

// What a menu choice stores when it needs no dialog; nothing (after a message) otherwise.
std::optional<KeyInfo> EntryKey(const keyassign::MenuEntry& e, int& code) {
    // Sets the caller's exit code and yields the empty result in one step, so each refusal below
    // is a single return.
    auto refuse = [&](const std::string& text) {
        code = RefuseValue(text);
        return std::nullopt;
    };
    KeyInfo k;
    // The top byte of a menu code is the class and the low 24 bits are the id: 0x080000AD splits
    // into class 8 and id 0xAD.
    const uint32_t cls = e.code >> 24, id = e.code & 0xFFFFFF;
    const std::string name = EntryName(e);
    if (cls == uint32_t(FunClass::Macro)) return refuse("give a macro as macro:NAME");
    if (cls == uint32_t(FunClass::Combo)) return refuse("give a key combination as key:CTRL+A");
    if (e.code == keyassign::kGameAidCode || id == fun::kFire || id == fun::kKeySnipe)
        return refuse("\"" + name +
                      "\" takes its settings from a dialog of the window; "
                      "vorlynctl cannot set it");
    // For a sniper entry only the low byte of the id is kSnipe; the bits above it number the entry
    // from 0, while param counts from 1. An id with 2 above the low byte is stored as param 3, and
    // the FunID is rebuilt without those bits.
    if (cls == uint32_t(FunClass::Special) && (id & 0xFF) == fun::kSnipe) {
        k.FunID = MakeFunID(FunClass::Special, fun::kSnipe);
        k.param = (id >> 8) + 1;
    } else if (e.code == 0x080000AD) {
        k.FunID = e.code;
        k.param = gVar.ms.nCustomKey;
    } else if (cls == uint32_t(FunClass::ExKey)) {
        // The range test comes first so that aExKey is not read past its entries; a zero entry has
        // no key behind it and is refused as well.
        if (id >= kExKeys || gVar.ms.aExKey[id] == 0) return refuse("Wrong Ex Key Index");
        k.FunID = e.code;
        k.param = uint32_t(gVar.ms.aExKey[id]);
    } else if (e.code == keyassign::kGameSwitchCode) {
        // The menu's own code is not what the key stores here: the choice is saved as the Special
        // function kGameAid.
        k.FunID = MakeFunID(FunClass::Special, fun::kGameAid);
    } else {
        k.FunID = e.code;
    }
    return k;
}

// The stored code of a key whose name (as the button list shows it) is the word.
std::optional<uint8_t> KeyByName(const std::string& word) {
    // Tries the codes 1 to 254 in rising order, so when two codes share a name the lower one wins.
    // Code 0 is left out because ComboKey stores 0 for an absent key.
    for (int vk = 1; vk < 255; ++vk)
        if (SameName(word, KeyName(uint8_t(vk)))) return uint8_t(vk);
    return std::nullopt;
}

// Splits the text at each plus sign and sorts the words into modifier bits and at most two keys.
// Modifiers may stand anywhere: CTRL+A and A+CTRL give the same result, but the two keys keep the
// order in which they were typed.
std::optional<KeyInfo> ComboKey(const std::string& text, int& code) {
    // Aliases share a bit, and the right-hand keys use the high four bits: CTRL+RSHIFT+A gives
    // 0x01 | 0x20 = 0x21.
    static constexpr std::pair<const char*, uint8_t> kModifiers[] = {
        {"ctrl", 0x01},  {"control", 0x01}, {"shift", 0x02},  {"alt", 0x04},  {"win", 0x08},
        {"super", 0x08}, {"rctrl", 0x10},   {"rshift", 0x20}, {"ralt", 0x40}, {"rwin", 0x80}};
    KeyInfo k;
    std::vector<uint8_t> keys;
    size_t at = 0;
    // The test includes at == size so that a trailing plus still yields a word: for "CTRL+" the
    // second pass starts at 5 and hands an empty word to KeyByName instead of dropping it. After
    // the last word, at becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        const size_t plus = text.find('+', at);
        const std::string word = text.substr(at, plus == std::string::npos ? plus : plus - at);
        at = plus == std::string::npos ? text.size() + 1 : plus + 1;
        bool modifier = false;
        for (const auto& [name, bit] : kModifiers) {
            if (!SameName(word, name)) continue;
            k.modifiers |= bit;
            modifier = true;
        }
        if (modifier) continue;
        const auto vk = KeyByName(word);
        // A third key is refused even though its name is known: A+B+C stops at C. The message
        // tells the two cases apart by whether vk holds a code.
        if (!vk || keys.size() == 2) {
            code = RefuseValue("key:" + text + ": " +
                               (vk ? std::string("at most two keys besides the modifiers")
                                   : "no key named \"" + word + "\""));
            return std::nullopt;
        }
        keys.push_back(*vk);
    }
    if (keys.empty() && k.modifiers == 0) {
        code = RefuseValue("key: needs a key, as key:CTRL+A");
        return std::nullopt;
    }
    // Modifiers alone leave both keys 0; a single key leaves key2 0.
    k.key1 = keys.size() > 0 ? keys[0] : 0;
    k.key2 = keys.size() > 1 ? keys[1] : 0;
    // One modifier bit is enough to choose kMouseCombo: CTRL+A gets it, while plain A or A+B gets
    // kKeyboardCombo.
    k.FunID = MakeFunID(FunClass::Combo, k.modifiers ? fun::kMouseCombo : fun::kKeyboardCombo);
    return k;
}

std::optional<KeyInfo> MacroKey(SettingsSession& s, const std::string& name, int& code) {
    CMacroStore& macros = *s.Store().macros;
    // An empty macro list is reported before the lookup, with the catalogue's text and the failed
    // status, since no name could match.
    if (macros.List(MacroKind::Ordinary).Count() == 0) {
        code = exit_code::kFailed;
        PrintError(Tc("tc_msg9"));
        return std::nullopt;
    }
    const MacroNode* item = macros.FindItem(MacroKind::Ordinary, name);
    // Folders are nodes of the same list and can be found by name, but only a macro can be
    // assigned.
    if (!item || item->folder) {
        code = RefuseValue("no macro \"" + name + "\" in the Mac folder (vorlynctl macros)");
        return std::nullopt;
    }
    KeyInfo k;
    k.FunID = MakeFunID(FunClass::Macro, 0);
    // The key refers to the macro by its id; the name serves only for this lookup.
    k.MacroID = item->macroId;
    return k;
}

// The prefixes are tested before the menu and are case-sensitive: "KEY:A" is looked up as a menu
// name. The code parameter is set when the result is empty, and Assign returns it as the exit
// status.
std::optional<KeyInfo> FunctionKey(SettingsSession& s, const std::string& text, int& code) {
    if (text.starts_with("key:")) return ComboKey(text.substr(4), code);
    if (text.starts_with("macro:")) return MacroKey(s, text.substr(6), code);
    const auto menu =
        keyassign::FunctionMenuEntries(keyassign::ConfiguredMenuInputs(int(s.ModeIndex()), true));
    std::string names;
    for (const keyassign::MenuEntry& e : menu) {
        const std::string name = EntryName(e);
        const std::string shown = e.submenu == "tc_snipe" ? Tc("tc_snipe") + " - " + e.text : name;
        // A sniper entry matches with or without its submenu title, so "800" works like "Sniper
        // DPI - 800". The first match in menu order wins.
        if (SameName(text, name) || SameName(text, shown)) return EntryKey(e, code);
        // Collected on the way so that a failed search can list what the menu offers.
        names += (names.empty() ? "" : ", ") + shown;
    }
    code = RefuseValue("no function \"" + text + "\" on this mouse's button menu; it offers " +
                       names + ", key:COMBINATION and macro:NAME");
    return std::nullopt;
}

int List(SettingsSession& s, bool json) {
    const ConstMouseMode m = s.View();
    // The key set the window shows and an assignment writes.
    const size_t set = size_t(keyassign::ShownKeySet(s.Profile(), int(s.ModeIndex()), gVar.nMsFw));
    Json list = Json::array();
    Table table({"BUTTON", "FUNCTION"});
    for (int i = 0; i < ButtonCount(); ++i) {
        // Button numbers start at 1 for the user and at 0 in the key set.
        const KeyInfo k = m.Key(set, size_t(i));
        Json j{{"button", i + 1}, {"name", FunctionName(k)}};
        j.update(KeyJson(k));
        list.push_back(j);
        table.Row({std::to_string(i + 1), FunctionName(k)});
    }
    if (json) {
        PrintJson(list);
        return exit_code::kDone;
    }
    std::printf("%s, key set %zu:\n", s.Where().c_str(), set + 1);
    table.Print();
    return exit_code::kDone;
}

int Assign(SettingsSession& s, const ButtonArgs& a) {
    const int count = ButtonCount();
    const auto n = ParseWhole(a.button);
    // The range is checked before the cast to int, so a huge number is refused and not cut down to
    // a valid one.
    if (!n || *n < 1 || *n > count)
        return RefuseValue(
            Format("BUTTON \"%s\": the buttons are 1 to %d", a.button.c_str(), count));
    const int button = int(*n - 1);
    const SensorCfg* sensor = CurrentSensorCfg();
    // Each set bit of nKeyMask locks one button: button 3 has index 2 and is locked by 0x4.
    if (sensor && (sensor->nKeyMask & (1 << button)))
        return RefuseValue(Format("button %d cannot be changed on this mouse", button + 1));
    int code = exit_code::kDone;
    // The function is resolved before the profile is touched, so a wrong name or combination
    // changes nothing.
    const auto key = FunctionKey(s, a.function, code);
    if (!key) return code;
    CMacroStore& macros = *s.Store().macros;
    keyassign::AssignContext context;
    context.mode = int(s.ModeIndex());
    context.msFw = gVar.nMsFw;
    context.buttonCount = count;
    context.defaults = &gButtonTable;
    context.macros = &macros.List(MacroKind::Ordinary);
    context.bullets = &macros.List(MacroKind::Recoil);
    // AssignKeyEntry gets the shown key set of all three modes, not just of context.mode.
    for (int m = 0; m < 3; ++m)
        context.keySets[size_t(m)] = keyassign::ShownKeySet(s.Profile(), m, gVar.nMsFw);
    const keyassign::AssignOutcome outcome =
        keyassign::AssignKeyEntry(s.Profile(), context, button, *key);
    // Only a stored key leads to saving and writing; any other outcome prints its catalogue text
    // and fails.
    if (outcome == keyassign::AssignOutcome::Stored) return s.SaveAndApply(apply_flags::kKeys);
    PrintError(Tc(keyassign::RefusalTextId(outcome)));
    return exit_code::kFailed;
}

int Run(const CommandLine& cl, const ButtonArgs& a) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    // Must come before List and Assign, because both the printed names and the comparison with
    // FUNCTION depend on it.
    UseEnglishNames();
    if (a.button.empty()) return List(s, a.target.json);
    if (a.function.empty()) return RefuseValue("give the button's FUNCTION after its number");
    return Assign(s, a);
}

}  // namespace

void AddButtonCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand("button", "show the buttons' functions or assign one");
    auto a = std::make_shared<ButtonArgs>();
    AddTargetOptions(*cmd, a->target);
    cmd->add_option("N", a->button, "the button, from 1");
    cmd->add_option("FUNCTION", a->function,
                    "a name of the button menu (English), key:CTRL+A or macro:NAME");
    // The callback runs during parsing, after this function has returned; its copy of the shared
    // pointer keeps the bound arguments alive. cli is held by reference and must outlive the
    // parse.
    cmd->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a); });
}
