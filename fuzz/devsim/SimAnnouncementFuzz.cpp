// Random text as a simulated device's announcement ("<name>.dev" in the simulator folder) through
// the discovery's read of the folder, beside something else of such a name (a FIFO or a folder).
// In the text, '@' stands for this process's id, so that announcements of a living host are
// reachable. Whatever the text: the read finishes at once, only the announcement file can be listed
// and only when it parses, what is listed formats and parses back to the same, and nothing outside
// the user folder changes.
//
// Input: byte 0 chooses the other entry (none, a FIFO, a folder); the rest is the text.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/Scratch.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "device/sim/SimDirectory.h"

namespace {

void CheckSame(const SimAnnouncement& a, const SimAnnouncement& b) {
    fuzz::Check(a.name == b.name && a.hostPid == b.hostPid && a.vendorId == b.vendorId &&
                a.productId == b.productId && a.product == b.product);
    fuzz::Check(a.interfaces.size() == b.interfaces.size());
    for (size_t i = 0; i < a.interfaces.size(); ++i)
        fuzz::Check(a.interfaces[i].number == b.interfaces[i].number &&
                    a.interfaces[i].name == b.interfaces[i].name &&
                    a.interfaces[i].descriptor == b.interfaces[i].descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    // The simulator folder is the user's own; it stands in the user folder here.
    scratch.EmptyUserDir();
    const std::string dir = scratch.UserDir() + "vorlyn-sim/";
    fuzz::Check(MakeFolder(dir));
    std::string text;
    for (size_t i = 1; i < size; ++i)
        text += data[i] == '@' ? std::to_string(getpid()) : std::string(1, char(data[i]));
    fuzz::Check(WriteFileAtomically(dir + "mouse1.dev", text));
    switch (data[0] % 3) {
        case 1:
            fuzz::Check(mkfifo((dir + "pipe.dev").c_str(), 0600) == 0);
            break;
        case 2:
            fuzz::Check(MakeFolder(dir + "folder.dev"));
            break;
        default:
            break;
    }
    fuzz::OutsideGuard guard;

    // A read that waits (a FIFO opened as a file waits for a writer) lasts until the fuzzer's
    // alarm interrupts it, seconds; reading three entries takes milliseconds.
    const auto begin = std::chrono::steady_clock::now();
    const auto list = ReadAnnouncements(dir);
    fuzz::Check(std::chrono::steady_clock::now() - begin < std::chrono::seconds(2));
    fuzz::Check(list.size() <= 1);
    if (!list.empty()) {
        const SimAnnouncement& a = list.front();
        fuzz::Check(a.name == "mouse1");
        const auto parsed = ParseAnnouncement("mouse1", text);
        fuzz::Check(parsed.has_value());
        CheckSame(a, *parsed);
        const auto again = ParseAnnouncement(a.name, FormatAnnouncement(a));
        fuzz::Check(again.has_value());
        CheckSame(a, *again);
    }
    guard.Check();
    return 0;
}
