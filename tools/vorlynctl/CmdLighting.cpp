// vorlynctl lighting [--json]: the lighting effect of a mode and the effects the mouse offers.
// vorlynctl lighting [EFFECT] [--speed N] [--brightness N] [--direction up|down]
//                    [--extra on|off] [--colour #RRGGBB]...: chooses the effect (by its English
// name or its number in the list) and sets the options it offers, as the lighting page stores
// them; written with the general data block (flag 2). Mice with the standard lighting page
// (MsFw 0 to 255).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "English.h"
#include "Json.h"
#include "ProfileJson.h"
#include "SettingsSession.h"
#include "Table.h"
#include "Values.h"
#include "config/EffectNames.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/mouse/GeneralData.h"
#include "device/mouse/MouseApply.h"
#include "text/Catalogue.h"

namespace {

// Lists the lighting effects the mouse offers, or changes the effect of one mode and its options.
// Run opens the settings session, builds the list of offered effects from the product settings in
// gVar, and then goes to Change, the JSON output or List. A change is made on a copy of the stored
// effect entry and reaches the mode only when every option has been accepted, after which the
// session saves and applies it. Effect indexes count from 0 inside the code and from 1 in what the
// user types and sees.
struct LightingArgs {
    SettingsTarget target;
    std::string effect;
    std::optional<int> speed, brightness;
    std::string direction, extra;
    std::vector<std::string> colours;

