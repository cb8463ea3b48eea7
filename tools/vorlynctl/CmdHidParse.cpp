// vorlynctl hid-parse FILE: the top-level collections of a HID report descriptor (hex text
// or binary) with their usage page, usage and report lengths (report-id byte included).

#include <cstdio>
#include <fstream>
#include <iterator>

#include "Commands.h"
#include "device/hid/ReportDescriptor.h"

int CmdHidParse(const CommandLine& cl) {
    if (cl.args.size() != 1) {
        std::fprintf(stderr, "usage: vorlynctl hid-parse FILE\n");
        return 2;
    }
    std::ifstream in(cl.args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorlynctl: cannot read %s\n", cl.args[0].c_str());
        return 2;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint8_t> bytes;
    if (auto hex = ParseHexBytes(content); hex && !hex->empty()) {
        bytes = std::move(*hex);
    } else {
        bytes.assign(content.begin(), content.end());
    }
    const HidDescriptorParse parse = ParseReportDescriptor(bytes);
    for (const HidTopCollection& c : parse.collections)
        std::printf("usage_page=0x%04x usage=0x%04x input=%d output=%d feature=%d\n", c.usagePage,
                    c.usage, c.lengths.input, c.lengths.output, c.lengths.feature);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "vorlynctl: %s: %s\n", cl.args[0].c_str(), parse.error.c_str());
        return 1;
    }
    return 0;
}
