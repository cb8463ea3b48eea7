// vorlynctl text [--lang N | --file PATH] [--json]: every slot of a catalogue (id and text) so
// that translators can check it; the ids the file lacks are listed on standard error and make
// the exit code 1.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "Json.h"
#include "Table.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "text/Catalogue.h"

namespace {

struct TextArgs {
    std::optional<int> lang;
    std::string file;
    bool json = false;
};

// The catalogue of language N (0-based, as LangIndex counts), the file, or the one start-up
// chose; nothing (after a message) for a language the list does not have.
std::optional<std::string> CataloguePath(const TextArgs& a) {
    if (!a.file.empty()) return a.file;
    if (!a.lang) return TextCataloguePath();
    if (*a.lang < 0 || *a.lang >= gVar.nLangCount) {
        std::fprintf(stderr, "vorlynctl: no language %d (the list has %d, counted from 0)\n",
                     *a.lang, gVar.nLangCount);
        return std::nullopt;
    }
    return FindFileNoCase(gExeDir, "Text/" + gVar.aLang[size_t(*a.lang)].folder + "/text.xml");
}

// One line per text: line breaks show as \n.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

int Run(const CommandLine& cl, const TextArgs& a) {
    SetMessageReporter([](std::string_view caption, std::string_view text) {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                     text.data());
    });
    SetDebuggerSink([](std::string_view) {});
    const bool started = StartCore(cl);
    SetMessageReporter({});
    if (!started) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return exit_code::kUsage;
    }
    const auto path = CataloguePath(a);
    if (!path) return exit_code::kUsage;

    TextCatalogue catalogue;
    if (!catalogue.Load(*path)) {
        std::fprintf(stderr, "vorlynctl: cannot read %s\n", path->c_str());
        return exit_code::kUsage;
    }
    Json j = Json::object();
    Table table({"ID", "TEXT"});
    int missing = 0;
    for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) {
        const std::string& id = CatalogueIds()[slot];
        j[id] = catalogue.Slot(slot);
        table.Row({id, OneLine(catalogue.Slot(slot))});
        if (catalogue.Slot(slot).empty() && !IsUnloadedSlot(slot)) {
            std::fprintf(stderr, "missing: %s\n", id.c_str());
            ++missing;
        }
    }
    if (a.json)
        PrintJson(j);
    else
        table.Print();
    if (missing > 0)
        std::fprintf(stderr, "%s: %d of the texts are missing\n", path->c_str(), missing);
    return missing > 0 ? exit_code::kFailed : exit_code::kDone;
}

}  // namespace

void AddTextCommand(CLI::App& app, Cli& cli) {
    auto* cmd = app.add_subcommand("text", "every text of a catalogue, to check a translation");
    auto a = std::make_shared<TextArgs>();
    auto* lang =
        cmd->add_option("--lang", a->lang, "language N of the Lang list, from 0")->type_name("N");
    cmd->add_option("--file", a->file, "the catalogue file at PATH")
        ->type_name("PATH")
        ->excludes(lang);
    cmd->add_flag("--json", a->json, "print JSON (id -> text)");
    cmd->callback([&cli, a] { cli.exitCode = Run(cli.cl, *a); });
}
