#include <cstdio>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "JsonWriter.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "text/Catalogue.h"

namespace {

int TextUsage() {
    std::fprintf(stderr, "usage: vorlynctl text [--lang N | --file PATH]\n");
    return 2;
}

// The catalogue of language N (0-based, as LangIndex counts), or the one start-up chose.
bool CataloguePath(const CommandLine& cl, std::string& path) {
    path = TextCataloguePath();
    for (size_t i = 0; i < cl.args.size(); ++i) {
        const std::string& arg = cl.args[i];
        if (i + 1 >= cl.args.size()) return false;
        const std::string& value = cl.args[++i];
        if (arg == "--file") {
            path = value;
        } else if (arg == "--lang") {
            char* end = nullptr;
            const long index = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || index < 0 || index >= gVar.nLangCount) {
                std::fprintf(stderr, "vorlynctl: no language %s (the list has %d)\n", value.c_str(),
                             gVar.nLangCount);
                return false;
            }
            path =
                FindFileNoCase(gExeDir, "Text/" + gVar.aLang[size_t(index)].folder + "/text.xml");
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Prints every slot of a catalogue as JSON (id -> text) so that translators can check it; the
// ids the file lacks are listed on standard error and make the exit code 1.
int CmdText(const CommandLine& cl) {
    SetMessageReporter([](std::string_view caption, std::string_view text) {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                     text.data());
    });
    SetDebuggerSink([](std::string_view) {});
    const bool started = StartCore(cl);
    SetMessageReporter({});
    if (!started) {
        std::fprintf(stderr, "vorlynctl: no program folder found\n");
        return 2;
    }
    std::string path;
    if (!CataloguePath(cl, path)) return TextUsage();

    TextCatalogue catalogue;
    if (!catalogue.Load(path)) {
        std::fprintf(stderr, "vorlynctl: cannot read %s\n", path.c_str());
        return 2;
    }
    JsonWriter w;
    w.BeginObject();
    int missing = 0;
    for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) {
        const std::string& id = CatalogueIds()[slot];
        w.Value(id, catalogue.Slot(slot));
        if (catalogue.Slot(slot).empty() && !IsUnloadedSlot(slot)) {
            std::fprintf(stderr, "missing: %s\n", id.c_str());
            ++missing;
        }
    }
    w.EndObject();
    std::fputs(w.str().c_str(), stdout);
    if (missing > 0)
        std::fprintf(stderr, "%s: %d of the texts are missing\n", path.c_str(), missing);
    return missing > 0 ? 1 : 0;
}
