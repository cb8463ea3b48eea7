#include "CmdProfileSession.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "device/ProfileDefaults.h"
#include "device/mouse/DesktopPointer.h"
#include "platform/SystemPointerSettings.h"
#include "profile/MouseDefaults.h"
#include "profile/ProfileId.h"

void PrintError(const std::string& text) {
    std::fprintf(stderr, "vorlynctl: %s\n", text.c_str());
}

namespace {

// Another command holds the lock for milliseconds; this long means something is stuck.
constexpr auto kLockWait = std::chrono::seconds(10);

void RefuseWhileWindowRuns() {
    PrintError(
        "the program's window is running and would overwrite this change when it closes; make "
        "the change in the window, or close the window first");
}

}  // namespace

// Defined here and not in the header, where SystemPointerSettings is only declared: unique_ptr
// needs the complete type to delete it.
ProfileSession::ProfileSession() = default;
ProfileSession::~ProfileSession() = default;

bool ProfileSession::LockFolder(FolderAccess access) {
    m_windowRuns = access != FolderAccess::Read && ProgramWindowRuns();
    if (m_windowRuns && access == FolderAccess::Change) {
        RefuseWhileWindowRuns();
        return false;
    }
    const bool exclusive = access != FolderAccess::Read && !m_windowRuns;
    const std::string path = UserDirLockPath();
    m_lock = platform::FileLock::Take(
        path, exclusive ? platform::LockMode::Exclusive : platform::LockMode::Shared, kLockWait);
    if (!m_lock) {
        const int err = errno;
        if (!exclusive) return true;  // reading without the lock only risks a stale view
        if (err == EWOULDBLOCK && ProgramWindowRuns())
            RefuseWhileWindowRuns();  // it started while this command waited
        else
            PrintError(path + " could not be locked: " +
                       (err == EWOULDBLOCK ? std::string("another program holds it")
                                           : std::string(std::strerror(err))));
        return false;
    }
    // The window may have started between the first look and the lock.
    if (exclusive && ProgramWindowRuns()) {
        m_lock.reset();
        RefuseWhileWindowRuns();
        return false;
    }
    return true;
}

bool ProfileSession::MayChange() const {
    if (!m_windowRuns) return true;
    RefuseWhileWindowRuns();
    return false;
}

bool ProfileSession::Open(const CommandLine& cl, const SessionOptions& options) {
    if (!StartCore(cl)) {
        PrintError("no program folder with cfg.ini was found");
        m_failure = exit_code::kUsage;
        return false;
    }
    if (!LockFolder(options.access)) {
        m_failure = exit_code::kFailed;
        return false;
    }
    ui.show = [this](std::string_view text) {
        ++messagesShown;
        PrintError(std::string(text));
    };
    const std::optional<bool> answer = options.answer;
    ui.ask = [answer](std::string_view question) {
        std::fprintf(stderr, "vorlynctl: %.*s -> %s\n", int(question.size()), question.data(),
                     answer.value_or(false) ? "yes" : "no (use --yes to agree)");
        return answer.value_or(false);
    };
    // The same defaults as the window's.
    InstallProfileFillers(store, [this] { return Pointer(); });
    const bool headers =
        options.access == FolderAccess::Read && options.profiles == ProfileLoad::Headers;
    // A reading command stores none of the default profiles it may make for a fresh folder:
    // their identifiers need not wait for the pause that keeps stored ones apart.
    const bool reading = options.access == FolderAccess::Read;
    if (reading) SetProfileIdSource(ProfileIdWithoutPause);
    store.OpenProfiles(headers ? ProfileLoad::Headers : ProfileLoad::Whole);
    if (reading) SetProfileIdSource(nullptr);
    macros = std::make_unique<CMacroStore>(CurrentMacroKey());
    if (options.macros) macros->LoadAll();
    if (options.access == FolderAccess::Read && !headers) m_lock.reset();
    if (const std::string notice = store.TakeLoadNotice(); !notice.empty()) {
        if (headers) m_lock.reset();  // the notice is shown without the lock
        PrintError(notice);
    }
    return true;
}

SystemPointerSettings* ProfileSession::Pointer() {
    if (!m_pointer) m_pointer = CreateDesktopPointerSettings();
    return m_pointer.get();
}

bool MayWrite(const std::string& path, const SessionOptions& options) {
    // A path that does not exist yet needs no permission.
    if (!FileExists(path) || options.answer.value_or(false)) return true;
    PrintError(path + " exists; use --yes to replace it");
    return false;
}
