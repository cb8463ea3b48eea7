// vorlynctl's setting commands against vorlyn-devsim with the shipped product data (sensor
// 0x3389, two modes, seven buttons): what reaches the mouse, what the store keeps, the values
// the product data refuses, the JSON shapes, and the messages for a mouse that is missing or
// that the user may not open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "device/DevSimProcess.h"
#include "support/TestSupport.h"

namespace {

using Json = nlohmann::ordered_json;

// A plain, case-sensitive search; an empty part is found in every text.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// SetDebounce commands in a transcript (discovery's GetDebounce sends the same command with 0).
int DebounceWrites(const std::string& transcript) {
    // Each line adds 0 or 1: one with " cmd SET 05 1a 05 " counts, one with " cmd SET 05 1a 00 "
    // does not.
    int writes = 0;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        writes += Has(line, " cmd SET 05 1a ") && !Has(line, " cmd SET 05 1a 00 ");
    return writes;
}

// Splits at white space, so "0a ff" gives 10 and 255. An empty text gives an empty vector, which
// is how a missing dump line shows; a word that is not hexadecimal makes std::stoul throw.
std::vector<uint8_t> HexBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    std::istringstream in(hex);
    for (std::string b; in >> b;) bytes.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    return bytes;
}

// The simulator and the store share one temporary folder, and the product data comes from the
// folder of the built programs. A test starts the simulator itself when it needs a mouse;
// vorlynctl finds it through VORLYN_SIM_DIR. Checks then look at two sides: the simulator's dump
// for what the mouse holds, and `profile show` for what was stored.
class VorlynctlSettings : public ::testing::Test {
protected:
    // Ends in a slash because socket names are appended to it, also in the messages the tests
    // expect.
    std::string SimDir() const { return dir.path() + "sim/"; }

    void StartSim(std::vector<std::string> options = {}) {
        // Put in front, so a test's own options follow the sensor: with mode=2 the simulator gets
        // "--set sensor=15 --set mode=2".
        options.insert(options.begin(), {"--set", "sensor=15"});  // 0x3389, as cfg.ini says
        sim = std::make_unique<test::DevSimProcess>(SimDir(), options);
        // A failure here leaves only StartSim; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(sim->Ready());
    }

