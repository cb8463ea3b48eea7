// vorlynctl dpi [--json]: the DPI levels of the current (or --profile, --mode) mode.
// vorlynctl dpi set LEVEL VALUE | set LEVEL X Y: a level's resolution (separate X and Y on the
//   sensors that have them); dpi count N: how many levels the mouse cycles through;
//   dpi select LEVEL: the level the mouse uses now (kept by the mouse, not in the profile).
// Values come from the configured sensor's resolution list; levels are numbered from 1 as the
// window shows them. Changes are saved and written with the general data block (flag 2).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "Json.h"
#include "ProfileJson.h"
#include "SettingsSession.h"
#include "Table.h"
#include "Values.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/DeviceState.h"
#include "device/mouse/MouseApply.h"

namespace {

struct DpiArgs {
    SettingsTarget target;
    std::string level, x, y, count;
};

// The sensor the product data configures, with its resolution list and level count.
struct SensorData {
    uint32_t id = 0;
    std::span<const uint32_t> resolutions;
    int levels = 0;  // DM: the level boxes the window shows
};

std::optional<SensorData> ConfiguredSensor() {
    SensorData s;
    s.id = gVar.sensor.nSensor;
    const SensorResolution* r = FindResolutions(s.id);
    const SensorCfg* cfg = CurrentSensorCfg();
    if (!r || r->nCount == 0 || !cfg) {
        PrintError(Format("the configured sensor %04x has no resolution list", unsigned(s.id)));
        return std::nullopt;
    }
    s.resolutions = r->List();
    s.levels = std::clamp(cfg->nDM, 1, int(ConstMouseMode::kDpiLevels));
    return s;
}

// A 1-based level number within 1..last; a message otherwise.
std::optional<size_t> LevelIndex(const std::string& text, int last, const char* what) {
    const auto n = ParseWhole(text);
    if (!n || *n < 1 || *n > last) {
        RefuseValue(Format("%s \"%s\": the levels are 1 to %d", what, text.c_str(), last));
        return std::nullopt;
    }
    return size_t(*n - 1);
}

std::optional<int32_t> Resolution(const std::string& text, const SensorData& sensor) {
    const auto n = ParseWhole(text);
    if (n)
        for (uint32_t r : sensor.resolutions)
            if (int64_t(r) == *n) return int32_t(r);
    RefuseValue(Format("DPI \"%s\" is not offered by sensor %04x; it offers ", text.c_str(),
                       unsigned(sensor.id)) +
                DescribeValues(sensor.resolutions));
    return std::nullopt;
}

int List(SettingsSession& s) {
    const ConstMouseMode m = s.View();
    const auto sensor = ConfiguredSensor();
    const int shown = sensor ? sensor->levels : int(ConstMouseMode::kDpiLevels);
    std::printf("%s: %d of %d levels in use, separate X and Y %s\n", s.Where().c_str(),
                m.DpiLevelCount(), shown, m.SeparateXY() ? "on" : "off");
    Table table({"LEVEL", "X", "Y", "COLOUR", "IN USE"});
    for (int i = 0; i < shown; ++i) {
        const DpiLevel d = m.Dpi(size_t(i));
        table.Row({std::to_string(i + 1), std::to_string(d.x), std::to_string(d.y),
                   ColourText(d.colour), d.disabled ? "no" : "yes"});
    }
    table.Print();
    return exit_code::kDone;
}

int Set(SettingsSession& s, const DpiArgs& a) {
    const auto sensor = ConfiguredSensor();
    if (!sensor) return exit_code::kFailed;
    const auto level = LevelIndex(a.level, sensor->levels, "LEVEL");
    if (!level) return exit_code::kUsage;
    const auto x = Resolution(a.x, *sensor);
    if (!x) return exit_code::kUsage;
    std::optional<int32_t> y = x;
    const MouseMode m = s.Mode();
    if (!a.y.empty()) {
        if (!SensorHasSeparateXY(sensor->id) || gVar.ms.nShowXY == 0)
            return RefuseValue(
                Format("sensor %04x takes one resolution for X and Y; give one VALUE",
                       unsigned(sensor->id)));
        y = Resolution(a.y, *sensor);
        if (!y) return exit_code::kUsage;
        if (*y != *x) m.SetSeparateXY(1);
    }
    DpiLevel d = m.Dpi(*level);
    d.x = *x;
    d.y = *y;
    m.SetDpi(*level, d);
    return s.SaveAndApply(apply_flags::kGeneral);
}

int Count(SettingsSession& s, const DpiArgs& a) {
    const auto sensor = ConfiguredSensor();
    if (!sensor) return exit_code::kFailed;
    const auto n = ParseWhole(a.count);
    if (!n || *n < 1 || *n > sensor->levels)
        return RefuseValue(Format("COUNT \"%s\": the mouse takes 1 to %d levels", a.count.c_str(),
                                  sensor->levels));
    const MouseMode m = s.Mode();
    m.SetDpiLevelCount(int32_t(*n));
    // As the DPI page stores it: the levels it shows are in use below the count.
    for (int i = 0; i < sensor->levels; ++i) {
        DpiLevel d = m.Dpi(size_t(i));
        d.disabled = i >= *n ? 1 : 0;
        m.SetDpi(size_t(i), d);
    }
    return s.SaveAndApply(apply_flags::kGeneral);
}

int Select(SettingsSession& s, const DpiArgs& a, bool noApply) {
    if (noApply)
        return RefuseValue(
            "the current level is kept by the mouse, not in the profile: "
            "dpi select cannot run with --no-apply");
    const ConstMouseMode m = s.View();
    const int count = std::clamp(m.DpiLevelCount(), 1, int(ConstMouseMode::kDpiLevels));
    const auto level = LevelIndex(a.level, count, "LEVEL");
    if (!level) return exit_code::kUsage;
    if (m.Dpi(*level).disabled)
        return RefuseValue(Format("level %zu is not in use (dpi count)", *level + 1));
    const size_t mode = s.ModeIndex();
    // The general data block carries the level the mouse is to use.
    return s.ApplyOnly(apply_flags::kGeneral, [mode, level] {
        g_nCurDpiLevel[mode] = int32_t(*level);
        return true;
    });
}

enum class Action { List, Set, Count, Select };

int Run(const CommandLine& cl, const DpiArgs& a, Action action) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    switch (action) {
        case Action::List:
            if (a.target.json) {
                PrintJson(ModeJson(s.View())["dpi"]);
                return exit_code::kDone;
            }
            return List(s);
        case Action::Set:
            return Set(s, a);
        case Action::Count:
            return Count(s, a);
        case Action::Select:
            return Select(s, a, a.target.noApply);
    }
    return exit_code::kFailed;
}

}  // namespace

void AddDpiCommand(CLI::App& app, Cli& cli) {
    auto* dpi = app.add_subcommand("dpi", "show or change the DPI levels of a mode");
    dpi->require_subcommand(0, 1);
    auto a = std::make_shared<DpiArgs>();
    AddTargetOptions(*dpi, a->target);

    auto* set = dpi->add_subcommand("set", "set a level's resolution: LEVEL VALUE, or LEVEL X Y");
    set->add_option("LEVEL", a->level, "the level, from 1")->required();
    set->add_option("VALUE", a->x, "the resolution (X when Y follows)")->required();
    set->add_option("Y", a->y, "the Y resolution, on sensors with separate X and Y");
    set->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a, Action::Set); });

    auto* count = dpi->add_subcommand("count", "how many levels the mouse cycles through");
    count->add_option("N", a->count, "the number of levels")->required();
    count->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a, Action::Count); });

    auto* select = dpi->add_subcommand("select", "make a level the one the mouse uses now");
    select->add_option("LEVEL", a->level, "the level, from 1")->required();
    select->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a, Action::Select); });

    dpi->callback([&cli, a, dpi] {
        if (dpi->get_subcommands().empty()) cli.exitCode = Run(cli.cl, *a, Action::List);
    });
}
