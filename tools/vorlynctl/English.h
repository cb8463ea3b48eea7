#pragma once
// The names commands print and take (effects, button functions) are the English texts of the
// program's catalogue, whatever language the user chose for the window, so that scripts stay
// valid in every language.
#include <string>
#include <string_view>

// Loads the English catalogue (Text/English/text.xml of the program folder) as the program's
// caption table; keeps the chosen one when there is no English catalogue.
void UseEnglishNames();

// Names compare without regard to case, and '-' or '_' match a blank: "spectrum-cycle" is
// "Spectrum cycle".
bool SameName(std::string_view typed, std::string_view name);
