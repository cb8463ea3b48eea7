// vorlynctl hid-parse FILE [--json]: the top-level collections of a HID report descriptor (hex
// text or binary) with their usage page, usage and report lengths (report-id byte included).

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "Commands.h"
#include "Json.h"
#include "core/TextUtil.h"
#include "device/hid/ReportDescriptor.h"

namespace {

// Turns the file into bytes, has ParseReportDescriptor split them into top-level collections and
// prints one entry for each, as text lines or as one JSON array. Collections go to standard output
// and a parse error to standard error, so whatever was collected before the error is still shown
// while the exit code reports failure.
struct HidParseArgs {
    std::string file;
    bool json = false;
};

int Run(const HidParseArgs& a) {
    std::ifstream in(a.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorlynctl: cannot read %s\n", a.file.c_str());
        return exit_code::kUsage;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> bytes;
    // Content that parses as hex text becomes the bytes it spells, so the text "05 01" gives two
    // bytes. When parsing fails or gives no bytes, the file's own bytes are taken as the
    // descriptor.
    if (auto hex = ParseHexBytes(content); hex && !hex->empty()) {
        bytes = std::move(*hex);
    } else {
        bytes.assign(content.begin(), content.end());
    }
    const HidDescriptorParse parse = ParseReportDescriptor(bytes);
    Json list = Json::array();
    for (const HidTopCollection& c : parse.collections) {
        if (a.json) {
            list.push_back({{"usagePage", Format("0x%04x", c.usagePage)},
                            {"usage", Format("0x%04x", c.usage)},
                            {"input", c.lengths.input},
                            {"output", c.lengths.output},
                            {"feature", c.lengths.feature}});
        } else {
            std::printf("usage_page=0x%04x usage=0x%04x input=%d output=%d feature=%d\n",
                        c.usagePage, c.usage, c.lengths.input, c.lengths.output, c.lengths.feature);
        }
    }
    if (a.json) PrintJson(list);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "vorlynctl: %s: %s\n", a.file.c_str(), parse.error.c_str());
        return exit_code::kFailed;
    }
    return exit_code::kDone;
}

}  // namespace

void AddHidParseCommand(CLI::App& app, Cli& cli) {
    auto* cmd =
        app.add_subcommand("hid-parse", "the top-level collections of a HID report descriptor");
    // The callback runs after this function has returned, so it shares ownership of the options
    // that the parser fills in.
    auto a = std::make_shared<HidParseArgs>();
    cmd->add_option("FILE", a->file, "descriptor file, binary or hex text")->required();
    cmd->add_flag("--json", a->json, "print JSON");
    cmd->callback([&cli, a] { cli.exitCode = Run(*a); });
}