    // Decides between changing and listing. Speed and brightness are tested for presence, not
    // value, so --speed 0 counts as a change and is then refused by the range check instead of
    // being ignored.
    bool Changes() const {
        return !effect.empty() || speed || brightness || !direction.empty() || !extra.empty() ||
               !colours.empty();
    }
};

constexpr int kDirectionUp = 3;    // the first direction button
constexpr int kDirectionDown = 4;  // the second one

// This variant picks other effect texts and lets nShowOneStream hide the effect with index 10.
bool TailVariant() {
    return ProtocolVariant(gVar.nMsFw) == 3;
}

std::string EffectTextId(int effect, int count) {
    return StandardEffectTextId(effect, count, TailVariant());
}

// One offered effect. The options pointer refers to the entry in gVar.ms and is not owned, so the
// product settings must stay in place while the list is in use.
struct Effect {
    int index = 0;
    std::string name;
    const LedEffect* options = nullptr;
    bool Offers(int option) const { return options->aOpt[size_t(option)] != 0; }
    // Slot 4 of aOpt holds a number of colours, unlike slots 0 to 3, which are read as yes or no.
    int Colours() const { return options->aOpt[4]; }
};
// The values are positions in aOpt, so they cannot be renumbered freely.
enum Option { kSpeed = 0, kBrightness = 1, kDirection = 2, kExtra = 3 };

// The effects of the standard page's menu, in its order.
std::vector<Effect> OfferedEffects() {
    // Limited to kEffectCount because each index is later used to reach an effect entry of the
    // mode.
    const int count = std::min(LedEffectCount(gVar.ms), int(MouseMode::kEffectCount));
    // A set bit hides the effect with that index. Hidden effects leave gaps in the numbering: with
    // four effects and mask 0x4, index 2 is skipped and the list shows numbers 1, 2 and 4.
    uint32_t mask = uint32_t(gVar.ms.nLedMask);
    if (gVar.ms.nShowReaction == 0) mask |= 1u << 9;
    if (TailVariant() && gVar.ms.nShowOneStream == 0) mask |= 1u << 10;
    std::vector<Effect> effects;
    for (int e = 0; e < count; ++e) {
        if (mask & (1u << e)) continue;
        effects.push_back({e, Tc(EffectTextId(e, count)), &gVar.ms.aLedEffect[size_t(e)]});
    }
    return effects;
}

// Returns a pointer into the given vector, or null when nothing matches. A whole number is taken
// only as a list number and is not tried as a name, so "4" finds index 3, or nothing if that
// effect is hidden.
const Effect* FindEffect(const std::vector<Effect>& effects, const std::string& typed) {
    if (const auto n = ParseWhole(typed)) {
        for (const Effect& e : effects)
            if (e.index + 1 == *n) return &e;
        return nullptr;
    }
    for (const Effect& e : effects)
        if (SameName(typed, e.name)) return &e;
    return nullptr;
}

// Slots 1, 1, 0, 0, 2 give "speed, brightness, 2 colours"; an effect with no options gives "-".
std::string OptionsText(const Effect& e) {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (e.Offers(kSpeed)) add("speed");
    if (e.Offers(kBrightness)) add("brightness");
    if (e.Offers(kDirection)) add("direction");
    if (e.Offers(kExtra)) add("extra");
    if (e.Colours() > 0)
        add(std::to_string(e.Colours()) + (e.Colours() == 1 ? " colour" : " colours"));
    return text.empty() ? "-" : text;
}

int List(SettingsSession& s, const std::vector<Effect>& effects) {
    const ConstMouseMode m = s.View();
    const int current = m.CurEffect();
    // The stored effect may be one that the mouse does not offer; then only its number is printed,
    // without a name or options.
    const auto it = std::find_if(effects.begin(), effects.end(),
                                 [current](const Effect& e) { return e.index == current; });
    std::printf("%s: effect %d", s.Where().c_str(), current + 1);
    if (it != effects.end()) {
        const LightEffect le = m.Effect(size_t(current));
        std::printf(" (%s)", it->name.c_str());
        if (it->Offers(kSpeed)) std::printf(", speed %d", le.speed);
        if (it->Offers(kBrightness)) std::printf(", brightness %d", le.brightness);
        if (it->Offers(kDirection))
            std::printf(", direction %s", le.direction == kDirectionDown ? "down" : "up");
        if (it->Offers(kExtra)) std::printf(", extra %s", le.value12 ? "on" : "off");
        if (it->Colours() > 0) {
            std::printf(", colours");
            for (int c = 0; c < int(le.colours.size()); ++c)
                if (le.colourMask & (1u << c))
                    std::printf(" %s", ColourText(le.colours[size_t(c)]).c_str());
        }
    }
    std::printf("\n");
    Table table({"NUMBER", "EFFECT", "OPTIONS"});
    for (const Effect& e : effects)
        table.Row({std::to_string(e.index + 1), e.name, OptionsText(e)});
    table.Print();
    return exit_code::kDone;
}

// Applies the options to the effect entry; a message and false for an option the effect does
// not offer or a value out of range.
bool SetOptions(const LightingArgs& a, const Effect& e, LightEffect& le, int& code) {
    // Stores the exit code for the caller and returns false, so a check can report and leave in
    // one return statement.
    auto refuse = [&](const std::string& text) {
        code = RefuseValue(text);
        return false;
    };
    auto offered = [&](bool given, int option, const char* name) {
        // An option that was not given passes at once; the message is printed only for one that
        // was given and is not offered.
        return !given || e.Offers(option) ||
               refuse(Format("the effect \"%s\" has no %s", e.name.c_str(), name));
    };
    if (!offered(bool(a.speed), kSpeed, "speed") ||
        !offered(bool(a.brightness), kBrightness, "brightness") ||
        !offered(!a.direction.empty(), kDirection, "direction") ||
        !offered(!a.extra.empty(), kExtra, "extra option"))
        return false;
    if (a.speed) {
        if (*a.speed < 1 || *a.speed > 3) return refuse("--speed: 1 to 3");
        le.speed = *a.speed;
    }
    if (a.brightness) {
        if (*a.brightness < 1 || *a.brightness > 4) return refuse("--brightness: 1 to 4");
        le.brightness = *a.brightness;
    }
    // The argument parser admits only "up" and "down", so everything that is not "down" here is
    // "up".
    if (!a.direction.empty()) le.direction = a.direction == "down" ? kDirectionDown : kDirectionUp;
    if (!a.extra.empty()) le.value12 = a.extra == "on" ? 1 : 0;
    if (!a.colours.empty()) {
        const int offeredColours = e.Colours();
        if (offeredColours == 0)
            return refuse(Format("the effect \"%s\" has no colours", e.name.c_str()));
        if (int(a.colours.size()) > offeredColours)
            return refuse(
                Format("the effect \"%s\" takes 1 to %d colours", e.name.c_str(), offeredColours));
        // Only the first n colours are overwritten; later ones keep their stored values but drop
        // out of the mask.
        for (size_t i = 0; i < a.colours.size(); ++i) {
            uint32_t colour = 0;
            if (!ParseColourText(a.colours[i], colour))
                return refuse("--colour \"" + a.colours[i] + "\": expected #RRGGBB");
            le.colours[i] = colour;
        }
        // As the page stores it: the first n swatches are shown, n the colour count.
        le.value64 = int32_t(a.colours.size());
        // Three colours give (1 << 3) - 1 = 7, which marks the first three.
        le.colourMask = (1u << a.colours.size()) - 1;
    }
    return true;
}

int Change(SettingsSession& s, const LightingArgs& a, const std::vector<Effect>& effects) {
    const MouseMode m = s.Mode();
    const Effect* effect = nullptr;
    if (!a.effect.empty()) {
        effect = FindEffect(effects, a.effect);
        if (!effect) {
            std::string names;
            for (const Effect& e : effects)
                names += (names.empty() ? "" : ", ") + std::to_string(e.index + 1) + " " + e.name;
            return RefuseValue("no lighting effect \"" + a.effect + "\"; the mouse offers " +
                               names);
        }
    } else {
        // Without an effect name the options apply to the current effect, which must be among the
        // offered ones because its option table comes from that list.
        const int current = m.CurEffect();
        for (const Effect& e : effects)
            if (e.index == current) effect = &e;
        if (!effect) return RefuseValue("the mode's current effect is not offered; name one");
    }
    // Starting from the stored entry keeps the options that were not given. A refusal below
    // returns before either setter runs, so the mode stays unchanged.
    LightEffect le = m.Effect(size_t(effect->index));
    int code = exit_code::kDone;
    if (!SetOptions(a, *effect, le, code)) return code;
    m.SetCurEffect(effect->index);
    m.SetEffect(size_t(effect->index), le);
    return s.SaveAndApply(apply_flags::kGeneral);
}

int Run(const CommandLine& cl, const LightingArgs& a) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    // The cast turns a negative number into a very large one, so a single comparison rejects
    // values below 0 as well as above 255.
    if (uint32_t(gVar.nMsFw) > 0xFF) {
        PrintError(
            Format("the lighting of this mouse (MsFw %d) has its own page in the window; "
                   "vorlynctl sets the standard lighting only",
                   gVar.nMsFw));
        return exit_code::kFailed;
    }
    // Must come before the list is built, because the effect names are looked up and stored at
    // that point; typed names are then matched against the English ones.
    UseEnglishNames();
    const auto effects = OfferedEffects();
    // Changes are handled before --json is looked at, so a call with both makes the change.
    if (a.Changes()) return Change(s, a, effects);
    if (a.target.json) {
        PrintJson(ModeJson(s.View())["lighting"]);
        return exit_code::kDone;
    }
    return List(s, effects);
}

}  // namespace

void AddLightingCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand("lighting", "show or change the lighting effect of a mode");
    auto a = std::make_shared<LightingArgs>();
    AddTargetOptions(*cmd, a->target);
    cmd->add_option("EFFECT", a->effect, "the effect: its name or its number in the list");
    cmd->add_option("--speed", a->speed, "speed, 1 to 3")->type_name("N");
    cmd->add_option("--brightness", a->brightness, "brightness, 1 to 4")->type_name("N");
    cmd->add_option("--direction", a->direction, "direction, up or down")
        ->check(CLI::IsMember({"up", "down"}));
    cmd->add_option("--extra", a->extra, "the effect's extra option, on or off")
        ->check(CLI::IsMember({"on", "off"}));
    // Each use of the option takes one argument, so a following EFFECT is not swallowed as another
    // colour. Commas still split that argument: #FF0000,#00FF00 gives two colours.
    cmd->add_option("--colour,--color", a->colours, "a colour as #RRGGBB; repeat for more")
        ->type_name("#RRGGBB")
        ->allow_extra_args(false)
        ->delimiter(',');
    cmd->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a); });
}
