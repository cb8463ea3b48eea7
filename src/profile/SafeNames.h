#pragma once
// Names that become file or folder names. Names typed by the user are checked and refused;
// names that come from files (a profile file's title, macro names inside records) are made
// harmless, so that no name leads a path out of its folder.
#include <functional>
#include <string>
#include <string_view>

// Name of a file without its folder and without its extension (the part from the last '.').
std::string FileTitle(std::string_view path);

// A name that is safe as one path element: no separators, no control characters, not "." or
// "..", not a name the file systems reserve (CON, NUL, COM1, ...), no leading '.' or '$' (those
// folders are skipped when loading), not empty.
bool IsSafeFileName(std::string_view name);

// Makes a name from outside safe: separators, control characters and the characters
// < > : " | ? * become '_', a leading '.' or '$' becomes '_', reserved device names get a '_'
// in front, trailing dots and blanks go, and an empty result becomes "_". Safe names pass
// unchanged. `maxChars` cuts the result to a buffer of that many UTF-16 characters.
std::string MakeSafeFileName(std::string_view name, size_t bufferChars);

// `name` when `taken` says it is free, else the first free of "name_2", "name_3", ... (cut so
// that the number fits a buffer of `bufferChars`). Several names from one file that become the
// same safe name ("." and ".." both become "_") so get files of their own.
std::string DistinctName(const std::string& name, size_t bufferChars,
                         const std::function<bool(std::string_view)>& taken);

enum class TypedName { Ok, Empty, Invalid };
// A name typed for a profile, macro or folder: everything from the last '.' on is cut off;
// the characters / \ ? + = - * & % ! # and names that are not safe (above) are refused
// ("Invalid name."); an empty name is refused silently. `out` receives the name to use.
TypedName CheckTypedName(std::string_view typed, std::string& out);
// A name typed for a profile (added or renamed alike): the same characters and unsafe names
// are refused, but nothing is cut off ("v1.2" stays "v1.2"); `out` receives it cut to the
// buffer of `bufferChars`.
TypedName CheckProfileName(std::string_view typed, size_t bufferChars, std::string& out);
