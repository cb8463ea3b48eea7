// Report descriptors come from devices (sysfs) and from announcement files: any bytes must
// give collections or an error, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/hid/ReportDescriptor.h"
#include "device/sim/SimDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HidDescriptorParse parse = ParseReportDescriptor({data, size});
    for (const HidTopCollection& c : parse.collections) {
        if (c.lengths.input < 0 || c.lengths.output < 0 || c.lengths.feature < 0) __builtin_trap();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParseHexBytes(text);
    (void)ParseAnnouncement("fuzz", std::string(text));
    return 0;
}
