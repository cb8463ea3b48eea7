// profile show [NAME] [--mode N] [--json]: one profile, read from the store and never written
// back: a line about the profile and a row per mode block, or with --json its fields. The JSON
// keys are documented in docs/cli.md; scripts and window tests rely on their names and order.
// Only the names of the stored profiles and the one profile shown are read from pro.dct.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "CmdProfileSession.h"
#include "Json.h"
#include "ProfileJson.h"
#include "Table.h"
#include "Values.h"
#include "core/TextUtil.h"
#include "device/pad/PadReport.h"
#include "profile/ProfileRecord.h"

namespace {

using profile_layout::kKeySets;
using profile_layout::kKeysPerSet;
using profile_layout::kModeCount;

// Fills a fixed ten-character text from the right: nibble 0 goes to text[9], nibble 7 to text[2],
// so 0x125 gives 0x00000125.
std::string HexText(uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (size_t i = 0; i < 8; ++i) text[9 - i] = kDigits[(value >> (4 * i)) & 0xF];
    return text;
}

// Lists each stored level, also those past `count`, and gives the count as stored; DpiLevelsText
// shows only the levels in use.
Json DpiJson(const ConstMouseMode& m) {
    Json levels = Json::array();
    for (size_t i = 0; i < ConstMouseMode::kDpiLevels; ++i) {
        const DpiLevel d = m.Dpi(i);
        levels.push_back(
            {{"x", d.x}, {"y", d.y}, {"colour", ColourText(d.colour)}, {"disabled", d.disabled}});
    }
    Json j = Json::object();
    j["separateXY"] = m.SeparateXY();
    j["count"] = m.DpiLevelCount();
    j["levels"] = std::move(levels);
    return j;
}

// The names follow the index order of SysValue, so moving one would label the wrong value. One
// name too few would still compile and leave a null key.
Json PointerJson(const ConstMouseMode& m) {
    static constexpr const char* kKeys[ConstMouseMode::kSysValues] = {
        "wheelLines", "doubleClick", "speed", "precision", "trails"};
    Json j = Json::object();
    for (size_t i = 0; i < ConstMouseMode::kSysValues; ++i) j[kKeys[i]] = m.SysValue(i);
    return j;
}

// These are the raw values: `level` is not limited to the number of values as in LiftOffText, and
// a set `flag` is what the table calls off.
Json LiftOffJson(const ConstMouseMode& m) {
    Json values = Json::array();
    for (size_t i = 0; i < ConstMouseMode::kLodValues; ++i) values.push_back(m.LodValue(i));
    Json j = Json::object();
    j["byteCount"] = m.LodByteCount();
    j["level"] = m.LodLevel();
    j["disabledMask"] = m.LodMask();
    j["count"] = m.LodCount();
    j["values"] = std::move(values);
    j["flag"] = m.LodFlag();
    return j;
}

Json EffectJson(const LightEffect& e) {
    Json j = Json::object();
    j["speed"] = e.speed;
    j["brightness"] = e.brightness;
    j["direction"] = e.direction;
    j["value12"] = e.value12;
    j["colours"] = ColoursJson(e.colours);
    j["mask"] = e.colourMask;
    j["value60"] = e.value60;
    j["count"] = e.value64;
    return j;
}

Json LightingJson(const ConstMouseMode& m) {
    Json effects = Json::array();
    for (size_t k = 0; k < ConstMouseMode::kEffectCount; ++k)
        effects.push_back(EffectJson(m.Effect(k)));
    Json triples = Json::array();
    for (size_t j = 0; j < 3; ++j) {
        const auto t = m.Triple(j);
        // The third number of a triple is a colour and is written as text; the first two stay
        // numbers.
        triples.push_back(
            {{"values", Json::array({t[0], t[1]})}, {"colour", ColourText(uint32_t(t[2]))}});
    }
    Json j = Json::object();
    j["effect"] = m.CurEffect();
    j["effects"] = std::move(effects);
    j["value"] = m.LightValue();
    j["tripleIndex"] = m.TripleIndex();
    j["triples"] = std::move(triples);
    return j;
}

// A key is found by position alone: sets[s][i] is Key(s, i), with no index written, so neither
// loop may skip an entry.
Json KeySetsJson(const ConstMouseMode& m) {
    Json sets = Json::array();
    for (size_t s = 0; s < kKeySets; ++s) {
        Json set = Json::array();
        for (size_t i = 0; i < kKeysPerSet; ++i) set.push_back(KeyJson(m.Key(s, i)));
        sets.push_back(std::move(set));
    }
    Json j = Json::object();
    j["current"] = m.CurKeySet();
    j["sets"] = std::move(sets);
    return j;
}

Json MouseJson(const ConstMouseSettings& ms) {
    Json modes = Json::array();
    for (size_t m = 0; m < kModeCount; ++m) modes.push_back(ModeJson(ms.Mode(m)));
    Json j = Json::object();
    j["mode"] = ms.nMode();
    j["sensor"] = ms.SensorId();
    j["modes"] = std::move(modes);
    return j;
}

// EntryValue takes a byte offset within an entry, and the colours lie 4 bytes apart: the third is
// read at kColoursAt + 8. The casts to int32_t make a stored 0xFFFFFFFF appear as -1, while the
// mask is passed on without a cast.
Json PadJson(const ConstPadSettings& pad) {
    using namespace pad_entry;
    constexpr size_t kExtraAt = 12;  // the pad page's hidden option, kept as stored
    Json entries = Json::array();
    for (size_t k = 0; k < ConstPadSettings::kEntries; ++k) {
        std::array<uint32_t, kPadColours> colours{};
        for (size_t c = 0; c < kPadColours; ++c) colours[c] = pad.EntryValue(k, kColoursAt + 4 * c);
        entries.push_back({{"speed", int32_t(pad.EntryValue(k, kSpeedAt))},
                           {"brightness", int32_t(pad.EntryValue(k, kBrightnessAt))},
                           {"direction", int32_t(pad.EntryValue(k, kDirectionAt))},
                           {"extra", int32_t(pad.EntryValue(k, kExtraAt))},
                           {"colours", ColoursJson(colours)},
                           {"mask", pad.EntryValue(k, kMaskAt)}});
    }
    Json j = Json::object();
    j["effect"] = pad.CurEffect();
    j["entries"] = std::move(entries);
    return j;
}

}  // namespace

