#pragma once
// Interim backend of the system pointer settings: until the desktop backends exist, the values
// Apply would give the system are kept in the per-user folder, in "pointer.ini" (section
// "Pointer"), so they survive and can be checked. Announcements only go to the log.
#include <mutex>
#include <string>

#include "platform/SystemPointerSettings.h"

class InterimPointerSettings : public SystemPointerSettings {
public:
    // The file gUserDir + "pointer.ini"; another path for tests.
    InterimPointerSettings();
    explicit InterimPointerSettings(std::string path) : m_path(std::move(path)) {}

    std::optional<PointerValue> Get(PointerSetting setting) override;
    bool Set(PointerSetting setting, const PointerValue& value) override;
    void Announce(PointerSetting setting) override;

    const std::string& Path() const { return m_path; }
    // Key name of a setting in the file.
    static const char* KeyName(PointerSetting setting);

private:
    std::string m_path;
    std::mutex m_mutex;
};
