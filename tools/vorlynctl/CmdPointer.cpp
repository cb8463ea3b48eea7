// vorlynctl pointer [get | set SETTING VALUE]: which desktop backend the program uses for the
// system pointer settings a mouse mode carries, what it offers, and its values; `set` writes
// one through it (and announces it) as Apply does. Settings: speed (1 to 20), precision (0 or
// 1), doubleClick (ms), wheelLines (lines, -1 one screen at a time), trails (0 off).
// Exit status: 0 done, 1 not offered or refused, 2 usage.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "ApplyTerminal.h"
#include "CmdProfileSession.h"
#include "Commands.h"
#include "core/GlobalVar.h"
#include "device/mouse/DesktopPointer.h"
#include "platform/SystemPointerSettings.h"

namespace {

struct SettingName {
    const char* name;
    PointerSetting setting;
};

// In the order of the mode block, with the names of `profile show`.
constexpr SettingName kNames[] = {
    {"wheelLines", PointerSetting::WheelScrollLines},
    {"doubleClick", PointerSetting::DoubleClickTime},
    {"speed", PointerSetting::Speed},
    {"precision", PointerSetting::Mouse},
    {"trails", PointerSetting::Trails},
};

std::optional<PointerSetting> SettingOf(const std::string& name) {
    for (const SettingName& n : kNames)
        if (name == n.name) return n.setting;
    return std::nullopt;
}

const char* NameOf(PointerSetting setting) {
    for (const SettingName& n : kNames)
        if (n.setting == setting) return n.name;
    return "";
}

// Precision travels as 0 or 1, like the mode block; the others as their value.
PointerValue ValueOf(PointerSetting setting, int32_t n) {
    if (setting == PointerSetting::Mouse) return n != 0 ? kPrecisionOn : kPrecisionOff;
    return {n, 0, 0};
}
int32_t Shown(PointerSetting setting, const PointerValue& value) {
    return setting == PointerSetting::Mouse ? (PrecisionOf(value) ? 1 : 0) : value[0];
}

// "speed: 12", "speed: unknown" (offered, but the desktop did not tell), "trails: not offered".
void PrintSetting(SystemPointerSettings& pointer, PointerSetting setting) {
    const PointerSupport support = pointer.Support();
    const bool offered =
        setting == PointerSetting::WheelScrollLines
            ? support.Has(PointerFeature::WheelLines) || support.Has(PointerFeature::WheelOneScreen)
            : support.Has(FeatureOf(setting, {}));
    if (!offered) {
        std::printf("%s: not offered\n", NameOf(setting));
        return;
    }
    const auto value = pointer.Get(setting);
    if (value)
        std::printf("%s: %d\n", NameOf(setting), Shown(setting, *value));
    else
        std::printf("%s: unknown\n", NameOf(setting));
}

void PrintHeader(SystemPointerSettings& pointer) {
    std::printf("backend: %s\n", pointer.Name().c_str());
    if (gVar.nMsFw != 0 && gVar.ms.nPID != 0)
        std::printf("mouse: %04x:%04x\n", gVar.ms.nVID, gVar.ms.nPID);
    else
        std::printf("mouse: not configured (every pointer)\n");
    std::string offers;
    for (PointerFeature f : kPointerFeatures)
        if (pointer.Support().Has(f))
            offers += std::string(offers.empty() ? "" : " ") + PointerFeatureName(f);
    std::printf("offers: %s\n", offers.empty() ? "nothing" : offers.c_str());
}

}  // namespace

namespace {

struct PointerArgs {
    std::string setting;
    int32_t value = 0;
};

int Run(const CommandLine& cl, const PointerArgs* set) {
    std::optional<PointerSetting> setting;
    if (set) {
        setting = SettingOf(set->setting);
        if (!setting) {
            PrintError("no pointer setting \"" + set->setting +
                       "\"; the settings: wheelLines, doubleClick, speed, precision, trails");
            return exit_code::kUsage;
        }
    }
    // The mouse's ids come from the program folder when there is one; without it every
    // pointer counts.
    StartCore(cl);
    RouteApplyLog(true);  // the backend's notes and failures go to standard error
    const auto pointer = CreateDesktopPointerSettings();
    PrintHeader(*pointer);
    if (!set) {
        for (const SettingName& n : kNames) PrintSetting(*pointer, n.setting);
        return exit_code::kDone;
    }
    const PointerValue value = ValueOf(*setting, set->value);
    if (!pointer->Support().Has(FeatureOf(*setting, value))) {
        PrintError(pointer->Name() + " does not offer " +
                   PointerFeatureName(FeatureOf(*setting, value)));
        return exit_code::kFailed;
    }
    if (!pointer->Set(*setting, value)) {
        std::printf("result: refused\n");
        return exit_code::kFailed;
    }
    pointer->Announce(*setting);
    PrintSetting(*pointer, *setting);
    std::printf("result: ok\n");
    return exit_code::kDone;
}

}  // namespace

void AddPointerCommand(CLI::App& app, Cli& cli) {
    auto* pointer = app.add_subcommand(
        "pointer", "the desktop's pointer settings, read and written as Apply does");
    pointer->require_subcommand(0, 1);
    auto* get = pointer->add_subcommand("get", "show the backend and the settings (the default)");
    auto a = std::make_shared<PointerArgs>();
    auto* set = pointer->add_subcommand("set", "write one setting through the backend");
    set->add_option("SETTING", a->setting,
                    "speed (1-20), precision (0|1), doubleClick (ms), wheelLines (-1: one "
                    "screen), trails")
        ->required();
    set->add_option("VALUE", a->value, "the value")->required()->allow_extra_args(false);
    get->callback([&cli] { cli.exitCode = Run(cli.cl, nullptr); });
    set->callback([&cli, a] { cli.exitCode = Run(cli.cl, a.get()); });
    pointer->callback([&cli, pointer] {
        if (pointer->get_subcommands().empty()) cli.exitCode = Run(cli.cl, nullptr);
    });
}
