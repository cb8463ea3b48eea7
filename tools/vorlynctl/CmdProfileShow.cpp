// profile show [NAME] [--mode N]: the fields of one profile as JSON, read from the store and
// never written back. The keys are documented in docs/cli.md; scripts and window tests rely on
// their names and order.
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CmdProfileSession.h"
#include "JsonWriter.h"
#include "device/pad/PadReport.h"
#include "profile/ProfileRecord.h"

namespace {

using profile_layout::kKeySets;
using profile_layout::kKeysPerSet;
using profile_layout::kModeCount;

struct ShowArgs {
    std::string name;            // empty: the current profile
    std::optional<size_t> mode;  // --mode N: only mode block N
};

std::optional<size_t> ModeNumber(const std::string& text) {
    size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n >= kModeCount)
        return std::nullopt;
    return n;
}

// The words after "show"; nothing when they are not [NAME] [--mode N] in any order.
std::optional<ShowArgs> ParseShowArgs(const std::vector<std::string>& words) {
    ShowArgs args;
    bool named = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--mode" && !args.mode && i + 1 < words.size()) {
            args.mode = ModeNumber(words[++i]);
            if (!args.mode) return std::nullopt;
        } else if (w.starts_with("-") || named) {
            return std::nullopt;
        } else {
            args.name = w;
            named = true;
        }
    }
    return args;
}

std::string HexText(uint32_t value) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "0x%08X", value);
    return buf;
}

// The rate in Hz of a report rate code whose hexadecimal digits read as the rate; 0 for codes
// the mice do not know.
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

template <typename List>
void Colours(JsonWriter& w, std::string_view key, const List& colours) {
    w.BeginArray(key);
    for (uint32_t c : colours) w.Colour({}, c);
    w.EndArray();
}

