#pragma once
// The user's special folders. Every path returned ends with '/'.
#include <string>

namespace platform {

// Per-user application data (XDG data home, ~/.local/share by default).
std::string LocalAppDataDir();
// The desktop (XDG_DESKTOP_DIR from the environment or user-dirs.dirs, ~/Desktop by default).
std::string DesktopDir();
// Per-user runtime folder for locks and sockets (XDG_RUNTIME_DIR, else /tmp).
std::string RuntimeDir();
// Folder of the running executable; empty when it cannot be found.
std::string ExecutableDir();

}  // namespace platform
