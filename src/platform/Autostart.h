#pragma once
// Starting the program with the user's desktop session: an XDG autostart entry,
// <config home>/autostart/<app id>.desktop, that runs the program hidden in the tray. Turning it
// off removes the entry (a user copy with Hidden=true would mask a system-wide one, but the
// program never installs one).
#include <string>

namespace platform {

struct AutostartEntry {
    std::string folder;   // the autostart folder, ending in '/' ($XDG_CONFIG_HOME/autostart/)
    std::string appId;    // the desktop entry's id ("org.vorlyn.Vorlyn")
    std::string name;     // shown by the desktop's autostart settings
    std::string program;  // absolute path of the program to start

    // For this user: XDG_CONFIG_HOME (else ~/.config) + "autostart/".
    static std::string UserFolder();
    std::string Path() const { return folder + appId + ".desktop"; }
};

// True when the entry exists and is not switched off (Hidden=true).
bool AutostartEnabled(const AutostartEntry& entry);
// Writes (Exec: the program with --hidden) or removes the entry. False with the reason in
// `error` when the folder or file could not be written or removed.
bool SetAutostart(const AutostartEntry& entry, bool enabled, std::string& error);
// The program path as a desktop entry's Exec argument: quoted and escaped where needed.
std::string ExecArgument(const std::string& program);

}  // namespace platform