    // With simulate set to false the command runs without --simulate, which suits commands that
    // only read the store or must fail before they look for a mouse.
    test::RunResult Ctl(std::vector<std::string> args, bool simulate = true) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir", test::BinDir(),
                                      "--user-dir", dir.path() + "user/"};
        // The option belongs to vorlynctl itself, so it stands before the command's own words.
        if (simulate) argv.push_back("--simulate");
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, {"VORLYN_SIM_DIR=" + SimDir(), "XDG_RUNTIME_DIR=" + dir.path()});
    }

    // A "key=value" line of the simulator's dump.
    std::string DumpValue(const std::string& key) {
        // The "=" is part of the comparison, so a key cannot match a longer one that starts the
        // same way. For "mode" and the line "mode=1" the text from position 5 is returned, "1"; an
        // unknown key gives an empty string.
        std::istringstream in(sim->Control("dump"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return {};
    }
    std::vector<uint8_t> General(int mode) {
        return HexBytes(DumpValue("general" + std::to_string(mode)));
    }

    // The index counts from 0, while General and the setting commands' --mode count from 1:
    // ShowMode(1), General(2) and `dpi count 3 --mode 2` speak of the same mode. It reads the
    // store and needs no simulator. Output that is not JSON makes parse throw, which fails the
    // test.
    Json ShowMode(int index) {
        const auto r = Ctl({"profile", "show", "--mode", std::to_string(index), "--json"}, false);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Json::parse(r.out);
    }

    // Declared before the simulator, so it is destroyed after it and the folder still exists while
    // the simulator object goes away.
    test::TempDir dir;
    std::unique_ptr<test::DevSimProcess> sim;
};

TEST_F(VorlynctlSettings, DpiSetChangesOnlyTheLevelsBytesOfTheCurrentModeAndTheStore) {
    StartSim();
    // The first Apply brings the mouse's blocks in line with the profile.
    ASSERT_EQ(Ctl({"apply", "--flags", "2"}).exitCode, 0);
    const auto before1 = General(1), before2 = General(2), before3 = General(3);
    // Guards the loop below: a missing dump line would give an empty block, and comparing two
    // empty blocks would prove nothing.
    ASSERT_EQ(before1.size(), 158u);

    const auto r = Ctl({"dpi", "set", "2", "1600"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A setting that succeeds prints nothing.
    EXPECT_EQ(r.out, "");
    const auto after1 = General(1);
    ASSERT_EQ(after1.size(), before1.size());
    for (size_t i = 0; i < after1.size(); ++i) {
        // Byte 6 carries level 2's code: 1600 is the 16th resolution of sensor 0x3389.
        if (i == 6)
            EXPECT_EQ(after1[i], 0x10);
        else
            EXPECT_EQ(after1[i], before1[i]) << "byte " << i;
    }
    // The byte must have been different before; otherwise the check in the loop would pass even if
    // nothing had been written.
    EXPECT_NE(before1[6], 0x10);
    EXPECT_EQ(General(2), before2);
    EXPECT_EQ(General(3), before3);

    // Index 1 is level 2. No third argument was given, so the one value has to be stored for both
    // axes.
    const Json level = ShowMode(0)["dpi"]["levels"][1];
    EXPECT_EQ(level["x"], 1600);
    EXPECT_EQ(level["y"], 1600);
}

TEST_F(VorlynctlSettings, AnotherModeIsWrittenAndTheMouseSwitchedBack) {
    StartSim();
    // The test rests on the simulator starting in mode 1, which makes mode 2 the one not in use.
    ASSERT_EQ(DumpValue("mode"), "1");
    const auto before1 = General(1);
    const auto r = Ctl({"dpi", "count", "3", "--mode", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The low half of byte 3 holds the number of levels. The high half holds the position of the
    // level in use, so it is masked off.
    EXPECT_EQ(General(2)[3] & 0x0F, 3) << "three levels enabled in mode 2";
    // 0xF8 is 1111 1000 in binary: the three low bits are clear for the three enabled levels and
    // the rest are set.
    EXPECT_EQ(General(2)[4], 0xF8);
    EXPECT_EQ(General(1), before1);
    // Writing the other mode must not leave the mouse in it.
    EXPECT_EQ(DumpValue("mode"), "1");
    const Json dpi = ShowMode(1)["dpi"];
    EXPECT_EQ(dpi["count"], 3);
    // Index 2 is the third level, the last one on; index 3 is the first one off.
    EXPECT_EQ(dpi["levels"][2]["disabled"], 0);
    EXPECT_EQ(dpi["levels"][3]["disabled"], 1);
    // The mode that was not named keeps its six levels in the store too.
    EXPECT_EQ(ShowMode(0)["dpi"]["count"], 6);
}

// Each setting travels with the smallest Apply that carries it.
TEST_F(VorlynctlSettings, EachSettingSendsOnlyItsPartOfTheProfile) {
    // Every part in sent has to appear in the transcript and no part in notSent may. Since
    // debounceWrites is 0 unless a row sets it, the other rows also prove that no debounce time is
    // sent along.
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> sent, notSent;
        int debounceWrites = 0;
    };
    // The text by which each of the two block transfers is recognised in the transcript. The
    // settings of a mode travel in the first, the button functions in the second.
    const std::string general = " data SET 04 11 00 7b", matrix = " data SET 04 12 00 50";
    // All rows work on one store and one simulator, in this order, so the checks after the loop
    // see their results together. The debounce time travels as half its milliseconds: 10 becomes
    // 05.
    const Row rows[] = {
        {{"rate", "500"}, {general}, {matrix}},
        {{"dpi", "set", "1", "800"}, {general}, {matrix}},
        {{"dpi", "select", "3"}, {general}, {matrix}},
        {{"lighting", "static", "--brightness", "2", "--colour", "00FF00"}, {general}, {matrix}},
        {{"liftoff", "set", "2", "0.8"}, {general}, {matrix}},
        {{"liftoff", "off"}, {general}, {matrix}},
        {{"button", "3", "Volume up"}, {matrix}, {general}},
        {{"debounce", "10"}, {" cmd SET 05 1a 05 "}, {general, matrix}, 1},
    };
    StartSim();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        // Empties the transcript so that it holds this row's traffic alone; otherwise a block sent
        // for an earlier row would break the notSent checks.
        sim->Control("clear");
        const auto r = Ctl(row.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string transcript = sim->Control("transcript");
        for (const std::string& part : row.sent) EXPECT_TRUE(Has(transcript, part)) << transcript;
        for (const std::string& part : row.notSent)
            EXPECT_FALSE(Has(transcript, part)) << part << "\n" << transcript;
        EXPECT_EQ(DebounceWrites(transcript), row.debounceWrites);
    }
    // What the commands stored, as the window's pages store it.
    const Json mode = ShowMode(0);
    // The rate is stored with its decimal digits read as hexadecimal: 500 Hz is 0x500, not 0x1F4.
    EXPECT_EQ(mode["rate"], 0x500);
    EXPECT_EQ(mode["dpi"]["levels"][0]["x"], 800);
    // Effects count from 0 in the store and from 1 in the command's list, where Static is number
    // 2.
    EXPECT_EQ(mode["lighting"]["effect"], 1);
    const Json& staticColour = mode["lighting"]["effects"][1];
    EXPECT_EQ(staticColour["brightness"], 2);
    EXPECT_EQ(staticColour["colours"][0], "#00FF00");
    EXPECT_EQ(staticColour["mask"], 1);
    EXPECT_EQ(staticColour["count"], 1);
    // Distances are stored in tenths of a millimetre, so 0.8 becomes 8. The later `liftoff off`
    // sets the flag and leaves the distance of level 2 as it was.
    EXPECT_EQ(mode["liftOff"]["values"][1], 8);
    EXPECT_EQ(mode["liftOff"]["flag"], 1);
    // The buttons count from 0 in the set, while "matrix" keeps the number from 1: index 2 is
    // button 3.
    EXPECT_EQ(mode["keySets"]["sets"][0][2]["function"], "0x04000026");
    EXPECT_EQ(mode["keySets"]["sets"][0][2]["matrix"], 3);
    EXPECT_EQ(DumpValue("debounce"), "5");
    // The level the mouse uses now is its own: byte 3 puts it at position 3.
    EXPECT_EQ(General(1)[3] >> 4, 3);
}

TEST_F(VorlynctlSettings, ButtonsTakeMenuNamesKeyCombinationsAndMacrosUnderThePagesRules) {
    struct Row {
        std::string function;
        const char* funId;
        int modifiers, key1, param;
    };
    // Names are found without regard to case, and "DPI-up" finds the entry listed as "DPI up". The
    // key codes are the Windows virtual-key codes: 0x41 for A, 0x74 for F5.
    const Row rows[] = {
        {"middle click", "0x01000012", 0, 0, 0},
        {"Sniper DPI - 800", "0x080000A6", 0, 0, 8},  // SnipMenu position 7, stored 1-based
        {"key:CTRL+SHIFT+A", "0x020000A1", 0x03, 0x41, 0},
        {"key:F5", "0x020000A0", 0, 0x74, 0},
        {"DPI-up", "0x080000A8", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        // Every row overwrites the same button, so values of the row before must be cleared: the 8
        // of the sniper entry has to be 0 again for the key combination, and the modifiers 3 have
        // to be 0 for F5. With --no-apply no simulator is needed.
        const auto r = Ctl({"button", "2", row.function, "--no-apply"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json key = ShowMode(0)["keySets"]["sets"][0][1];
        EXPECT_EQ(key["function"], row.funId);
        EXPECT_EQ(key["matrix"], 2);
        EXPECT_EQ(key["modifiers"], row.modifiers);
        EXPECT_EQ(key["key1"], row.key1);
        EXPECT_EQ(key["param"], row.param);
    }
    // Button 1 holds the only left click.
    auto r = Ctl({"button", "1", "Right click", "--no-apply"});
    EXPECT_EQ(r.exitCode, 1);
    // The whole text is compared, so nothing else may be printed. Exit code 1 marks a change the
    // rules refuse; a name the menu does not have gives 2.
    EXPECT_EQ(r.err, "vorlynctl: Left click must stay on at least one button.\n");
    // A macro by its name in the Mac folder.
    r = Ctl({"button", "4", "macro:Nothing", "--no-apply"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, "no macro")) << r.err;
    // The mode switch is not on the menu: it comes from the defaults only. Replacing it in one
    // mode leaves the other mode's (restored to the default) in place.
    EXPECT_EQ(Ctl({"button", "6", "Mode switch", "--no-apply"}).exitCode, 2);
    r = Ctl({"button", "7", "Back", "--no-apply"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Index 6 is button 7. The command named no mode, so it changed the first one, and the second
    // still has to show the mode switch.
    EXPECT_EQ(ShowMode(0)["keySets"]["sets"][0][6]["function"], "0x01000015");
    EXPECT_EQ(ShowMode(1)["keySets"]["sets"][0][6]["function"], "0x080000AB");

    r = Ctl({"button"}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The listing shows the outcome of the commands above: button 1 is still the left click, and
    // button 2 has the function of the last row, under its menu name.
    EXPECT_TRUE(Has(r.out, "BUTTON  FUNCTION\n1       Left click\n2       DPI up\n")) << r.out;
}

// Every value is checked against the product data before anything is stored or sent.
TEST_F(VorlynctlSettings, ValuesOutsideTheProductDataAreRefusedWithTheirRange) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // Most values lie just outside what is offered: 0 and 7 around the levels 1 to 6, 850 between
    // two steps of 100, 7 between the debounce times 6 and 8. The messages are parts of the
    // output, so a row may give only the beginning of a long one.
    const Row rows[] = {
        {{"dpi", "set", "0", "800"}, "LEVEL \"0\": the levels are 1 to 6"},
        {{"dpi", "set", "7", "800"}, "LEVEL \"7\": the levels are 1 to 6"},
        {{"dpi", "set", "1", "850"},
         "DPI \"850\" is not offered by sensor 3389; it offers 100 to 16000 in steps of 100, "
         "17000 to 26000 in steps of 1000"},
        {{"dpi", "set", "1", "many"}, "DPI \"many\" is not offered"},
        {{"dpi", "count", "0"}, "COUNT \"0\": the mouse takes 1 to 6 levels"},
        {{"dpi", "count", "7"}, "COUNT \"7\": the mouse takes 1 to 6 levels"},
        {{"dpi", "select", "7"}, "LEVEL \"7\": the levels are 1 to 6"},
        {{"rate", "300"},
         "report rate \"300\" is not offered; the mouse takes 125, 250, 500, 1000 Hz"},
        {{"debounce", "7"},
         "debounce \"7\" is not offered; the mouse takes 4 to 22 in steps of 2 ms"},
        {{"lighting", "wave", "--brightness", "2"}, "the effect \"Wave\" has no brightness"},
        {{"lighting", "wave", "--speed", "4"}, "--speed: 1 to 3"},
        {{"lighting", "static", "--brightness", "5"}, "--brightness: 1 to 4"},
        {{"lighting", "static", "--colour", "#FF0000", "--colour", "#00FF00"},
         "the effect \"Static\" takes 1 to 1 colours"},
        {{"lighting", "static", "--colour", "#12345"}, "--colour \"#12345\": expected #RRGGBB"},
        {{"lighting", "sparkle"},
         "no lighting effect \"sparkle\"; the mouse offers 1 Wave, 2 Static"},
        {{"liftoff", "set", "1", "3.0"},
         "lift-off distance \"3.0\" is not offered; the mouse takes 0.5, 0.6, 0.7, 0.8, 0.9, 1.0 "
         "mm"},
        {{"liftoff", "set", "9", "0.5"}, "LEVEL \"9\": the levels are 1 to 6"},
        {{"liftoff", "count", "7"}, "COUNT \"7\": the mouse takes 1 to 6 levels"},
        {{"button", "8", "Back"}, "BUTTON \"8\": the buttons are 1 to 7"},
        {{"button", "2", "Teleport"}, "no function \"Teleport\" on this mouse's button menu"},
        {{"button", "2", "key:CTRL+NOSUCH"}, "no key named \"NOSUCH\""},
        {{"button", "2", "Rapid fire"}, "takes its settings from a dialog of the window"},
        {{"dpi", "set", "1", "800", "--mode", "3"},
         "--mode 3: the mouse has on-board modes 1 to 2"},
        {{"dpi", "select", "1", "--no-apply"}, "cannot run with --no-apply"},
        {{"debounce", "10", "--no-apply"}, "cannot run with --no-apply"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        // Runs with no simulator and no --simulate. A command that looked for the mouse before
        // checking its values would end with 4 instead of 2.
        const auto r = Ctl(row.args, false);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix; only then is the rest of the message looked for.
        EXPECT_EQ(r.err.rfind("vorlynctl: ", 0), 0u) << r.err;
        EXPECT_TRUE(Has(r.err, row.message)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Not even the default profiles may have been saved by a refused command.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "user/pro.dct")) << "nothing was stored";
}

TEST_F(VorlynctlSettings, ParsingErrorsNameTheProblemAndHelpGoesToStandardOutput) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // The last row has no arguments at all and gets the list of commands, like `profile` without a
    // command of its own.
    const Row rows[] = {
        {{"teleport"}, "unknown command \"teleport\" for vorlynctl"},
        {{"dpi", "sett", "1", "800"}, "unknown command \"sett\" for vorlynctl dpi"},
        {{"profile"}, "vorlynctl profile needs a command: add, delete, rename, select, show"},
        {{"profiles", "--bogus"}, "--bogus"},
        {{"dpi", "set", "1"}, "VALUE is required"},
        {{"mode", "4"}, "4 not in range"},
        {{"dpi", "--mode", "0"}, "0 not in range"},
        {{"apply", "--device", "lamp"}, "lamp not in"},
        {{"profile", "show", "A", "B"}, "not expected: B"},
        {{"profile", "show", "--mode", "0", "--mode", "1"}, "--mode"},
        {{}, "vorlynctl needs a command: config, ini, text"},
    };
    for (const Row& row : rows) {
        // The message names the row here, because the row without arguments has no args[0] to
        // show.
        SCOPED_TRACE(row.message);
        const auto r = Ctl(row.args, false);
        EXPECT_EQ(r.exitCode, 2);
        // Usage errors leave standard output empty, so a script that reads it never takes an error
        // for a result.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Has(r.err, row.message)) << r.err;
    }
    // Help that was asked for is a result, not an error: code 0, and standard error stays empty.
    // In the loop below the line start, the two blanks and the blank after the name belong to the
    // searched text, so "profile" is not found in the line of "profiles".
    auto r = Ctl({"--help"}, false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // Every command on a line of its own.
    for (const char* command :
         {"config",  "ini",    "text",     "hid-parse", "devices", "info",  "profiles",
          "profile", "keycfg", "macros",   "macro",     "apply",   "mode",  "pointer",
          "dpi",     "rate",   "debounce", "lighting",  "liftoff", "button"})
        EXPECT_TRUE(Has(r.out, "\n  " + std::string(command) + " ")) << command;
    r = Ctl({"dpi", "set", "--help"}, false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.out, "Usage: vorlynctl dpi set [OPTIONS] LEVEL VALUE [Y]")) << r.out;
    r = Ctl({"--version"}, false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("vorlynctl ", 0), 0u) << r.out;
}

// The listings' JSON is the object of the same name in `profile show`.
TEST_F(VorlynctlSettings, JsonOfTheListingsHasTheDocumentedShapes) {
    // The mode as `profile show` prints it is the measure for the listings; no command here
    // changes the store, so it stays valid for the whole test.
    const Json mode = ShowMode(0);
    const std::pair<std::vector<std::string>, std::string> parts[] = {
        {{"dpi", "--json"}, "dpi"},
        {{"lighting", "--json"}, "lighting"},
        {{"liftoff", "--json"}, "liftOff"},
    };
    // The key in the document may be spelled differently from the command: `liftoff` is found
    // under "liftOff".
    for (const auto& [args, key] : parts) {
        const auto r = Ctl(args, false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Json::parse(r.out), mode[key]) << key;
    }
    auto r = Ctl({"rate", "--json"}, false);
    // The rate has no object of its own in the mode, so the expected one is put together from its
    // two members.
    EXPECT_EQ(Json::parse(r.out), (Json{{"rate", mode["rate"]}, {"rateHz", mode["rateHz"]}}));
    r = Ctl({"button", "--json"}, false);
    const Json buttons = Json::parse(r.out);
    ASSERT_EQ(buttons.size(), 7u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : buttons[0].items()) keys.push_back(key);
    // ordered_json keeps the keys in the order of the text, so this fixes their order as well as
    // their names. A plain json would sort them.
    EXPECT_EQ(keys, (std::vector<std::string>{"button", "name", "function", "matrix", "macro",
                                              "modifiers", "key1", "key2", "param", "colour"}));
    EXPECT_EQ(buttons[0]["name"], "Left click");
    r = Ctl({"profiles", "--json"}, false);
    const Json profiles = Json::parse(r.out);
    EXPECT_TRUE(profiles["current"].is_number());
    EXPECT_EQ(profiles["profiles"][0].size(), 3u);
    r = Ctl({"text", "--json"}, false);
    EXPECT_EQ(Json::parse(r.out)["tc_click"], "Left click");
    r = Ctl({"config", "--json"}, false);
    EXPECT_EQ(Json::parse(r.out)["gVar"]["nMsFw"], 19);
}

TEST_F(VorlynctlSettings, DeviceListingsAsJson) {
    // The simulator otherwise starts in mode 1, so the 2 expected below can only come from the
    // mouse.
    StartSim({"--set", "mode=2"});
    auto r = Ctl({"info", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json info = Json::parse(r.out);
    EXPECT_EQ(info["result"], "ready");
    EXPECT_EQ(info["mode"], 2);
    EXPECT_EQ(info["sensor"], "0x3389");
    EXPECT_EQ(info["device"]["path"], SimDir() + "mouse1.sock");
    EXPECT_EQ(info["dpiLevels"].size(), 3u);
    r = Ctl({"devices", "--json"});
    const Json devices = Json::parse(r.out);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[1]["feature"], 520);
    EXPECT_EQ(devices[1]["vendorId"], "258a");
    r = Ctl({"debounce", "--json"});
    // The same pair as above in the other direction: the mouse's value 4 stands for 8 ms.
    EXPECT_EQ(Json::parse(r.out), (Json{{"debounce", 4}, {"ms", 8}}));
}

TEST_F(VorlynctlSettings, MissingMouseIsToldApartFromOneTheUserMayNotOpen) {
    // No simulator runs: the setting is stored, and the message says how to get a mouse.
    auto r = Ctl({"dpi", "set", "2", "1600"});
    // Code 4 says that no usable mouse was found, apart from 1 and 2 for refused changes and wrong
    // values. The store has been changed by then, which the check of level 2 confirms.
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.err,
              "vorlynctl: no mouse found: no device of vendor 258a is connected, and no simulated "
              "mouse runs (start vorlyn-devsim, with the same VORLYN_SIM_DIR).\n");
    EXPECT_EQ(ShowMode(0)["dpi"]["levels"][1]["x"], 1600);
    // Without --simulate the message has to name the real mouse first. This relies on the machine
    // that runs the tests having no device of that vendor connected.
    r = Ctl({"dpi", "set", "2", "3200"}, false);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Has(r.err, "Connect the mouse, or use --simulate with a running vorlyn-devsim."))
        << r.err;

    // A mouse the system does not let this user open.
    StartSim({"--set", "access=denied"});
    r = Ctl({"rate", "250"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(Has(r.err, "vorlynctl: no mouse found: a device of vendor 258a is connected (" +
                               SimDir() +
                               "mouse1.sock), but this user may not open it: "
                               "Permission denied.\n"))
        << r.err;
    EXPECT_TRUE(Has(r.err, "sudo install -m 0644 " + test::BinDir() + "/udev/70-vorlyn.rules"))
        << r.err;
    // For `info` the state of the mouse is the answer itself, so the explanation goes to standard
    // output, and the code is 1, not the 4 of a setting command.
    r = Ctl({"info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.rfind("No mouse found: a device of vendor 258a is connected", 0), 0u) << r.out;
    EXPECT_TRUE(Has(r.out, "sudo install -m 0644 " + test::BinDir() + "/udev/70-vorlyn.rules"))
        << r.out;
    // The list of devices shows the node, and says on standard error why it is of no use.
    r = Ctl({"devices"});
    // Listing succeeds even though the node cannot be opened.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.out, SimDir() + "mouse1.sock")) << r.out;
    EXPECT_TRUE(Has(r.err, "A device of vendor 258a is connected (" + SimDir() +
                               "mouse1.sock), but this user may not open it: Permission denied."))
        << r.err;
    // A node another program holds is told apart from one without access.
    EXPECT_EQ(sim->Control("set access=busy"), "ok\n");
    r = Ctl({"info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.out, "No mouse found: a device of vendor 258a is connected (" + SimDir() +
                               "mouse1.sock), but another program holds it: Device or resource "
                               "busy.\nClose the other configuration program"))
        << r.out;
    // Access rights are not the trouble when another program holds the node, so the advice about
    // the udev rules must not appear.
    EXPECT_FALSE(Has(r.out, "udev")) << r.out;
    // Once the user may open it, the same command goes through.
    EXPECT_EQ(sim->Control("set access=granted"), "ok\n");
    // The same command that ended with 4 above; the access is the one thing that has changed in
    // between.
    EXPECT_EQ(Ctl({"rate", "250"}).exitCode, 0);
}

}  // namespace
