#pragma once
// The caption table: the texts of the selected language's catalogue, addressed by text id.
#include <string>
#include <string_view>

// Loads the catalogue at path (replacing the texts held); false when it could not be read.
bool LoadTextCatalogue(const std::string& path);
// The text of an id ("tc_ok", "tc_msg15"); empty for an id the catalogue does not have.
const std::string& Tc(std::string_view id);
