// Random text as a KDE configuration file (kdeglobals, kcminputrc) through the reads and the
// rewrite of the pointer settings. Whatever the text: a key is written exactly when it is
// writable, a written key reads back as written from the saved file, a refused write changes
// nothing, the other entries read as before, and nothing outside the user folder changes.
//
// Input: byte 0 chooses the entry written and the one watched; the rest is the file.
#include <array>
#include <string>
#include <string_view>

#include "common/Scratch.h"
#include "platform/KConfigFile.h"

namespace {

struct Name {
    const char* group;
    const char* key;
};

// The entries the pointer settings use, a nested group and a key with a locale.
constexpr std::array<Name, 6> kNames = {{{"KDE", "DoubleClickInterval"},
                                         {"KDE", "WheelScrollLines"},
                                         {"Mouse", "XLbInptPointerAcceleration"},
                                         {"Mouse", "XLbInptAccelProfileFlat"},
                                         {"Libinput][1133][49291][Mouse", "PointerAcceleration"},
                                         {"Mouse", "Name[de]"}}};

void CheckSameReads(const platform::KConfigFile& a, const platform::KConfigFile& b, Name n) {
    fuzz::Check(a.Get(n.group, n.key) == b.Get(n.group, n.key));
    fuzz::Check(a.GetBool(n.group, n.key) == b.GetBool(n.group, n.key));
    fuzz::Check(a.GetInt(n.group, n.key) == b.GetInt(n.group, n.key));
    fuzz::Check(a.IsWritable(n.group, n.key) == b.IsWritable(n.group, n.key));
    const auto da = a.GetDouble(n.group, n.key), db = b.GetDouble(n.group, n.key);
    fuzz::Check(da.has_value() == db.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    scratch.EmptyUserDir();
    const Name written = kNames[data[0] % kNames.size()];
    const Name watched = kNames[(data[0] / kNames.size()) % kNames.size()];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::OutsideGuard guard;

    const platform::KConfigFile before = platform::KConfigFile::Parse(text);
    for (const Name n : kNames) {
        (void)before.GetDouble(n.group, n.key);
        (void)before.GetBool(n.group, n.key);
    }
    platform::KConfigFile file = before;
    const bool writable = file.IsWritable(written.group, written.key);
    const std::string value = "0.25";
    fuzz::Check(file.Set(written.group, written.key, value) == writable);
    if (!writable) fuzz::Check(file.Text() == before.Text());

    const std::string path = scratch.UserDir() + "kde/kcminputrc";
    fuzz::Check(file.Save(path));
    const platform::KConfigFile again = platform::KConfigFile::Load(path);
    fuzz::Check(again.Text() == file.Text());
    if (writable) {
        fuzz::Check(again.Get(written.group, written.key) == value);
        fuzz::Check(again.GetDouble(written.group, written.key) == 0.25);
    }
    if (std::string_view(watched.group) != written.group ||
        std::string_view(watched.key) != written.key)
        CheckSameReads(before, again, watched);
    guard.Check();
    return 0;
}
