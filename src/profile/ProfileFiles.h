#pragma once
// Profile files (".bkm") and key configuration files (".kyg", and the user's "keycfg.kyg").
//
// ".bkm", 86324 bytes: the 56724-byte profile record, then 20 macro slots of 1480 bytes.
// ".kyg", 27748 bytes: u32 magic 0xDACEEE01, 15 macro slots of 1480 bytes, then the key
// tables (21 KeyInfo, 1848 bytes) of key set 0 of modes 0, 1 and 2 from offset 22204.
// A macro slot is all zero (unused) or a macro record stored like a macro file (enciphered),
// its changed bits cleared and its byte 100 holding the macro's class (5 or 12).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/SensorCfg.h"
#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"
#include "profile/UserDialogs.h"

constexpr size_t kBkmMacroSlots = 20;
constexpr size_t kBkmSize = ProfileRecord::kSize + kBkmMacroSlots * MacroRecord::kSize;
static_assert(kBkmSize == 86324);

constexpr uint32_t kKygMagic = 0xDACEEE01;
constexpr size_t kKygMacroSlots = 15;
constexpr size_t kKygTablesAt = 4 + kKygMacroSlots * MacroRecord::kSize;
constexpr size_t kKygSize = kKygTablesAt + 3 * profile_layout::kKeySetSize;
static_assert(kKygTablesAt == 22204 && kKygSize == 27748);

// The image of a profile file: the profile and copies of up to 20 of the macros its buttons
// use (mouse key sets in mode, key set, entry order, then the keyboard key table).
std::vector<uint8_t> BuildProfileImage(const ProfileRecord& profile, const CMacroStore& macros);
// Writes the current profile's image (nothing without a current profile). "Create profile
// failed." when the file cannot be written.
bool ExportProfile(const CProList& store, const CMacroStore& macros, const std::string& path,
                   const UserDialogs& ui);
// Adds the profile of a profile file under the file's title, with its macros saved into
// sub-folders named after the profile (with MacroDir; without it, at the top of the macro
// folders, the only place loaded then), and makes it current; the store is saved. Returns the
// new profile, or null after telling the user why (nothing is changed then, also when a file
// could not be written: what was written is removed again). `buttonTable` is the current button
// table: buttons whose macro the user chose not to replace get its entry.
ProfileRecord* ImportProfile(CProList& store, CMacroStore& macros, const ModeKeyTable& buttonTable,
                             const std::string& path, const UserDialogs& ui);

// The image of a key configuration file: key set 0 of the three modes, with copies of up to 15
// of their macros under new identifiers (the profile itself is not changed).
std::vector<uint8_t> BuildKeyConfigImage(const ProfileRecord& profile, const CMacroStore& macros);
// "Create keycfg failed." when the file cannot be written.
bool ExportKeyConfig(const CProList& store, const CMacroStore& macros, const std::string& path,
                     const UserDialogs& ui);
// Saves the file's macros into "OrgMac", stores the file as keycfg.kyg, makes its key tables
// the current button table and resets the current profile's mouse part to the defaults (the
// store's mouse filler); the store is saved. False after a message when the file is refused.
bool ImportKeyConfig(CProList& store, CMacroStore& macros, ModeKeyTable& buttonTable,
                     const std::string& path, const UserDialogs& ui);

// gUserDir + "keycfg.kyg".
std::string KeyConfigPath();
// The three key tables of keycfg.kyg when the file is complete and carries the magic.
std::optional<ModeKeyTable> ReadKeyConfig();
// Replaces keycfg.kyg with the bytes; a failure is logged and reported.
bool WriteKeyConfig(std::span<const uint8_t> image);
// The three key tables of a key configuration image (at least kKygSize bytes).
ModeKeyTable KeyTablesOf(std::span<const uint8_t> image);
