#pragma once
// File primitives of the macro folders: making folders, writing and copying macro files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "profile/MacroCipher.h"
#include "profile/MacroRecord.h"

// Creates every missing folder of the path's folder part (the part up to the last '/').
// Logs "MakeSureFolderExist: create dir %s, err=0x%x" and returns false on failure.
bool MakeSureFolderExist(const std::string& path);

// Replaces the file as a whole with the bytes, making its folder when it is missing.
// Logs "MyCreateFile: %s, error=0x%x" on failure (errno kept).
bool MyCreateFile(const std::string& path, std::span<const uint8_t> bytes);

// Copies a file, refusing to overwrite; makes the target folder when it is missing.
// Logs "MyCopyFile: %s, error=0x%x" on failure.
bool MyCopyFile(const std::string& newPath, const std::string& existingPath);

// Writes the record enciphered (changed bits cleared). Logs
// "save_macro_to_file_mcb: CreateFile err=0x%x, %s" or "save_macro_to_file_mcb: WriteFile
// err=0x%x" and reports the failure to the user.
bool save_macro_to_file_mcb(const std::string& path, const MacroRecord& record,
                            const MacroKey& key);

// Reads a whole macro file: nothing when it cannot be read or is not exactly 1480 bytes, or
// when its record is not valid (plain records only with acceptPlain).
std::optional<StoredMacro> ReadMacroFile(const std::string& path, const MacroKey& key,
                                         bool acceptPlain);
