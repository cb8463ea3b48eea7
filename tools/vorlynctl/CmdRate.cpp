// vorlynctl rate [HZ]: the report rate of a mode, or sets it to one of the sensor's choices
//   (RATE1 to RATE4; written with the general data block, flag 2).
// vorlynctl debounce [MS]: the mouse's debounce time, or sets it to one of the description's
//   choices (DebounceVal, each value counting 2 ms). The mouse keeps it, not the profile:
//   it is read from the mouse and written with flag 40.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "Json.h"
#include "MouseDevice.h"
#include "ProfileJson.h"
#include "SettingsSession.h"
#include "Values.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "device/mouse/MouseApply.h"

namespace {

struct ValueArgs {
    SettingsTarget target;
    std::string value;
};

// The report rates of the configured sensor in Hz with their codes (0x125 ... 0x1000).
std::vector<std::pair<int64_t, int32_t>> RateChoices() {
    std::vector<std::pair<int64_t, int32_t>> choices;
    const SensorCfg* cfg = CurrentSensorCfg();
    if (!cfg) return choices;
    for (int32_t code : cfg->aRate)
        if (const int hz = RateHz(code)) choices.push_back({hz, code});
    return choices;
}

int Rate(const CommandLine& cl, const ValueArgs& a) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    const MouseMode m = s.Mode();
    if (a.value.empty()) {
        const int hz = RateHz(m.ReportRate());
        if (a.target.json) {
            Json j{{"rate", m.ReportRate()}};
            if (hz) j["rateHz"] = hz;
            PrintJson(j);
        } else if (hz) {
            std::printf("%d Hz\n", hz);
        } else {
            std::printf("unknown (code 0x%x)\n", unsigned(m.ReportRate()));
        }
        return exit_code::kDone;
    }
    const auto choices = RateChoices();
    std::vector<int64_t> offered;
    for (const auto& [hz, code] : choices) offered.push_back(hz);
    const auto hz = ParseWhole(a.value);
    for (const auto& [choiceHz, code] : choices) {
        if (!hz || *hz != choiceHz) continue;
        m.SetReportRate(code);
        return s.SaveAndApply(apply_flags::kGeneral);
    }
    return RefuseValue("report rate \"" + a.value + "\" is not offered; the mouse takes " +
                       DescribeValues(offered) + " Hz");
}

// The debounce choices: the non-zero DebounceVal bytes, as the mouse counts them.
std::vector<int64_t> DebounceChoices() {
    std::vector<int64_t> values;
    for (uint8_t v : gVar.ms.aDebounceVal)
        if (v != 0) values.push_back(v);
    return values;
}

int Debounce(const CommandLine& cl, const ValueArgs& a) {
    SettingsSession s;
    if (!s.Open(cl, a.target)) return s.Failure();
    if (gVar.ms.nShowDebounce == 0)
        return RefuseValue("this mouse has no debounce setting (ShowDebounce is 0)");
    if (a.value.empty()) {
        // The mouse keeps the value: discovery reads it.
        CDevDace dev;
        if (!OpenMouse(cl, dev)) return ReportNoMouse(cl, dev);
        if (a.target.json)
            PrintJson({{"debounce", gVar.nDebounce}, {"ms", 2 * gVar.nDebounce}});
        else
            std::printf("%d ms\n", 2 * gVar.nDebounce);
        return exit_code::kDone;
    }
    if (a.target.noApply)
        return RefuseValue(
            "the debounce time is kept by the mouse, not in the profile: "
            "debounce MS cannot run with --no-apply");
    std::vector<int64_t> ms;
    for (int64_t v : DebounceChoices()) ms.push_back(2 * v);
    const auto wanted = ParseWhole(a.value);
    if (!wanted || std::find(ms.begin(), ms.end(), *wanted) == ms.end())
        return RefuseValue("debounce \"" + a.value + "\" is not offered; the mouse takes " +
                           DescribeValues(ms) + " ms");
    const int32_t value = int32_t(*wanted / 2);
    return s.ApplyOnly(apply_flags::kDebounce, [value] {
        gVar.nDebounce = value;
        return true;
    });
}

}  // namespace

void AddRateCommands(CLI::App& app, Cli& cli) {
    auto* rate = app.add_subcommand("rate", "show or set a mode's report rate (Hz)");
    auto r = std::make_shared<ValueArgs>();
    AddTargetOptions(*rate, r->target);
    rate->add_option("HZ", r->value, "the new rate: 125, 250, 500 or 1000 as the sensor offers");
    rate->callback([&cli, r] { cli.exitCode = Rate(cli.cl, *r); });

    auto* debounce = app.add_subcommand("debounce", "show or set the mouse's debounce time (ms)");
    auto d = std::make_shared<ValueArgs>();
    AddTargetOptions(*debounce, d->target);
    debounce->add_option("MS", d->value, "the new time in milliseconds");
    debounce->callback([&cli, d] { cli.exitCode = Debounce(cli.cl, *d); });
}
