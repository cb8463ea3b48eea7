// Random text as cfg.ini and lang.ini through the whole settings read.
#include <cstdint>
#include <string>

#include "common/Quiet.h"
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "core/Log.h"
#include "core/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const IniFile cfg = IniFile::FromText("[OPT]\n" + text);
    ReadSettings(cfg, "/nonexistent/");
    gDebugLevel = 0;  // never write a log file from the fuzzer
    ReadLists(cfg, IniFile::FromText(text));
    return 0;
}
