#include "text/Catalogue.h"

#include <map>

// Minimal table until the XML catalogue reader lands: texts can be set, nothing is parsed.
namespace {
std::map<std::string, std::string, std::less<>>& Texts() {
    static std::map<std::string, std::string, std::less<>> texts;
    return texts;
}
}  // namespace

bool LoadTextCatalogue(const std::string&) { return false; }

const std::string& Tc(std::string_view id) {
    static const std::string empty;
    auto it = Texts().find(id);
    return it == Texts().end() ? empty : it->second;
}
