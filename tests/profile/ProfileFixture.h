#pragma once
// A per-user folder in a temporary place, fresh global settings, and scripted user dialogs.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "profile/MacroRecord.h"
#include "profile/ProfileRecord.h"
#include "profile/UserDialogs.h"
#include "support/TestSupport.h"

namespace test {

// Shown texts are collected; questions take the scripted answers in order (no when none left).
struct ScriptedDialogs {
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    std::deque<bool> answers;
    UserDialogs ui();
};

class UserDirTest : public ::testing::Test {
protected:
    UserDirTest();
    ~UserDirTest() override;

    // Writes bytes below the user folder and returns the path.
    std::string WriteBytes(const std::string& relative, std::span<const uint8_t> bytes) const;
    std::vector<uint8_t> ReadBytes(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    TempDir dir;
    MessageCapture messages;
    ScriptedDialogs dialogs;
    std::string savedUserDir;
};

// A valid profile with the given identifier and name.
ProfileRecord MakeProfile(uint32_t id, const std::string& name);
// A macro with the identifier, name and one key stroke.
MacroRecord MakeMacro(uint32_t id, const std::string& name);
// The key entry of a macro button of class cls (5 or 12).
KeyInfo MacroKey(uint8_t cls, uint32_t id);

}  // namespace test