Json KeyJson(const KeyInfo& k) {
    // Built key by key: an initialiser list copies every value once more, and a profile has
    // 315 assignments.
    Json j = Json::object();
    j["function"] = HexText(k.FunID);
    j["matrix"] = k.MatrixInx;
    j["macro"] = k.MacroID;
    j["modifiers"] = k.modifiers;
    j["key1"] = k.key1;
    j["key2"] = k.key2;
    j["param"] = k.param;
    j["colour"] = ColourText(k.colour);
    return j;
}

// The code spells the rate in its hexadecimal digits: 0x500 is 500 Hz, not 1280. Zero means an
// unknown code, and callers test for it: ModeJson leaves rateHz out and RateChoices skips the
// entry.
int RateHz(int32_t code) {
    switch (code) {
        case 0x125:
            return 125;
        case 0x250:
            return 250;
        case 0x500:
            return 500;
        case 0x1000:
            return 1000;
        default:
            return 0;
    }
}

// MouseJson uses this for each mode and ShowProfile for --mode, so a single block has the same
// keys as an entry of mouse.modes. `rate` is the stored code, so 0x500 prints as 1280 beside a
// rateHz of 500.
Json ModeJson(const ConstMouseMode& m) {
    Json j;
    j["rate"] = m.ReportRate();
    if (const int hz = RateHz(m.ReportRate())) j["rateHz"] = hz;
    j["dpi"] = DpiJson(m);
    j["pointer"] = PointerJson(m);
    j["liftOff"] = LiftOffJson(m);
    j["angleSnapping"] = m.AngleSnap();
    j["lighting"] = LightingJson(m);
    j["gameValue"] = m.GameValue();
    j["keySets"] = KeySetsJson(m);
    return j;
}

