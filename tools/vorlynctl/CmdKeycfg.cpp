#include <cstdio>

#include "CmdProfileSession.h"
#include "config/ButtonTable.h"
#include "core/GlobalVar.h"
#include "profile/ProfileFiles.h"

// keycfg export FILE.kyg [--yes]: key set 0 of the current profile's modes with their macros.
// keycfg import FILE.kyg: makes the file the user's key configuration and resets the current
// profile's mouse part to it.
int CmdKeycfg(const CommandLine& cl) {
    const SessionOptions o = ParseSessionOptions(cl.args);
    const auto& a = o.words;
    if (a.size() != 2 || (a[0] != "export" && a[0] != "import")) {
        std::fprintf(stderr,
                     "usage: vorlynctl keycfg export FILE.kyg [--yes]\n"
                     "       vorlynctl keycfg import FILE.kyg\n");
        return 2;
    }
    ProfileSession s;
    if (!s.Open(cl, o)) return 2;
    if (gVar.nMsFw == 0) {
        PrintError("the configuration has no mouse");
        return 1;
    }
    if (a[0] == "export") {
        if (!MayWrite(a[1], o)) return 1;
        return ExportKeyConfig(s.store, *s.macros, a[1], s.ui) ? 0 : 1;
    }
    return ImportKeyConfig(s.store, *s.macros, gButtonTable, a[1], s.ui) ? 0 : 1;
}
