// Random messages of other starts on the single-instance socket, read by the instance's
// TakeShowRequest; also a second start's NotifyRunning, and random bytes as the lock file it
// reads the first instance's process id from. Whatever the bytes: the instance is asked to show
// exactly when a message begins with "show" or a second start asked, every pending client is
// taken at once (the next read finds none), a delivered request gives a process id, and nothing
// outside the user folder changes.
//
// Input: byte 0 chooses the case (0: messages only, 1: and a second start, 2: and a second start
// after the lock file was overwritten with the messages' bytes); then up to three messages, each
// a length byte (0 to 31) and that many bytes.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Scratch.h"
#include "platform/SingleInstance.h"

namespace {

constexpr char kName[] = "fuzz";
// Below the socket's backlog together with the second start: connecting never waits.
constexpr size_t kMaxClients = 3;

// Connects to the instance, sends the bytes and closes: they wait in the socket for the reader.
void SendAsClient(const std::string& socketPath, std::string_view bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    fuzz::Check(socketPath.size() < sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fuzz::Check(fd >= 0);
    fuzz::Check(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    if (!bytes.empty())
        fuzz::Check(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()));
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    const std::string folder = scratch.Path("run/");
    static const std::unique_ptr<platform::SingleInstance> instance =
        platform::SingleInstance::Acquire(kName, folder);
    fuzz::Check(instance != nullptr && instance->ListenFd() >= 0);
    const std::string base = folder + "vorlyn-" + kName;

    const int mode = data[0] % 3;
    std::vector<std::string_view> messages;
    std::string all;
    for (size_t at = 1; at < size && messages.size() < kMaxClients;) {
        const size_t length = std::min<size_t>(data[at] % 32, size - at - 1);
        messages.emplace_back(reinterpret_cast<const char*>(data) + at + 1, length);
        all += messages.back();
        at += 1 + length;
    }
    if (mode == 2) {
        const int lock = open((base + ".lock").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        fuzz::Check(lock >= 0);
        fuzz::Check(write(lock, all.data(), all.size()) == ssize_t(all.size()));
        close(lock);
    } else {
        // The instance's own record, as Acquire wrote it.
        const std::string pid = std::to_string(getpid()) + "\n";
        const int lock = open((base + ".lock").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        fuzz::Check(lock >= 0 && write(lock, pid.data(), pid.size()) == ssize_t(pid.size()));
        close(lock);
    }
    fuzz::OutsideGuard guard;

    bool asked = false;
    for (const std::string_view m : messages) {
        SendAsClient(base + ".sock", m);
        asked |= m.starts_with("show");
    }
    if (mode != 0) {
        const int pid = platform::SingleInstance::NotifyRunning(kName, folder);
        fuzz::Check(pid != 0);  // delivered
        if (mode == 1) fuzz::Check(pid == getpid());
        asked = true;
    }
    fuzz::Check(instance->TakeShowRequest(0) == asked);
    fuzz::Check(!instance->TakeShowRequest(0));
    guard.Check();
    return 0;
}
