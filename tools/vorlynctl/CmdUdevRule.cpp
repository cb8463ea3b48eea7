// vorlynctl udev-rule [--with-fallback-ids] [--modalias]: the udev rule that lets the user at the
// seat open the HID nodes of every device family the product data configures (mouse, keyboard,
// pad), and nobody else; with --modalias the devices' USB modaliases instead, one per line (for the
// AppStream file). The build writes the shipped rule and the AppStream file's list with it.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/TextUtil.h"

namespace {

// The two product ids the mouse discovery tries after the configured one. Other products of
// the vendor may use them too, so the rule names them only when asked.
constexpr uint16_t kMouseFallbackIds[] = {0x1007, 0x0028};

struct RuleLine {
    std::string family;  // what the ids belong to, for the comment above the line
    uint16_t vendor = 0;
    uint16_t product = 0;
};

void Add(std::vector<RuleLine>& lines, const std::string& family, uint16_t vendor,
         uint16_t product) {
    if (vendor == 0 || product == 0) return;
    for (const RuleLine& l : lines)
        if (l.vendor == vendor && l.product == product) return;
    lines.push_back({family, vendor, product});
}

std::vector<RuleLine> ConfiguredDevices(bool withFallbackIds) {
    std::vector<RuleLine> lines;
    if (gVar.nMsFw != 0) {
        Add(lines, "mouse (cfg.ini [MS] VID, PID)", gVar.ms.nVID, gVar.ms.nPID);
        if (withFallbackIds)
            for (uint16_t id : kMouseFallbackIds)
                Add(lines, "mouse, an id the discovery also tries", gVar.ms.nVID, id);
    }
    // A mouse with a companion keyboard drives it without KbFw.
    if (gVar.nKbFw != 0 || gVar.ms.aKeySwVk[0] != 0)
        Add(lines, "keyboard (cfg.ini [KB] VID, PID)", gVar.kb.nVID, gVar.kb.nPID);
    if (gVar.nPadFw != 0)
        Add(lines, "mouse pad (cfg.ini [PAD] VID, PID)", gVar.pad.nVID, gVar.pad.nPID);
    return lines;
}

void PrintRule(const std::vector<RuleLine>& lines, bool withFallbackIds) {
    std::printf(
        "# Vorlyn: lets the user logged in at the seat read and write the HID nodes of the\n"
        "# devices below, and nobody else (the node stays root-only; systemd-logind adds an\n"
        "# access entry for the active user through the \"uaccess\" tag, which must be set\n"
        "# before 73-seat-late.rules: keep the 70- prefix of the file name).\n"
        "#\n"
        "# Written by \"vorlynctl udev-rule\" from the product data (cfg.ini). The program opens\n"
        "# the vendor-defined interfaces of each device; a rule cannot tell a hidraw node's\n"
        "# usage page, so it covers every HID interface of these ids.\n");
    if (!withFallbackIds && gVar.nMsFw != 0)
        std::printf(
            "# The mouse's older product ids (1007, 0028) are left out: other products of the\n"
            "# vendor use them too. \"vorlynctl udev-rule --with-fallback-ids\" adds them.\n");
    for (const RuleLine& l : lines)
        std::printf(
            "\n# %s\nSUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%04x\", "
            "ATTRS{idProduct}==\"%04x\", MODE=\"0600\", TAG+=\"uaccess\"\n",
            l.family.c_str(), l.vendor, l.product);
}

}  // namespace

void AddUdevRuleCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand(
        "udev-rule", "the udev rule giving the seat's user access to the configured devices");
    auto withFallbackIds = std::make_shared<bool>(false);
    auto modalias = std::make_shared<bool>(false);
    cmd->add_flag("--with-fallback-ids", *withFallbackIds,
                  "also the mouse's older product ids (other products may use them)");
    cmd->add_flag("--modalias", *modalias, "print the devices' USB modaliases instead");
    cmd->callback([&cli, withFallbackIds, modalias] {
        SetDebuggerSink([](std::string_view) {});
        if (!StartCore(cli.cl)) {
            std::fprintf(stderr, "vorlynctl: no program folder found\n");
            cli.exitCode = exit_code::kUsage;
            return;
        }
        const auto lines = ConfiguredDevices(*withFallbackIds);
        if (lines.empty()) {
            std::fprintf(stderr,
                         "vorlynctl: cfg.ini configures no device with a vendor and product id\n");
            cli.exitCode = exit_code::kFailed;
            return;
        }
        if (*modalias)
            for (const RuleLine& l : lines) std::printf("usb:v%04Xp%04Xd*\n", l.vendor, l.product);
        else
            PrintRule(lines, *withFallbackIds);
        cli.exitCode = exit_code::kDone;
    });
}
