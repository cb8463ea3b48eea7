// vorlynctl pointer [get | set SETTING VALUE]: which desktop backend the program uses for the
// system pointer settings a mouse mode carries, what it offers, and its values; `set` writes
// one through it (and announces it) as Apply does. Settings: speed (1 to 20), precision (0 or
// 1), doubleClick (ms), wheelLines (lines, -1 one screen at a time), trails (0 off).
// Exit status: 0 done, 1 not offered or refused, 2 usage.

#include <cstdio>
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

std::optional<int32_t> ParseInt(const std::string& text) {
    try {
        size_t used = 0;
        const long v = std::stol(text, &used, 10);
        if (used != text.size()) return std::nullopt;
        return int32_t(v);
    } catch (...) {
        return std::nullopt;
    }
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

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlynctl pointer [get | set SETTING VALUE]\n"
                 "  SETTING: speed (1-20), precision (0|1), doubleClick (ms), "
                 "wheelLines (-1: one screen), trails\n");
    return 2;
}

}  // namespace

int CmdPointer(const CommandLine& cl) {
    const auto& args = cl.args;
    const bool get = args.empty() || (args.size() == 1 && args[0] == "get");
    const bool set = args.size() == 3 && args[0] == "set";
    if (!get && !set) return Usage();
    std::optional<PointerSetting> setting;
    std::optional<int32_t> number;
    if (set) {
        setting = SettingOf(args[1]);
        number = ParseInt(args[2]);
        if (!setting || !number) return Usage();
    }
    // The mouse's ids come from the program folder when there is one; without it every
    // pointer counts.
    StartCore(cl);
    RouteApplyLog(true);  // the backend's notes and failures go to standard error
    const auto pointer = CreateDesktopPointerSettings();
    PrintHeader(*pointer);
    if (get) {
        for (const SettingName& n : kNames) PrintSetting(*pointer, n.setting);
        return 0;
    }
    const PointerValue value = ValueOf(*setting, *number);
    if (!pointer->Support().Has(FeatureOf(*setting, value))) {
        PrintError(pointer->Name() + " does not offer " +
                   PointerFeatureName(FeatureOf(*setting, value)));
        return 1;
    }
    if (!pointer->Set(*setting, value)) {
        std::printf("result: refused\n");
        return 1;
    }
    pointer->Announce(*setting);
    PrintSetting(*pointer, *setting);
    std::printf("result: ok\n");
    return 0;
}
