/*
 * Loads the English captions and compares typed names with them, character by character after
 * folding case and separators.
 */
#include "English.h"

#include <cctype>

#include "core/Folders.h"
#include "text/Catalogue.h"

void UseEnglishNames() {
    const std::string path = FindFileNoCase(gExeDir, "Text/English/text.xml");
    // Without an English file nothing is loaded, so the captions already in place stay.
    if (!path.empty() && FileExists(path)) LoadTextCatalogue(path);
}

bool SameName(std::string_view typed, std::string_view name) {
    auto fold = [](char c) {
        if (c == '-' || c == '_') return ' ';
        return char(std::tolower(static_cast<unsigned char>(c)));
    };
    // Folding maps one character to one, so different lengths can't match. An empty name is
    // refused so that a caption without text never matches an empty argument.
    if (typed.size() != name.size() || name.empty()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (fold(typed[i]) != fold(name[i])) return false;
    return true;
}
