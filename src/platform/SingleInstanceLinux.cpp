/*
 * Keeps one instance per name with two files side by side: an flock'ed ".lock" file that decides
 * who runs and holds the process id, and a ".sock" Unix socket that carries show requests. Acquire
 * takes the lock first and only then replaces the socket, so the socket path belongs to the lock
 * holder. A later start that gets null from Acquire can call NotifyRunning, whose message
 * TakeShowRequest reads in the first instance. The kernel drops the lock when its process ends, so
 * a leftover lock file blocks nobody.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/FileLock.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

constexpr char kShowRequest[] = "show\n";

// The path of the lock and socket without extension; nothing when the user's private folder
// is not safe to use (another user could plant or hold the lock there).
std::optional<std::string> Base(const std::string& name, const std::string& folder) {
    // The name is appended directly, so a given folder must end in '/'.
    if (!folder.empty()) return folder + "vorlyn-" + name;
    const auto dir = PrivateRuntimeDir();
    if (!dir) return std::nullopt;
    return *dir + "vorlyn-" + name;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must fit with its terminating zero; a longer one is refused, not cut, since a cut
    // path would name another socket.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads from offset 0 whatever the file position; an empty or unreadable file gives 0.
int ReadPid(int fd) {
    char buffer[32] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    return n > 0 ? std::atoi(buffer) : 0;
}

}  // namespace

SingleInstance::~SingleInstance() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
        // Removed while the lock is still held. After the release a new instance could already
        // have bound its own socket at this path, and this would delete it.
        unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0) close(m_lockFd);  // releases the lock
}

std::unique_ptr<SingleInstance> SingleInstance::Acquire(const std::string& name,
                                                        const std::string& folder) {
    const auto at = Base(name, folder);
    // An object without lock or socket, not null: null is kept for "another instance holds it".
    // Its descriptors stay -1, so the destructor does nothing.
    if (!at) return std::unique_ptr<SingleInstance>(new SingleInstance());  // no lock: run
    const std::string& base = *at;
    const int lockFd =
        open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return std::unique_ptr<SingleInstance>(new SingleInstance());  // no lock possible: run
    // A probe of IsRunning holds the lock for a moment: a few tries tell it from an instance.
    bool locked = false;
    // Five tries with 10 ms between them, so a start beside a running instance waits about 40 ms
    // before giving up.
    for (int tries = 0; tries < 5 && !locked; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        locked = flock(lockFd, LOCK_EX | LOCK_NB) == 0;
    }
    if (!locked) {
        close(lockFd);
        return nullptr;
    }
    std::unique_ptr<SingleInstance> instance(new SingleInstance());
    instance->m_lockFd = lockFd;
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first, so a shorter id leaves no digits of a longer old one behind.
    if (ftruncate(lockFd, 0) == 0 && pwrite(lockFd, pid.data(), pid.size(), 0) < 0) {
        // The process id is only informative.
    }

    instance->m_socketPath = base + ".sock";
    sockaddr_un address{};
    // From here on a socket failure still returns the instance: it holds the lock, but m_listenFd
    // stays -1 and it hears no show requests.
    if (!FillAddress(instance->m_socketPath, address)) return instance;
    // bind fails on an existing path, even when nobody listens there any more.
    unlink(instance->m_socketPath.c_str());  // left over from an instance that died
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return instance;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return instance;
    }
    instance->m_listenFd = fd;
    return instance;
}

int SingleInstance::NotifyRunning(const std::string& name, const std::string& folder) {
    const auto at = Base(name, folder);
    if (!at) return 0;
    const std::string& base = *at;
    sockaddr_un address{};
    if (!FillAddress(base + ".sock", address)) return 0;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    int pid = 0;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // this process.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL) ==
            ssize_t(sizeof kShowRequest - 1)) {
        const int lockFd = open((base + ".lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (lockFd >= 0) {
            pid = ReadPid(lockFd);
            close(lockFd);
        }
        // Callers must test for nonzero, not for a positive value, to learn whether the request
        // arrived.
        if (pid == 0) pid = -1;  // delivered, but the id is unknown
    }
    close(fd);
    return pid;
}

bool SingleInstance::IsRunning(const std::string& name, const std::string& folder) {
    const auto base = Base(name, folder);
    return base && FileLock::IsHeldExclusively(*base + ".lock");
}

bool SingleInstance::TakeShowRequest(int waitMs) {
    if (m_listenFd < 0) return false;
    bool shown = false;
    pollfd p{m_listenFd, POLLIN, 0};
    // waitMs applies until a show request has come; after that the timeout is 0 and the loop only
    // drains what is already queued. A client that sends something else does not end the wait, and
    // each further round starts with the full waitMs again.
    while (poll(&p, 1, shown ? 0 : waitMs) > 0) {
        const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        pollfd c{client, POLLIN, 0};
        char buffer[16] = {};
        // A client that connects but stays silent holds the loop for at most 500 ms. Only the four
        // letters "show" are compared, not the newline.
        if (poll(&c, 1, 500) > 0 && recv(client, buffer, sizeof buffer - 1, 0) > 0 &&
            std::strncmp(buffer, kShowRequest, 4) == 0)
            shown = true;
        close(client);
    }
    return shown;
}

}  // namespace platform