void PrintDpi(JsonWriter& w, const ConstMouseMode& m) {
    w.BeginObject("dpi");
    w.Value("separateXY", m.SeparateXY());
    w.Value("count", m.DpiLevelCount());
    w.BeginArray("levels");
    for (size_t i = 0; i < ConstMouseMode::kDpiLevels; ++i) {
        const DpiLevel d = m.Dpi(i);
        w.BeginObject();
        w.Value("x", d.x);
        w.Value("y", d.y);
        w.Colour("colour", d.colour);
        w.Value("disabled", d.disabled);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void PrintPointer(JsonWriter& w, const ConstMouseMode& m) {
    static constexpr const char* kKeys[ConstMouseMode::kSysValues] = {
        "wheelLines", "doubleClick", "speed", "precision", "trails"};
    w.BeginObject("pointer");
    for (size_t i = 0; i < ConstMouseMode::kSysValues; ++i) w.Value(kKeys[i], m.SysValue(i));
    w.EndObject();
}

void PrintLiftOff(JsonWriter& w, const ConstMouseMode& m) {
    w.BeginObject("liftOff");
    w.Value("byteCount", m.LodByteCount());
    w.Value("level", m.LodLevel());
    w.Value("disabledMask", m.LodMask());
    w.Value("count", m.LodCount());
    w.BeginArray("values");
    for (size_t i = 0; i < ConstMouseMode::kLodValues; ++i) w.Value({}, m.LodValue(i));
    w.EndArray();
    w.Value("flag", m.LodFlag());
    w.EndObject();
}

void PrintEffect(JsonWriter& w, const LightEffect& e) {
    w.BeginObject();
    w.Value("speed", e.speed);
    w.Value("brightness", e.brightness);
    w.Value("direction", e.direction);
    w.Value("value12", e.value12);
    Colours(w, "colours", e.colours);
    w.Value("mask", e.colourMask);
    w.Value("value60", e.value60);
    w.Value("count", e.value64);
    w.EndObject();
}

void PrintLighting(JsonWriter& w, const ConstMouseMode& m) {
    w.BeginObject("lighting");
    w.Value("effect", m.CurEffect());
    w.BeginArray("effects");
    for (size_t k = 0; k < ConstMouseMode::kEffectCount; ++k) PrintEffect(w, m.Effect(k));
    w.EndArray();
    w.Value("value", m.LightValue());
    w.Value("tripleIndex", m.TripleIndex());
    w.BeginArray("triples");
    for (size_t j = 0; j < 3; ++j) {
        const auto t = m.Triple(j);
        w.BeginObject();
        w.Numbers("values", std::array{t[0], t[1]});
        w.Colour("colour", uint32_t(t[2]));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void PrintKey(JsonWriter& w, const KeyInfo& k) {
    w.BeginObject();
    w.Value("function", HexText(k.FunID));
    w.Value("matrix", k.MatrixInx);
    w.Value("macro", k.MacroID);
    w.Value("modifiers", k.modifiers);
    w.Value("key1", k.key1);
    w.Value("key2", k.key2);
    w.Value("param", k.param);
    w.Colour("colour", k.colour);
    w.EndObject();
}

void PrintKeySets(JsonWriter& w, const ConstMouseMode& m) {
    w.BeginObject("keySets");
    w.Value("current", m.CurKeySet());
    w.BeginArray("sets");
    for (size_t s = 0; s < kKeySets; ++s) {
        w.BeginArray();
        for (size_t i = 0; i < kKeysPerSet; ++i) PrintKey(w, m.Key(s, i));
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
}

void PrintMode(JsonWriter& w, const ConstMouseMode& m) {
    w.BeginObject();
    w.Value("rate", m.ReportRate());
    if (const int hz = RateHz(m.ReportRate())) w.Value("rateHz", hz);
    PrintDpi(w, m);
    PrintPointer(w, m);
    PrintLiftOff(w, m);
    w.Value("angleSnapping", m.AngleSnap());
    PrintLighting(w, m);
    w.Value("gameValue", m.GameValue());
    PrintKeySets(w, m);
    w.EndObject();
}

void PrintMouse(JsonWriter& w, const ConstMouseSettings& ms) {
    w.BeginObject("mouse");
    w.Value("mode", ms.nMode());
    w.Value("sensor", ms.SensorId());
    w.BeginArray("modes");
    for (size_t m = 0; m < kModeCount; ++m) PrintMode(w, ms.Mode(m));
    w.EndArray();
    w.EndObject();
}

void PrintPad(JsonWriter& w, const ConstPadSettings& pad) {
    using namespace pad_entry;
    constexpr size_t kExtraAt = 12;  // the pad page's hidden option, kept as stored
    w.BeginObject("pad");
    w.Value("effect", pad.CurEffect());
    w.BeginArray("entries");
    for (size_t k = 0; k < ConstPadSettings::kEntries; ++k) {
        std::array<uint32_t, kPadColours> colours{};
        for (size_t c = 0; c < kPadColours; ++c) colours[c] = pad.EntryValue(k, kColoursAt + 4 * c);
        w.BeginObject();
        w.Value("speed", int32_t(pad.EntryValue(k, kSpeedAt)));
        w.Value("brightness", int32_t(pad.EntryValue(k, kBrightnessAt)));
        w.Value("direction", int32_t(pad.EntryValue(k, kDirectionAt)));
        w.Value("extra", int32_t(pad.EntryValue(k, kExtraAt)));
        Colours(w, "colours", colours);
        w.Value("mask", pad.EntryValue(k, kMaskAt));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void PrintProfile(JsonWriter& w, const ProfileRecord& p) {
    w.BeginObject();
    w.Value("name", p.Name());
    w.Value("id", p.Id());
    w.Value("sound", p.SoundPath());
    PrintMouse(w, p.Ms());
    PrintPad(w, p.Pad());
    w.EndObject();
}

}  // namespace

int ShowProfile(const CommandLine& cl, const SessionOptions& o) {
    const std::optional<ShowArgs> args = ParseShowArgs(o.words);
    if (!args) {
        std::fprintf(stderr, "usage: vorlynctl profile show [NAME] [--mode 0|1|2]\n");
        return 2;
    }
    ProfileSession s;
    if (!s.Open(cl, o)) return 2;
    const ProfileRecord* p =
        args->name.empty() ? s.store.Current() : s.store.FindByName(args->name);
    if (!p) {
        PrintError(args->name.empty() ? std::string("there is no current profile")
                                      : "no profile is named \"" + args->name + "\"");
        return 1;
    }
    JsonWriter w;
    if (args->mode)
        PrintMode(w, p->Ms().Mode(*args->mode));
    else
        PrintProfile(w, *p);
    std::fputs(w.str().c_str(), stdout);
    return 0;
}
