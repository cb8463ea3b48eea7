#include <cstdio>
#include <string>

#include "Commands.h"
#include "config/IniFile.h"

// ini get FILE SECTION KEY [--int DEFAULT]: prints the value as the program reads it
// (exit 1 when the key is missing and no default was given).
// ini set FILE SECTION KEY VALUE: writes the key and keeps the rest of the file.
int CmdIni(const CommandLine& cl) {
    const auto& a = cl.args;
    if (a.size() >= 4 && a[0] == "get") {
        const IniFile ini = IniFile::Load(a[1]);
        if (a.size() == 6 && a[4] == "--int") {
            const int32_t def = ParseProfileInt(a[5], 0);
            std::printf("%d\n", ini.GetInt(a[2], a[3], def));
            return 0;
        }
        const auto value = ini.Find(a[2], a[3]);
        if (!value) {
            std::fprintf(stderr, "vorlynctl: [%s] %s is missing\n", a[2].c_str(), a[3].c_str());
            return 1;
        }
        std::printf("%s\n", value->c_str());
        return 0;
    }
    if (a.size() == 5 && a[0] == "set") {
        if (!WritePrivateProfileString(a[2], a[3], a[4], a[1])) {
            std::perror(("vorlynctl: cannot write " + a[1]).c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: vorlynctl ini get FILE SECTION KEY [--int DEFAULT]\n"
                 "       vorlynctl ini set FILE SECTION KEY VALUE\n");
    return 2;
}
