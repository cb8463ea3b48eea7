#pragma once
// The user's special folders. Every path returned ends with '/'.
#include <optional>
#include <string>

namespace platform {

// Per-user application data (XDG data home, ~/.local/share by default).
std::string LocalAppDataDir();
// The desktop (XDG_DESKTOP_DIR from the environment or user-dirs.dirs, ~/Desktop by default).
std::string DesktopDir();
// Per-user runtime folder for locks and sockets (XDG_RUNTIME_DIR, else /tmp).
std::string RuntimeDir();
// The user's private folder for locks, sockets and the simulator's announcements:
// XDG_RUNTIME_DIR, else /tmp/vorlyn-<uid>/ (made with mode 0700). Used only when it is a real
// folder (no link) owned by the user and closed to everybody else; otherwise nothing, and
// `problem` (when given) tells why in a sentence.
std::optional<std::string> PrivateRuntimeDir(std::string* problem = nullptr);
// True when the folder is a real folder (no link) owned by the user, without access for group
// and others; `problem` (when given) tells why not.
bool IsPrivateFolder(const std::string& path, std::string* problem = nullptr);
// Folder of the running executable; empty when it cannot be found.
std::string ExecutableDir();

}  // namespace platform
