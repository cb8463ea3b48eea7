#pragma once
// What the profile, macro and key configuration commands share: the program's start-up, the
// profile store with the device families' defaults, the macro store, and dialogs that print
// messages and answer questions from --yes / --no.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/FileLock.h"
#include "profile/MacroStore.h"
#include "profile/ProfileStore.h"
#include "profile/UserDialogs.h"

class SystemPointerSettings;

// How a command uses the per-user folder. Every change holds the folder's lock exclusively from
// before the files are read until they were written, so two commands never lose each other's
// changes; the running window holds it shared and writes the folder back as it closes, so a
// change is refused while it runs.
enum class FolderAccess {
    Read,      // loads only: the lock is held shared while loading
    Change,    // refused while the window runs; the lock is held until Unlock()
    Settings,  // a setting command: changes only when MayChange() (the window does not run)
};

struct SessionOptions {
    std::optional<bool> answer;  // --yes / --no
    FolderAccess access = FolderAccess::Read;
    // A command that only reads the profiles' names (and perhaps one whole profile, with
    // LoadWhole) loads the headers of pro.dct; only with Read. The shared lock is then held
    // until Unlock() or the end of the session, so a later LoadWhole reads the same file.
    ProfileLoad profiles = ProfileLoad::Whole;
    bool macros = true;  // load the macro folders (false: `macros` stays empty)
};

class ProfileSession {
public:
    // Runs the start-up and loads profiles and macros as the program does at its start.
    // False after a message; Failure() then holds the exit code (2 when no program folder was
    // found, 1 when the change is refused or the folder could not be locked).
    bool Open(const CommandLine& cl, const SessionOptions& options);
    int Failure() const { return m_failure; }
    // A setting command's session: true when it may write the folder, else false after the
    // message that the window runs.
    bool MayChange() const;
    // Lets the folder's lock go once everything was written (or read).
    void Unlock() { m_lock.reset(); }
    // The whole record of a profile of a session that loaded the headers; false after a
    // message (exit code 1).
    bool LoadWhole(ProfileRecord& profile) { return store.LoadWhole(profile); }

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
    bool LockFolder(FolderAccess access);

    std::unique_ptr<SystemPointerSettings> m_pointer;
    std::optional<platform::FileLock> m_lock;
    bool m_windowRuns = false;
    int m_failure = exit_code::kUsage;
};

// profile show [NAME] [--mode N] [--json]: prints a profile's settings as a table, or its
// fields as JSON; the store is only read. Exit code 0, 1 when the profile does not exist, 2 for
// bad arguments.
struct ShowArgs {
    std::string name;         // empty: the current profile
    std::optional<int> mode;  // --mode N (0 to 2): only that mode block
    bool json = false;
};
int ShowProfile(const CommandLine& cl, const ShowArgs& args);

// Prints "vorlynctl: text" on standard error.
void PrintError(const std::string& text);
// True when the file does not exist or the user allowed replacing it (--yes).
bool MayWrite(const std::string& path, const SessionOptions& options);
