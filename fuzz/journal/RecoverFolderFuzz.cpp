// Random text as the intent of an interrupted change ("vorlyn.journal") through the recovery of
// the start-up, in a user folder with staged files, a temporary of an interrupted write, macro
// folders, and staged files outside the folder. In the
// text, '@' stands for the scratch root, so that names of files outside the user folder are
// reachable. Whatever the text: nothing outside the user folder changes, the intent and every
// staged file and temporary are gone afterwards, each counted once, and a target the intent
// names exactly holds its staged content.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Scratch.h"
#include "core/AtomicFile.h"
#include "core/FileJournal.h"
#include "core/Log.h"

namespace {

void Put(const std::string& path, std::string_view text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    fuzz::Check(WriteFileAtomically(path, std::string(text)));
}

std::string Content(const std::string& path) {
    std::string text;
    return ReadWholeFile(path, text) ? text : "<none>";
}

// The staged files and temporaries the recovery looks for, in the folders it looks in.
int Leftovers(const std::string& user) {
    int n = 0;
    std::error_code ec;
    for (const std::string& dir : {user, user + "Mac/", user + "BMac/", user + "Mac/Arena/"})
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            n += name.ends_with(FileJournal::kStagedSuffix) || name == "lang.ini.Ab12Cd";
        }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetDebuggerSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    scratch.EmptyUserDir();
    scratch.EmptyFolder("in");
    const std::string user = scratch.UserDir();
    const std::string staged = FileJournal::kStagedSuffix;
    for (const char* name : {"pro.dct", "curid.dct", "Mac/a.mcf", "Mac/Arena/b.mcf"}) {
        Put(user + name, "old");
        Put(user + name + staged, "new");
    }
    Put(user + "BMac/c.mcb" + staged, "new");  // staged without a target
    Put(user + "lang.ini.Ab12Cd", "half");     // an interrupted write of lang.ini
    Put(scratch.Path("in/outside"), "old");
    Put(scratch.Path("in/outside") + staged, "new");

    std::string intent;
    for (size_t i = 0; i < size; ++i)
        intent += data[i] == '@' ? scratch.Root() : std::string(1, char(data[i]));
    Put(user + FileJournal::kIntentName, intent);
    const int leftovers = Leftovers(user);
    fuzz::OutsideGuard guard;

    const int done = RecoverFolder(user);
    guard.Check();
    fuzz::Check(!std::filesystem::exists(user + FileJournal::kIntentName));
    fuzz::Check(Leftovers(user) == 0);
    fuzz::Check(done == leftovers);
    const std::string lines = "\n" + intent + "\n";
    for (const char* name : {"pro.dct", "curid.dct", "Mac/a.mcf", "Mac/Arena/b.mcf"}) {
        const std::string content = Content(user + name);
        fuzz::Check(content == "old" || content == "new");
        if (lines.find("\n" + user + name + "\n") != std::string::npos)
            fuzz::Check(content == "new");
    }
    return 0;
}
