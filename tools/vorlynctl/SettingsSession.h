#pragma once
// What the setting commands (dpi, rate, debounce, lighting, liftoff, button) share: the profile
// and mode they edit, the store they save to, and the smallest quick Apply that carries the
// change to the mouse (unless --no-apply).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CmdProfileSession.h"
#include "Commands.h"
#include "device/mouse/DevDace.h"
#include "profile/ProfileRecord.h"

namespace CLI {
class App;
}

struct SettingsTarget {
    std::string profile;      // --profile NAME; empty: the current profile
    std::optional<int> mode;  // --mode N, the on-board mode 1 to 3; none: the profile's mode
    bool noApply = false;     // --no-apply: save to the store only
    bool json = false;        // --json: listings as JSON
    bool log = false;         // --log: the program's log lines on standard error
};

// Adds --profile, --mode, --no-apply, --log and --json to a setting command.
void AddTargetOptions(CLI::App& cmd, SettingsTarget& target);

class SettingsSession {
public:
    // Start-up, the profile store and the macros; finds the profile and the mode. False after a
    // message; Failure() then holds the exit code.
    bool Open(const CommandLine& cl, const SettingsTarget& target);
    int Failure() const { return m_failure; }

    ProfileRecord& Profile() { return *m_profile; }
    size_t ModeIndex() const { return m_mode; }
    MouseMode Mode() { return m_profile->Ms().Mode(m_mode); }
    ConstMouseMode View() const {
        const ProfileRecord& p = *m_profile;
        return p.Ms().Mode(m_mode);
    }
    // "Profile1, mode 1" for messages and listings.
    std::string Where() const;

    // Saves the store, then (unless --no-apply) runs the quick Apply with the flags on the
    // edited profile and mode. Returns the exit code.
    int SaveAndApply(uint32_t flags);
    // For what the mouse alone keeps (debounce, the current DPI level): opens the mouse, lets
    // `prepare` adjust the device state, then runs the quick Apply. Returns the exit code.
    int ApplyOnly(uint32_t flags, const std::function<bool()>& prepare = {});

    ProfileSession& Store() { return m_session; }

private:
    int Apply(uint32_t flags, const std::function<bool()>& prepare);

    const CommandLine* m_cl = nullptr;
    SettingsTarget m_target;
    ProfileSession m_session;
    ProfileRecord* m_profile = nullptr;
    size_t m_mode = 0;
    int m_failure = exit_code::kFailed;
};

// A message for a value the product data does not allow; returns the exit code for it (2).
int RefuseValue(const std::string& text);