// Needs the whole record: when the session loaded only headers, LoadWhole has to come first, as in
// ShowProfile.
Json ProfileJson(const ProfileRecord& p) {
    Json j;
    j["name"] = p.Name();
    j["id"] = p.Id();
    j["sound"] = p.SoundPath();
    j["mouse"] = MouseJson(p.Ms());
    j["pad"] = PadJson(p.Pad());
    return j;
}

namespace {

std::string RateText(int32_t code) {
    const int hz = RateHz(code);
    return hz ? std::to_string(hz) + " Hz" : Format("code 0x%x", unsigned(code));
}

// The levels in use (1 to the level count): "400 800 1600x800".
std::string DpiLevelsText(const ConstMouseMode& m) {
    // The stored count is limited before the cast: a negative one would turn into a huge size_t,
    // and one above kDpiLevels would read past the last level.
    const size_t count = size_t(std::clamp(m.DpiLevelCount(), 0, int(ConstMouseMode::kDpiLevels)));
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        const DpiLevel d = m.Dpi(i);
        if (!text.empty()) text += ' ';
        text += std::to_string(d.x);
        // Y appears only when it differs from X, whatever SeparateXY says.
        if (d.y != d.x) text += "x" + std::to_string(d.y);
    }
    return text.empty() ? "none" : text;
}

// The distance of the current lift-off level, or "off".
std::string LiftOffText(const ConstMouseMode& m) {
    if (m.LodFlag()) return "off";
    // A stored level past the end takes the last value rather than reading outside the values.
    const size_t level = std::min<size_t>(m.LodLevel(), ConstMouseMode::kLodValues - 1);
    return TenthsText(m.LodValue(level)) + " mm";
}

// Modes, effects and key sets are stored from 0 and shown from 1. The line about the profile is
// printed even when onlyMode limits the table to one row.
void PrintTable(const ProfileRecord& p, std::optional<int> onlyMode) {
    const ConstMouseSettings ms = p.Ms();
    const std::string sound = p.SoundPath();
    // The text built for the sound path is a temporary that lives until printf has returned; its
    // c_str() kept in a variable beforehand would dangle.
    std::printf("%s (id %u): mode %d in use, sensor 0x%04x, %s\n", p.Name().c_str(), p.Id(),
                ms.nMode() + 1, unsigned(ms.SensorId()),
                sound.empty() ? "no sound" : ("sound " + sound).c_str());
    Table table({"MODE", "RATE", "DPI LEVELS", "LIFT-OFF", "LIGHTING", "KEY SET"});
    for (size_t i = 0; i < kModeCount; ++i) {
        if (onlyMode && size_t(*onlyMode) != i) continue;
        const ConstMouseMode m = ms.Mode(i);
        table.Row({std::to_string(i + 1), RateText(m.ReportRate()), DpiLevelsText(m),
                   LiftOffText(m), "effect " + std::to_string(m.CurEffect() + 1),
                   std::to_string(m.CurKeySet() + 1)});
    }
    table.Print();
}

}  // namespace

// The default options open with Read access, so this also works while the window runs. Open loads
// the headers to find the profile by name, LoadWhole then reads that one record, and the lock goes
// before the profile is printed.
int ShowProfile(const CommandLine& cl, const ShowArgs& args) {
    ProfileSession s;
    SessionOptions options;
    options.profiles = ProfileLoad::Headers;  // the names, then the one profile shown
    options.macros = false;
    if (!s.Open(cl, options)) return s.Failure();
    ProfileRecord* p = args.name.empty() ? s.store.Current() : s.store.FindByName(args.name);
    if (!p) {
        PrintError(args.name.empty() ? std::string("there is no current profile")
                                     : "no profile is named \"" + args.name + "\"");
        return exit_code::kFailed;
    }
    // Must come before Unlock(), which would let another command change pro.dct in between, and
    // before any setting is read, since the headers serve only for names and identifiers.
    if (!s.LoadWhole(*p)) return exit_code::kFailed;
    s.Unlock();
    const ProfileRecord& shown = *p;
    if (!args.json)
        PrintTable(shown, args.mode);
    else
        PrintJson(args.mode ? ModeJson(shown.Ms().Mode(size_t(*args.mode))) : ProfileJson(shown));
    return exit_code::kDone;
}
