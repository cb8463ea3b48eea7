// Random bytes as an initialisation file: reading, looking up and rewriting never crash, and a
// rewritten key reads back as written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::FromText(text);
    const size_t split = size / 3;
    const std::string section = text.substr(0, std::min<size_t>(split, 8));
    const std::string key = text.substr(split, std::min<size_t>(split, 8));
    (void)ini.GetInt(section, key, 5);
    (void)ini.GetString(section, key, "d", 16);
    ini.Set("OPT", "Probe", "42");
    const IniFile again = IniFile::FromText(ini.Serialize());
    if (again.GetInt("OPT", "Probe", 0) != 42 && ini.GetInt("OPT", "Probe", 0) == 42) std::abort();
    return 0;
}
