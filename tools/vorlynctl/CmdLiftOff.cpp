// vorlynctl liftoff [--json]: the lift-off distance of a mode.
// vorlynctl liftoff set LEVEL MM: a level's distance in millimetres (one of LODSet, in tenths
//   as "1.2"); liftoff count N: the levels in use; liftoff on | off: the lift-off switch.
// Products with the single-distance bar (LODBar) have level 1 only. Written by the lift-off
// command in protocol variant 4 (flag 20), else inside the general data block (flag 2).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "Json.h"
#include "ProfileJson.h"
#include "SettingsSession.h"
#include "Table.h"
#include "Values.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/mouse/GeneralData.h"
#include "device/mouse/MouseApply.h"

namespace {

constexpr int kMaxLevels = 8;  // the level boxes of the lift-off page

struct LiftOffArgs {
    SettingsTarget target;
    std::string level, distance, count;
};

bool BarForm() {
    return gVar.ms.nLODBar != 0;
}

// The distances the mouse offers, in tenths of a millimetre: the leading non-zero LODSet bytes.
std::vector<int64_t> Choices() {
    std::vector<int64_t> values;
    for (uint8_t v : gVar.ms.aLODSet) {
        if (v == 0) break;
        values.push_back(v);
    }
    return values;
}

int LevelsOffered() {
    return std::clamp(int(gVar.ms.nLOD & 0xFF), 1, kMaxLevels);
}

uint32_t ApplyFlags() {
    return ProtocolVariant(gVar.nMsFw) == 4 ? apply_flags::kLiftOff : apply_flags::kGeneral;
}

int List(SettingsSession& s) {
    const ConstMouseMode m = s.View();
    if (BarForm()) {
        std::printf("%s: lift-off %s mm\n", s.Where().c_str(), TenthsText(m.LodValue(0)).c_str());
        return exit_code::kDone;
    }
    std::printf("%s: lift-off %s, %d of %d levels in use\n", s.Where().c_str(),
                m.LodFlag() ? "off" : "on", m.LodCount(), LevelsOffered());
    Table table({"LEVEL", "DISTANCE", "IN USE"});
    for (int i = 0; i < LevelsOffered(); ++i)
        table.Row({std::to_string(i + 1), TenthsText(m.LodValue(size_t(i))) + " mm",
                   (m.LodMask() & (1 << i)) ? "no" : "yes"});
    table.Print();
    return exit_code::kDone;
}

int Set(SettingsSession& s, const LiftOffArgs& a) {
    const int levels = BarForm() ? 1 : LevelsOffered();
    const auto level = ParseWhole(a.level);
    if (!level || *level < 1 || *level > levels)
        return RefuseValue(
            levels == 1 ? "LEVEL \"" + a.level +
                              "\": this mouse has one lift-off "
                              "distance, level 1"
                        : Format("LEVEL \"%s\": the levels are 1 to %d", a.level.c_str(), levels));
    const auto choices = Choices();
    const auto tenths = ParseTenths(a.distance);
    if (!tenths || std::find(choices.begin(), choices.end(), *tenths) == choices.end()) {
        std::vector<std::string> mm;
        std::string text;
        for (int64_t c : choices) text += (text.empty() ? "" : ", ") + TenthsText(c);
        return RefuseValue("lift-off distance \"" + a.distance +
                           "\" is not offered; the mouse "
                           "takes " +
                           text + " mm");
    }
    s.Mode().SetLodValue(size_t(*level - 1), uint8_t(*tenths));
    return s.SaveAndApply(ApplyFlags());
}

int Count(SettingsSession& s, const LiftOffArgs& a) {
    if (BarForm()) return RefuseValue("this mouse has one lift-off distance; there is no count");
    const auto n = ParseWhole(a.count);
    if (!n || *n < 1 || *n > LevelsOffered())
        return RefuseValue(Format("COUNT \"%s\": the mouse takes 1 to %d levels", a.count.c_str(),
                                  LevelsOffered()));
    const MouseMode m = s.Mode();
    // As the lift-off page stores it: bit i of the mask for every level from the count on.
    uint8_t mask = 0;
    for (int i = 0; i < kMaxLevels; ++i)
        if (i >= *n) mask |= uint8_t(1 << i);
    m.SetLod(MouseMode::kLodCountAt, uint8_t(*n));
    m.SetLod(MouseMode::kLodMaskAt, mask);
    return s.SaveAndApply(ApplyFlags());
}

int Switch(SettingsSession& s, bool on) {
    if (BarForm()) return RefuseValue("this mouse has no lift-off switch");
    // The switch's checked state is the flag, and checked shows "off".
    s.Mode().SetLod(MouseMode::kLodFlagAt, on ? 0 : 1);
    return s.SaveAndApply(ApplyFlags());
}

enum class Action { List, Set, Count, On, Off };

int Run(const CommandLine& cl, const LiftOffArgs& a, Action action) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    if (gVar.ms.nShowLOD == 0)
        return RefuseValue("this mouse has no lift-off setting (ShowLOD is 0)");
    switch (action) {
        case Action::List:
            if (a.target.json) {
                PrintJson(ModeJson(s.View())["liftOff"]);
                return exit_code::kDone;
            }
            return List(s);
        case Action::Set:
            return Set(s, a);
        case Action::Count:
            return Count(s, a);
        case Action::On:
        case Action::Off:
            return Switch(s, action == Action::On);
    }
    return exit_code::kFailed;
}

}  // namespace

void AddLiftOffCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand("liftoff", "show or change the lift-off distance of a mode");
    cmd->require_subcommand(0, 1);
    auto a = std::make_shared<LiftOffArgs>();
    AddTargetOptions(*cmd, a->target);
    auto* set = cmd->add_subcommand("set", "set a level's distance in millimetres");
    set->add_option("LEVEL", a->level, "the level, from 1")->required();
    set->add_option("MM", a->distance, "the distance, e.g. 1.2")->required();
    set->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a, Action::Set); });
    auto* count = cmd->add_subcommand("count", "how many levels are in use");
    count->add_option("N", a->count, "the number of levels")->required();
    count->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a, Action::Count); });
    cmd->add_subcommand("on", "turn the lift-off function on")->callback([&cli, a] {
        cli.exitCode = Run(cli.cl, *a, Action::On);
    });
    cmd->add_subcommand("off", "turn the lift-off function off")->callback([&cli, a] {
        cli.exitCode = Run(cli.cl, *a, Action::Off);
    });
    cmd->callback([&cli, a, cmd] {
        if (cmd->get_subcommands().empty()) cli.exitCode = Run(cli.cl, *a, Action::List);
    });
}
