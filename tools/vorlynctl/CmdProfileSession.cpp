/*
 * Prepares the state that a command works on: the core start-up first, then the dialog handlers
 * and the fillers for new records, then the profiles and last the macros. A command must call Open
 * and stop when it returns false, because macros is null until then.
 */
#include "CmdProfileSession.h"

#include <cstdio>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "device/mouse/DesktopPointer.h"
#include "platform/SystemPointerSettings.h"
#include "profile/MouseDefaults.h"

void PrintError(const std::string& text) {
    std::fprintf(stderr, "vorlynctl: %s\n", text.c_str());
}

// Defined here and not in the header, where SystemPointerSettings is only declared: unique_ptr
// needs the complete type to delete it.
ProfileSession::ProfileSession() = default;
ProfileSession::~ProfileSession() = default;

bool ProfileSession::Open(const CommandLine& cl, const SessionOptions& options) {
    if (!StartCore(cl)) {
        PrintError("no program folder with cfg.ini was found");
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
    if (gVar.nMsFw != 0)
        store.SetFiller(DeviceFamily::Mouse, [this](ProfileRecord& r) {
            // Pointer() is called when the filler runs, not when it is set, so the desktop
            // connection is made only if needed.
            InitMouseProfile(r, SystemMouseSettingsOf(Pointer()));
        });
    if (gVar.nPadFw != 0) store.SetFiller(DeviceFamily::Pad, InitPadProfile);
    store.OpenProfiles();
    macros = std::make_unique<CMacroStore>(CurrentMacroKey());
    macros->LoadAll();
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
