#pragma once
// What the profile, macro and key configuration commands share: the program's start-up, the
// profile store with the device families' defaults, the macro store, and dialogs that print
// messages and answer questions from --yes / --no.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"
#include "profile/UserDialogs.h"

class SystemPointerSettings;

struct SessionOptions {
    std::optional<bool> answer;  // --yes / --no
};

class ProfileSession {
public:
    // Runs the start-up and loads profiles and macros as the program does at its start.
    // False (after a message) when no program folder was found.
    bool Open(const CommandLine& cl, const SessionOptions& options);

    ProfileSession();
    ~ProfileSession();

    CProList store;
    std::unique_ptr<CMacroStore> macros;
    // The desktop's pointer settings: new mouse profiles linked to the system read them, and
    // Apply's flag 8 writes them. Made when first asked for (connecting to the desktop's
    // settings is not free, and most commands never need them).
    SystemPointerSettings* Pointer();
    UserDialogs ui;
    int messagesShown = 0;

private:
    std::unique_ptr<SystemPointerSettings> m_pointer;
};

// profile show [NAME] [--mode N]: prints a profile's fields as JSON; the store is only read.
// Exit code 0, 1 when the profile does not exist, 2 for bad arguments.
struct ShowArgs {
    std::string name;         // empty: the current profile
    std::optional<int> mode;  // --mode N (0 to 2): only that mode block
};
int ShowProfile(const CommandLine& cl, const ShowArgs& args);

// Prints "vorlynctl: text" on standard error.
void PrintError(const std::string& text);
// True when the file does not exist or the user allowed replacing it (--yes).
bool MayWrite(const std::string& path, const SessionOptions& options);
