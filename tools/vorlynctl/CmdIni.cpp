// vorlynctl ini get FILE SECTION KEY [--int DEFAULT]: prints the value as the program reads it
// (exit 1 when the key is missing and no default was given).
// vorlynctl ini set FILE SECTION KEY VALUE: writes the key and keeps the rest of the file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "config/IniFile.h"

namespace {

struct IniArgs {
    std::string file, section, key, value;
    std::optional<std::string> intDefault;
};

int Get(const IniArgs& a) {
    const IniFile ini = IniFile::Load(a.file);
    if (a.intDefault) {
        const int32_t def = ParseProfileInt(*a.intDefault, 0);
        std::printf("%d\n", ini.GetInt(a.section, a.key, def));
        return exit_code::kDone;
    }
    const auto value = ini.Find(a.section, a.key);
    if (!value) {
        std::fprintf(stderr, "vorlynctl: [%s] %s is missing\n", a.section.c_str(), a.key.c_str());
        return exit_code::kFailed;
    }
    std::printf("%s\n", value->c_str());
    return exit_code::kDone;
}

int Set(const IniArgs& a) {
    if (!WritePrivateProfileString(a.section, a.key, a.value, a.file)) {
        std::perror(("vorlynctl: cannot write " + a.file).c_str());
        return exit_code::kFailed;
    }
    return exit_code::kDone;
}

void Place(CLI::App& cmd, IniArgs& a) {
    cmd.add_option("FILE", a.file, "the INI file")->required();
    cmd.add_option("SECTION", a.section, "section name")->required();
    cmd.add_option("KEY", a.key, "key name")->required();
}

}  // namespace

void AddIniCommand(CLI::App& app, Cli& cli) {
    auto* ini = app.add_subcommand("ini", "read or write one key as the program's INI layer does");
    ini->require_subcommand(1, 1);
    auto a = std::make_shared<IniArgs>();
    auto* get = ini->add_subcommand("get", "print a key's value as the program reads it");
    Place(*get, *a);
    get->add_option("--int", a->intDefault, "read it as an integer, DEFAULT when missing")
        ->type_name("DEFAULT");
    get->callback([&cli, a] { cli.exitCode = Get(*a); });
    auto* set = ini->add_subcommand("set", "write a key, keeping every other byte of the file");
    Place(*set, *a);
    set->add_option("VALUE", a->value, "the new value")->required();
    set->callback([&cli, a] { cli.exitCode = Set(*a); });
}
