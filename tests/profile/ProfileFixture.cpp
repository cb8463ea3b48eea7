/*
 * Gives the profile tests a throwaway user folder and builds small records for them. The fixture
 * points the global gUserDir at its temporary folder and resets gVar on the way in, then puts the
 * folder back and resets gVar again on the way out. Tests in one process therefore don't see each
 * other's settings.
 */
#include "ProfileFixture.h"

#include <filesystem>
#include <fstream>

#include "core/Folders.h"
#include "core/GlobalVar.h"

namespace test {

UserDialogs ScriptedDialogs::ui() {
    UserDialogs d;
    // Both lambdas hold this object's address, so it must outlive the returned UserDialogs and
    // must not move.
    d.show = [this](std::string_view text) { shown.emplace_back(text); };
    d.ask = [this](std::string_view text) {
        asked.emplace_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    };
    return d;
}

// The old folder is copied in the initializer list, before the body overwrites gUserDir.
UserDirTest::UserDirTest() : savedUserDir(gUserDir) {
    gVar = GlobalVar{};
    gUserDir = dir.path();
}

UserDirTest::~UserDirTest() {
    gUserDir = savedUserDir;
    gVar = GlobalVar{};
}

std::string UserDirTest::WriteBytes(const std::string& relative,
                                    std::span<const uint8_t> bytes) const {
    return dir.Write(relative, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> UserDirTest::ReadBytes(const std::string& relative) const {
    const std::string s = dir.Read(relative);
    return {s.begin(), s.end()};
}

bool UserDirTest::Exists(const std::string& relative) const {
    // dir.path() ends in a slash, so plain concatenation gives a path inside the folder.
    return std::filesystem::exists(dir.path() + relative);
}

ProfileRecord MakeProfile(uint32_t id, const std::string& name) {
    ProfileRecord r;
    r.SetMagic(ProfileRecord::kMagic);
    r.SetId(id);
    r.SetName(name);
    return r;
}

MacroRecord MakeMacro(uint32_t id, const std::string& name) {
    MacroRecord r;
    r.SetMagic(MacroRecord::kMagic);
    r.SetId(id);
    r.SetAutoDelay(1);
    r.SetRepeat(1);
    r.SetName(name);
    r.SetEvent(0, {0x41, 0, 1, 50});
    r.SetEvent(1, {0x41, 0, 0, 0});
    return r;
}

KeyInfo MacroKey(uint8_t cls, uint32_t id) {
    KeyInfo k;
    k.FunID = KeyInfo::MakeFunID(cls, 0);
    k.MacroID = id;
    return k;
}

}  // namespace test
