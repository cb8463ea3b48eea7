/*
 * Runs the vorlynctl program on temporary folders and checks its exit codes, its printed output
 * and the files it leaves behind. The commands of one test share nothing but those folders, so a
 * later command sees what earlier ones stored, and the order of calls within a test matters.
 * Stored settings that the tests do not set through a command are put in from the test process
 * itself, by loading the profile store, editing a record and saving it. JSON output goes through a
 * small strict parser that keeps the order of keys, so that order can be checked as well as the
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Folders.h"
#include "profile/KeyInfo.h"
#include "profile/MacroCipher.h"
#include "profile/ProfileStore.h"
#include "support/TestSupport.h"

namespace {

// Just enough JSON for the output of vorlynctl: objects (keys in order), arrays, strings,
// integers and true/false/null. Malformed text and missing keys throw, which fails the test.
struct Json {
    // Kind tells which of the members below carry the value; the others keep their defaults, which
    // the comparison of two values relies on.
    enum class Kind { Null, Bool, Number, Text, Array, Object } kind = Kind::Null;
    // Also holds a Bool, as 1 for true and 0 for false.
    int64_t number = 0;
    std::string text;
    // Runs parallel to items, so keys[i] names items[i]; it stays empty for arrays. A vector
    // rather than a map lets the tests compare the order of the keys.
    std::vector<std::string> keys;  // objects: the keys of items, in order
    std::vector<Json> items;

    // Searches from the front, so the first of two equal keys wins. Arrays and plain values have
    // no keys and therefore throw too.
    const Json& operator[](std::string_view key) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return items[i];
        throw std::out_of_range("no key " + std::string(key));
    }
    // at() throws for an index past the end, so a list that is too short fails the test instead of
    // reading outside the vector.
    const Json& operator[](size_t i) const { return items.at(i); }
    // Lets a test check that a key is absent, which operator[] cannot do because it throws.
    bool Has(std::string_view key) const { return std::ranges::find(keys, key) != keys.end(); }
    // Compares every member, nested items included. Two objects with the same pairs in another
    // order are unequal.
    friend bool operator==(const Json&, const Json&) = default;
    // Compact text for failure messages.
    friend void PrintTo(const Json& j, std::ostream* os) {
        // GoogleTest finds PrintTo through the argument's type and calls it when an expectation
        // fails. Texts are written without escapes, so the result is for reading and not for
        // parsing again.
        switch (j.kind) {
            case Kind::Null:
                *os << "null";
                return;
            case Kind::Bool:
                *os << (j.number ? "true" : "false");
                return;
            case Kind::Number:
                *os << j.number;
                return;
            case Kind::Text:
                *os << '"' << j.text << '"';
                return;
            case Kind::Array:
            case Kind::Object:
                *os << (j.kind == Kind::Object ? '{' : '[');
                for (size_t i = 0; i < j.items.size(); ++i) {
                    if (i) *os << ',';
                    if (j.kind == Kind::Object) *os << '"' << j.keys[i] << "\":";
                    PrintTo(j.items[i], os);
                }
                *os << (j.kind == Kind::Object ? '}' : ']');
        }
    }

    // Reads exactly one value and then allows nothing but blanks: "{} \n" passes, "{} {}" throws.
    static Json Parse(std::string_view s) {
        size_t at = 0;
        Json j = ParseValue(s, at);
        SkipBlanks(s, at);
        if (at != s.size()) throw std::runtime_error("text after the JSON value");
        return j;
    }

private:
    static void SkipBlanks(std::string_view s, size_t& at) {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    }
    // Skips blanks, then consumes c or throws. On success the position is just after c.
    static void Expect(std::string_view s, size_t& at, char c) {
        SkipBlanks(s, at);
        if (at >= s.size() || s[at] != c) throw std::runtime_error(std::string("expected ") + c);
        ++at;
    }
    // Reads a quoted text and leaves the position after its closing quote. Bytes outside escapes
    // are taken over unchanged, so UTF-8 passes through.
    static std::string ParseText(std::string_view s, size_t& at) {
        Expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c == '\\') {
                // A backslash as the very last character leaves the loop, and the Expect below
                // then throws because no closing quote is left.
                if (at >= s.size()) break;
                const char e = s[at++];
                if (e == 'u') {
                    c = char(std::stoi(std::string(s.substr(at, 4)), nullptr, 16));
                    // May step past the end when fewer than four characters are left. The loop
                    // condition and Expect both test for that before they read, so such text
                    // throws.
                    at += 4;
                } else {
                    // Any letter not listed stands for itself, which covers the escaped quote,
                    // backslash and slash.
                    c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                }
            }
            out += c;
        }
        Expect(s, at, '"');
        return out;
    }
    // Recursive descent: the first character picks the kind, containers call this method for their
    // items, and the position ends just behind the value. Whatever follows is left to the caller
    // to accept or reject.
    static Json ParseValue(std::string_view s, size_t& at) {
        SkipBlanks(s, at);
        Json j;
        if (at >= s.size()) throw std::runtime_error("unexpected end");
        const char c = s[at];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            j.kind = object ? Kind::Object : Kind::Array;
            ++at;
            SkipBlanks(s, at);
            // An empty container has to be caught here, since the loop below demands at least one
            // item.
            if (at < s.size() && s[at] == (object ? '}' : ']')) return ++at, j;
            for (;;) {
                if (object) {
                    // The key goes in before its value is parsed, and each pass adds one of both,
                    // which keeps keys and items the same length.
                    j.keys.push_back(ParseText(s, at));
                    Expect(s, at, ':');
                }
                j.items.push_back(ParseValue(s, at));
                SkipBlanks(s, at);
                // After a comma another item must follow. In "[1,]" the next ParseValue meets the
                // bracket, takes it for a number and std::stoll throws.
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                Expect(s, at, object ? '}' : ']');
                return j;
            }
        }
        if (c == '"') {
            j.kind = Kind::Text;
            j.text = ParseText(s, at);
            return j;
        }
        for (std::string_view word : {"true", "false", "null"}) {
            // Compares only the length of the word. For "trueX" the X stays unread, and the caller
            // throws because it expects a comma, a closing bracket or the end.
            if (s.substr(at, word.size()) == word) {
                at += word.size();
                j.kind = word == "null" ? Kind::Null : Kind::Bool;
                j.number = word == "true";
                return j;
            }
        }
        size_t used = 0;
        j.kind = Kind::Number;
        // A 64-bit integer needs at most 20 characters, so 24 are enough and the rest of a long
        // document is not copied for each number. std::stoll stops at the first non-digit and
        // reports the length in used: "12," gives 12 and used 2, while "1.5" leaves ".5" for the
        // caller to reject.
        j.number = std::stoll(std::string(s.substr(at, 24)), &used);
        at += used;
        return j;
    }
};

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// configuration and its own user folder.
class VorlynctlProfiles : public ::testing::Test {
protected:
    // The folder members are constructed before this body runs, so data can be written to here.
    // ProfileNum=2 sets how many default profiles a fresh folder shows, and the file configures no
    // mouse; several expectations below depend on both.
    VorlynctlProfiles() {
        data.Write("cfg.ini", "[OPT]\nappdir=Vorlyn\nMacProtocol=1\nProfileNum=2\n");
    }

    // Puts the two folder options in front of args, so that a command works on this fixture's
    // folders. In these tests exit code 0 means done, 1 a request that was refused and 2 arguments
    // that were not understood.
    test::RunResult Ctl(std::vector<std::string> args) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl", "--data-dir", data.path(),
                                      "--user-dir", user.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv);
    }

    // Writes an enciphered macro with two events and returns its path. The name inside the record
    // is "inner" on purpose different from the file name: a listing that shows "Burst" proves that
    // the name came from the file.
    std::string MacroFile(const std::string& name) {
        MacroRecord r;
        r.SetMagic(MacroRecord::kMagic);
        r.SetId(0x42);
        r.SetName("inner");
        r.SetRepeat(1);
        r.SetEvent(0, {0x41, 0, 1, 20});
        r.SetEvent(1, {0x41, 0, 0, 0});
        const auto bytes = EncipherMacro(r, DefaultMacroKey());
        return files.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Changes a stored profile the way the program's pages do: through the record accessors,
    // written back with the store.
    void EditStoredProfile(const std::string& name,
                           const std::function<void(ProfileRecord&)>& edit) {
        // gUserDir is global to the test process. The destructor puts the old value back on every
        // way out, including the early return of a failed ASSERT.
        struct UserDirScope {
            std::string saved = gUserDir;
            ~UserDirScope() { gUserDir = saved; }
        } scope;
        gUserDir = user.path();
        CProList store;
        // A failed ASSERT returns from this helper only; the calling test goes on and is still
        // reported as failed. GoogleTest also needs a void return type for this.
        ASSERT_GT(store.LoadProfiles(), 0);
        ProfileRecord* p = store.FindByName(name);
        ASSERT_NE(p, nullptr) << name;
        // The record must be edited in place inside store, since SaveProfiles writes what the
        // store holds.
        edit(*p);
        EXPECT_TRUE(store.SaveProfiles());
    }

    // files keeps inputs and exports apart from the folders handed to vorlynctl, so a file found
    // in user was put there by a command or by EditStoredProfile.
    test::TempDir data, user, files;
};

// A fresh folder lists the default profiles made in memory, each with its own identifier, and
// stores none of them.
TEST_F(VorlynctlProfiles, AFreshFolderListsDefaultsWithIdentifiersOfTheirOwn) {
    const test::RunResult r = Ctl({"profiles", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::Parse(r.out);
    const Json& list = j["profiles"];
    ASSERT_EQ(list.items.size(), 2u);  // ProfileNum=2
    EXPECT_EQ(list[0]["name"].text, "1");  // no catalogue here: tc_proname is empty
    EXPECT_NE(list[0]["id"].number, 0);
    EXPECT_NE(list[1]["id"].number, 0);
    EXPECT_NE(list[0]["id"].number, list[1]["id"].number);
    // With nothing selected yet, the first profile of the list counts as the current one.
    EXPECT_EQ(j["current"].number, list[0]["id"].number);
    EXPECT_FALSE(std::filesystem::exists(user.path() + "pro.dct"));
    EXPECT_FALSE(std::filesystem::exists(user.path() + "curid.dct"));
}

TEST_F(VorlynctlProfiles, AddRenameSelectAndDeleteActOnTheUserFolder) {
    auto r = Ctl({"profiles", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Makes sure the name is not there beforehand, so the checks after the add prove something.
    EXPECT_EQ(r.out.find("\"name\": \"Team\""), std::string::npos);

    EXPECT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(user.path() + "pro.dct"));
    // Names clash without regard to case: TEAM is refused while Team exists. Selecting "squad"
    // below finds Squad in the same way.
    EXPECT_EQ(Ctl({"profile", "add", "TEAM"}).exitCode, 1);
    r = Ctl({"profile", "rename", "Team", "a-b"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Invalid name."), std::string::npos);
    EXPECT_EQ(Ctl({"profile", "rename", "Team", "Squad"}).exitCode, 0);
    EXPECT_EQ(Ctl({"profile", "select", "squad"}).exitCode, 0);
    r = Ctl({"profiles", "--json"});
    // Searches the raw output instead of parsing it, which also pins the spacing, the indentation
    // and "current" directly after "name".
    EXPECT_NE(r.out.find("\"name\": \"Squad\",\n      \"current\": true"), std::string::npos)
        << r.out;
    // The table marks the current profile.
    r = Ctl({"profiles"});
    // The star and eight blanks fill nine characters, the width of "CURRENT" and the two blanks
    // after it, so the name must begin under NAME.
    EXPECT_NE(r.out.find("\n*        Squad  "), std::string::npos) << r.out;
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the header.
    EXPECT_EQ(r.out.rfind("CURRENT  NAME", 0), 0u) << r.out;

    EXPECT_EQ(Ctl({"profile", "delete", "Squad"}).exitCode, 1);  // not confirmed
    EXPECT_EQ(Ctl({"profile", "delete", "Squad", "--yes"}).exitCode, 0);
    EXPECT_EQ(Ctl({"profiles"}).out.find("Squad"), std::string::npos);
}

TEST_F(VorlynctlProfiles, ProfileFilesAndMacroCommands) {
    ASSERT_EQ(Ctl({"macro", "import", MacroFile("Burst.mcf")}).exitCode, 0);
    const std::string bkm = files.path() + "Shared.bkm";
    ASSERT_EQ(Ctl({"profile", "export", bkm}).exitCode, 0);
    // Pins the exact length of an exported profile; a change to the layout of the file shows up
    // here.
    EXPECT_EQ(std::filesystem::file_size(bkm), 86324u);
    EXPECT_EQ(Ctl({"profile", "export", bkm}).exitCode, 1);  // exists
    EXPECT_EQ(Ctl({"profile", "export", bkm, "--yes"}).exitCode, 0);

    auto r = Ctl({"profile", "import", bkm});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The imported profile is named after the file, without its extension. That is why a second
    // import of the same file is refused.
    EXPECT_EQ(r.out, "Shared\n");
    EXPECT_EQ(Ctl({"profile", "import", bkm}).exitCode, 1);  // the name is in use

    r = Ctl({"macros", "--json"});
    EXPECT_NE(r.out.find("\"name\": \"Burst\""), std::string::npos) << r.out;
    r = Ctl({"macros"});
    EXPECT_NE(r.out.find("Mac (macros):\n  Burst  (2 events)\n"), std::string::npos) << r.out;
    EXPECT_EQ(Ctl({"macro", "rename", "Burst", "Rapid"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(user.path() + "Mac/Rapid.mcf"));
    EXPECT_EQ(Ctl({"macro", "export", "Rapid", files.path() + "out.mcf"}).exitCode, 0);
    // Exporting must give the same bytes as the stored file, taken after the rename.
    EXPECT_EQ(files.Read("out.mcf"), user.Read("Mac/Rapid.mcf"));
    EXPECT_EQ(Ctl({"macro", "delete", "Rapid", "--yes"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(user.path() + "Mac/Rapid.mcf"));
}

// A macro that a button of another profile than the current one plays stays: deleting its
// file would leave that button without its function.
TEST_F(VorlynctlProfiles, MacroDeleteIsRefusedWhileAnyProfileUsesTheMacro) {
    // One kind of macro: the option that selects it, the function class of a button that plays it,
    // the file to import and the place where the import stores it.
    struct Case {
        const char* what;
        std::vector<std::string> kindArgs;
        uint8_t funClass;
        const char* imported;
        const char* file;
    };
    const Case cases[] = {{"ordinary", {}, 5, "Burst.mcf", "Mac/Burst.mcf"},
                          {"recoil", {"--recoil"}, 12, "Burst.mcb", "BMac/Burst.mcb"}};
    ASSERT_EQ(Ctl({"profile", "add", "Team"}).exitCode, 0);
    // The order counts: the profile added last becomes the current one, which leaves Team as the
    // other profile the check has to look into.
    ASSERT_EQ(Ctl({"profile", "add", "Squad"}).exitCode, 0);  // the current profile
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), c.kindArgs.begin(), c.kindArgs.end());
            return Ctl(args);
        };
        ASSERT_EQ(with({"macro", "import", MacroFile(c.imported)}).exitCode, 0);
        // Lists both kinds in one object, so no kind option is passed; the key chosen below
        // separates them.
        const Json macros = Json::Parse(Ctl({"macros", "--json"}).out);
        const Json& items = macros[c.funClass == 12 ? "BMac" : "Mac"];
        ASSERT_EQ(items.items.size(), 1u);
        // The button must refer to the identifier vorlynctl reports for the stored macro, so it is
        // read from the listing and not assumed to be the one in MacroFile.
        const uint32_t id = uint32_t(items[0]["id"].number);
        EditStoredProfile("Team", [&](ProfileRecord& p) {
            // mode writes through to the record, but key is a copy, so nothing changes until
            // SetKey puts it back. The button sits in the last of the three modes and the last of
            // the five key sets, so a search that stops early would miss it.
            auto mode = p.Ms().Mode(2);
            KeyInfo key = mode.Key(4, 3);
            key.FunID = KeyInfo::MakeFunID(c.funClass, 0);
            key.MacroID = id;
            mode.SetKey(4, 3, key);
        });

        EXPECT_EQ(with({"macro", "delete", "Burst", "--yes"}).exitCode, 1);
        EXPECT_TRUE(std::filesystem::exists(user.path() + c.file));

        EditStoredProfile("Team", [&](ProfileRecord& p) {
            auto mode = p.Ms().Mode(2);
            KeyInfo key = mode.Key(4, 3);
            // Gives the button another function and clears its macro. The same delete command must
            // now succeed, which shows that the button alone was what held it back.
            key.FunID = KeyInfo::MakeFunID(1, 0x13);
            key.MacroID = 0;
            mode.SetKey(4, 3, key);
        });
        EXPECT_EQ(with({"macro", "delete", "Burst", "--yes"}).exitCode, 0);
        EXPECT_FALSE(std::filesystem::exists(user.path() + c.file));
    }
}

TEST_F(VorlynctlProfiles, BadFilesAreRefusedWithTheirMessages) {
    const std::string bkm = files.Write("Bad.bkm", std::string(100, 'x'));
    auto r = Ctl({"profile", "import", bkm});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vorlynctl: Check profile failed.\n");
    r = Ctl({"macro", "import", files.Write("Bad.mcf", std::string(1480, 'x'))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vorlynctl: This is not a valid macro file.\n");
    EXPECT_EQ(Ctl({"keycfg", "import", bkm}).exitCode, 1);  // no mouse configured
    // An unknown subcommand is a usage error with code 2, unlike the refused files above with code
    // 1.
    EXPECT_EQ(Ctl({"profile", "bogus"}).exitCode, 2);
}

// A key with a different value in each field, so that two fields swapped in the output are
// noticed. MakeFunID puts the class in the top byte: class 12 with 0x1F is shown as 0x0C00001F.
KeyInfo GameAidKey() {
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(12, 0x1F);
    k.MatrixInx = 17;
    k.MacroID = 0x00ABCDEF;
    k.modifiers = 0x05;
    k.key1 = 0x41;
    k.key2 = 0x70;
    k.param = 0x00112233;
    // Colours keep red in the lowest byte, so this one is printed as #204080.
    k.colour = 0x00804020;
    return k;
}

LightEffect SampleEffect() {
    LightEffect e;
    e.speed = 3;
    e.brightness = 2;
    e.direction = -3;
    e.value12 = 12;
    // Gives each slot its own colour: slot 0 is 0x00010203, printed #030201, and slot 1 is
    // 0x00020406, printed #060402.
    for (size_t k = 0; k < e.colours.size(); ++k) e.colours[k] = 0x00010203u * uint32_t(k + 1);
    e.colours[9] = 0x00FF8000;  // blue FF, green 80, red 00
    e.colourMask = 0x2A5;
    e.value60 = 60;
    // Appears in the JSON under the key "count", while value60 keeps its name.
    e.value64 = 7;
    return e;
}

// Fills every group of a profile with values that can be told apart. The JSON test and the table
// test both spell out the results, so a change here must be carried into both.
void EditEveryGroup(ProfileRecord& p) {
    // The quotes in the path check that the JSON output escapes them and that the table prints
    // them as they are.
    p.SetSoundPath("/snd/\"click\".wav");
    MouseSettings ms = p.Ms();
    // Modes are stored counting from 0, so the table reports this one as "mode 2 in use".
    ms.SetMode(1);
    ms.SetSensorId(0x3389);
    ms.Mode(0).SetReportRate(0x1000);
    ms.Mode(2).SetReportRate(0x300);  // a code no mouse knows: no rate in Hz
    // m can be const because its setters change the profile record behind it and not m itself.
    const MouseMode m = ms.Mode(1);
    m.SetReportRate(0x250);
    m.SetSeparateXY(1);
    // The table shows only the counted levels. With a count of 4, level 3 set below is the last
    // one shown, and the unset ones before it appear as 0; the JSON lists all ten.
    m.SetDpiLevelCount(4);
    m.SetDpi(3, {1600, 800, 0x00336699, 1});
    // In the order wheelLines, doubleClick, speed, precision, trails. The -1 checks that the sign
    // survives.
    const int32_t pointer[] = {-1, 420, 17, 0, 7};
    for (size_t i = 0; i < 5; ++i) m.SetSysValue(i, pointer[i]);
    m.SetLod(MouseMode::kLodBytesAt, 6);
    m.SetLod(MouseMode::kLodLevelAt, 2);
    m.SetLod(MouseMode::kLodMaskAt, 0xC0);
    m.SetLod(MouseMode::kLodCountAt, 5);
    // Values of 240 to 249 would come out negative if the bytes were printed as signed.
    for (size_t i = 0; i < 10; ++i) m.SetLodValue(i, uint8_t(0xF0 + i));
    m.SetLod(MouseMode::kLodFlagAt, 1);
    m.SetAngleSnap(1);
    m.SetCurEffect(5);
    m.SetEffect(5, SampleEffect());
    m.SetLightValue(9);
    m.SetTripleIndex(2);
    m.SetTriple(2, {7, 8, 0x00CC8844});
    m.SetGameValue(3);
    m.SetCurKeySet(2);
    m.SetKey(2, 20, GameAidKey());
    PadSettings pad = p.Pad();
    pad.SetCurEffect(4);
    // Twelve 32-bit values in stored order: speed, brightness, direction, extra, seven colours and
    // the mask. The colour 0x123456 is printed as #563412.
    const uint32_t entry[] = {3,        0x70,     6, 1, 0xFF,     0xFF00,
                              0xFF0000, 0x123456, 0, 0, 0xABCDEF, 0x45};
    // Offsets are in bytes, four for each value, so the mask at index 11 lies at offset 44.
    for (size_t i = 0; i < 12; ++i) pad.SetEntryValue(4, 4 * i, entry[i]);
}

TEST_F(VorlynctlProfiles, ShowPrintsEachStoredFieldUnderItsKey) {
    ASSERT_EQ(Ctl({"profile", "add", "Other"}).exitCode, 0);
    ASSERT_EQ(Ctl({"profile", "add", "Edited"}).exitCode, 0);
    EditStoredProfile("Edited", EditEveryGroup);
    // Taken after the edit, so the comparison at the end sees only what the show commands might
    // have written.
    const std::string storedBefore = user.Read("pro.dct");

    const test::RunResult r = Ctl({"profile", "show", "EDITED", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::Parse(r.out);
    EXPECT_EQ(j["name"].text, "Edited");
    EXPECT_NE(j["id"].number, 0);
    EXPECT_EQ(j["sound"].text, "/snd/\"click\".wav");

    const Json& mouse = j["mouse"];
    EXPECT_EQ(mouse["mode"].number, 1);
    EXPECT_EQ(mouse["sensor"].number, 0x3389);
    ASSERT_EQ(mouse["modes"].items.size(), 3u);
    EXPECT_EQ(mouse["modes"][0]["rate"].number, 0x1000);
    EXPECT_EQ(mouse["modes"][0]["rateHz"].number, 1000);
    EXPECT_EQ(mouse["modes"][2]["rate"].number, 0x300);
    // A code without a known rate leaves the key out altogether instead of printing 0.
    EXPECT_FALSE(mouse["modes"][2].Has("rateHz"));

    const Json& m = mouse["modes"][1];
    EXPECT_EQ(m["rate"].number, 0x250);
    EXPECT_EQ(m["rateHz"].number, 250);
    EXPECT_EQ(m["dpi"]["separateXY"].number, 1);
    EXPECT_EQ(m["dpi"]["count"].number, 4);
    ASSERT_EQ(m["dpi"]["levels"].items.size(), 10u);
    const Json& level = m["dpi"]["levels"][3];
    EXPECT_EQ(level["x"].number, 1600);
    EXPECT_EQ(level["y"].number, 800);
    EXPECT_EQ(level["colour"].text, "#996633");
    EXPECT_EQ(level["disabled"].number, 1);
    // The edits stay in their own mode block and level.
    EXPECT_EQ(mouse["modes"][0]["dpi"]["levels"][3]["x"].number, 0);
    // The neighbours of an edited level, effect or key set must still be zero; a wrong offset or
    // stride would show there.
    EXPECT_EQ(m["dpi"]["levels"][2]["x"].number, 0);

    const Json& pointer = m["pointer"];
    EXPECT_EQ(pointer["wheelLines"].number, -1);
    EXPECT_EQ(pointer["doubleClick"].number, 420);
    EXPECT_EQ(pointer["speed"].number, 17);
    EXPECT_EQ(pointer["precision"].number, 0);
    EXPECT_EQ(pointer["trails"].number, 7);

    const Json& lod = m["liftOff"];
    EXPECT_EQ(lod["byteCount"].number, 6);
    EXPECT_EQ(lod["level"].number, 2);
    EXPECT_EQ(lod["disabledMask"].number, 0xC0);
    EXPECT_EQ(lod["count"].number, 5);
    ASSERT_EQ(lod["values"].items.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(lod["values"][i].number, int64_t(0xF0 + i)) << i;
    EXPECT_EQ(lod["flag"].number, 1);
    EXPECT_EQ(m["angleSnapping"].number, 1);
    EXPECT_EQ(m["gameValue"].number, 3);

    const Json& light = m["lighting"];
    EXPECT_EQ(light["effect"].number, 5);
    ASSERT_EQ(light["effects"].items.size(), 14u);
    const Json& effect = light["effects"][5];
    EXPECT_EQ(effect["speed"].number, 3);
    EXPECT_EQ(effect["brightness"].number, 2);
    EXPECT_EQ(effect["direction"].number, -3);
    EXPECT_EQ(effect["value12"].number, 12);
    ASSERT_EQ(effect["colours"].items.size(), 10u);
    EXPECT_EQ(effect["colours"][0].text, "#030201");
    EXPECT_EQ(effect["colours"][1].text, "#060402");
    EXPECT_EQ(effect["colours"][9].text, "#0080FF");
    EXPECT_EQ(effect["mask"].number, 0x2A5);
    EXPECT_EQ(effect["value60"].number, 60);
    EXPECT_EQ(effect["count"].number, 7);
    EXPECT_EQ(light["effects"][4]["speed"].number, 0);
    EXPECT_EQ(light["value"].number, 9);
    EXPECT_EQ(light["tripleIndex"].number, 2);
    ASSERT_EQ(light["triples"].items.size(), 3u);
    EXPECT_EQ(light["triples"][2]["values"][0].number, 7);
    EXPECT_EQ(light["triples"][2]["values"][1].number, 8);
    EXPECT_EQ(light["triples"][2]["colour"].text, "#4488CC");

    const Json& keySets = m["keySets"];
    EXPECT_EQ(keySets["current"].number, 2);
    ASSERT_EQ(keySets["sets"].items.size(), 5u);
    // Each set has 21 buttons, so index 20 checked next is the last one.
    for (const Json& set : keySets["sets"].items) EXPECT_EQ(set.items.size(), 21u);
    const Json& key = keySets["sets"][2][20];
    EXPECT_EQ(key["function"].text, "0x0C00001F");
    EXPECT_EQ(key["matrix"].number, 17);
    EXPECT_EQ(key["macro"].number, 0x00ABCDEF);
    EXPECT_EQ(key["modifiers"].number, 5);
    EXPECT_EQ(key["key1"].number, 0x41);
    EXPECT_EQ(key["key2"].number, 0x70);
    EXPECT_EQ(key["param"].number, 0x00112233);
    EXPECT_EQ(key["colour"].text, "#204080");
    EXPECT_EQ(keySets["sets"][1][20]["function"].text, "0x00000000");

    const Json& pad = j["pad"];
    EXPECT_EQ(pad["effect"].number, 4);
    ASSERT_EQ(pad["entries"].items.size(), 11u);
    const Json& entry = pad["entries"][4];
    EXPECT_EQ(entry["speed"].number, 3);
    EXPECT_EQ(entry["brightness"].number, 0x70);
    EXPECT_EQ(entry["direction"].number, 6);
    EXPECT_EQ(entry["extra"].number, 1);
    const std::vector<std::string> padColours{"#FF0000", "#00FF00", "#0000FF", "#563412",
                                              "#000000", "#000000", "#EFCDAB"};
    ASSERT_EQ(entry["colours"].items.size(), padColours.size());
    for (size_t c = 0; c < padColours.size(); ++c)
        EXPECT_EQ(entry["colours"][c].text, padColours[c]) << c;
    EXPECT_EQ(entry["mask"].number, 0x45);

    // --mode prints that mode block alone.
    const test::RunResult one = Ctl({"profile", "show", "--mode", "1", "Edited", "--json"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // Compares with the block from the full output, order of keys included. The argument of --mode
    // counts from 0, so 1 selects modes[1].
    EXPECT_EQ(Json::Parse(one.out), m);

    EXPECT_EQ(user.Read("pro.dct"), storedBefore);  // showing writes nothing
}

// Without --json: a line about the profile, then a row per mode block.
TEST_F(VorlynctlProfiles, ShowPrintsATableOfTheModesByDefault) {
    ASSERT_EQ(Ctl({"profile", "add", "Edited"}).exitCode, 0);
    EditStoredProfile("Edited", EditEveryGroup);
    const std::string storedBefore = user.Read("pro.dct");
    // The identifier is not known in advance, so it is read from the JSON output to build the
    // expected header.
    const uint32_t id =
        uint32_t(Json::Parse(Ctl({"profile", "show", "edited", "--json"}).out)["id"].number);

    const test::RunResult r = Ctl({"profile", "show", "edited"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string header = "Edited (id " + std::to_string(id) +
                               "): mode 2 in use, sensor 0x3389, sound /snd/\"click\".wav\n";
    // The table counts modes, effects and key sets from 1: the stored effect 5 and key set 2
    // appear as 6 and 3. A mode with no counted levels shows "none".
    EXPECT_EQ(r.out, header +
                         "MODE  RATE        DPI LEVELS      LIFT-OFF  LIGHTING  KEY SET\n"
                         "1     1000 Hz     none            0.0 mm    effect 1  1\n"
                         "2     250 Hz      0 0 0 1600x800  off       effect 6  3\n"
                         "3     code 0x300  none            0.0 mm    effect 1  1\n");

    const test::RunResult one = Ctl({"profile", "show", "--mode", "1", "Edited"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // Column widths follow the rows printed. Without the "code 0x300" row, RATE shrinks to fit
    // "250 Hz".
    EXPECT_EQ(one.out, header +
                           "MODE  RATE    DPI LEVELS      LIFT-OFF  LIGHTING  KEY SET\n"
                           "2     250 Hz  0 0 0 1600x800  off       effect 6  3\n");
    EXPECT_EQ(user.Read("pro.dct"), storedBefore);  // showing writes nothing
}

// The keys are what scripts read: their names and order are kept.
TEST_F(VorlynctlProfiles, ShowKeepsItsKeysInTheirDocumentedOrder) {
    const test::RunResult r = Ctl({"profile", "show", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::Parse(r.out);
    const Json& mode = j["mouse"]["modes"][0];
    using Keys = std::vector<std::string>;
    // Holds pointers into j, so j has to stay alive and unchanged while the cases are used.
    const std::vector<std::pair<const Json*, Keys>> cases = {
        {&j, {"name", "id", "sound", "mouse", "pad"}},
        {&j["mouse"], {"mode", "sensor", "modes"}},
        {&mode,
         {"rate", "dpi", "pointer", "liftOff", "angleSnapping", "lighting", "gameValue",
          "keySets"}},  // no mouse configured: rate 0, so no rateHz
        {&mode["dpi"], {"separateXY", "count", "levels"}},
        {&mode["dpi"]["levels"][0], {"x", "y", "colour", "disabled"}},
        {&mode["pointer"], {"wheelLines", "doubleClick", "speed", "precision", "trails"}},
        {&mode["liftOff"], {"byteCount", "level", "disabledMask", "count", "values", "flag"}},
        {&mode["lighting"], {"effect", "effects", "value", "tripleIndex", "triples"}},
        {&mode["lighting"]["effects"][0],
         {"speed", "brightness", "direction", "value12", "colours", "mask", "value60", "count"}},
        {&mode["lighting"]["triples"][0], {"values", "colour"}},
        {&mode["keySets"], {"current", "sets"}},
        {&mode["keySets"]["sets"][0][0],
         {"function", "matrix", "macro", "modifiers", "key1", "key2", "param", "colour"}},
        {&j["pad"], {"effect", "entries"}},
        {&j["pad"]["entries"][0], {"speed", "brightness", "direction", "extra", "colours", "mask"}},
    };
    // Whole lists are compared, so an added, missing or moved key fails.
    for (const auto& [object, keys] : cases) EXPECT_EQ(object->keys, keys);
}

TEST_F(VorlynctlProfiles, ShowWithoutNameShowsTheCurrentProfile) {
    ASSERT_EQ(Ctl({"profile", "add", "First"}).exitCode, 0);
    ASSERT_EQ(Ctl({"profile", "add", "Second"}).exitCode, 0);
    // Second is already current after the adds. Selecting First beforehand proves that the output
    // follows the selection and not the order of adding.
    for (const std::string name : {"First", "Second"}) {
        ASSERT_EQ(Ctl({"profile", "select", name}).exitCode, 0);
        const test::RunResult r = Ctl({"profile", "show", "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Json::Parse(r.out)["name"].text, name);
    }
}

TEST_F(VorlynctlProfiles, ShowRefusesUnknownNamesAndBadArgumentsAndWritesNothing) {
    // A well-formed request for an unknown name ends with code 1, while the malformed ones below
    // end with 2.
    test::RunResult r = Ctl({"profile", "show", "Nobody"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vorlynctl: no profile is named \"Nobody\"\n");

    // Covers a surplus name, a missing value, the first index past the three modes, a negative
    // one, trailing characters after the number, an unknown option and a repeated one.
    const std::vector<std::vector<std::string>> bad = {
        {"profile", "show", "A", "B"},
        {"profile", "show", "--mode"},
        {"profile", "show", "--mode", "3"},
        {"profile", "show", "--mode", "-1"},
        {"profile", "show", "--mode", "1x"},
        {"profile", "show", "--bogus"},
        {"profile", "show", "--mode", "0", "--mode", "1"},
    };
    for (const auto& args : bad) {
        r = Ctl(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        // Nothing may reach standard output on an error, so a script reading it gets no partial
        // result.
        EXPECT_EQ(r.out, "") << args.back();
    }
    // The profiles shown from a fresh folder are the defaults made in memory; none is stored.
    EXPECT_EQ(Ctl({"profile", "show"}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(user.path() + "pro.dct"));
    EXPECT_FALSE(std::filesystem::exists(user.path() + "curid.dct"));

    // With ProfileNum=0 no defaults are made, and the commands above stored nothing, so there is
    // no profile left to be the current one.
    data.Write("cfg.ini", "[OPT]\nappdir=Vorlyn\nMacProtocol=1\nProfileNum=0\n");
    r = Ctl({"profile", "show"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vorlynctl: there is no current profile\n");
}

}  // namespace
