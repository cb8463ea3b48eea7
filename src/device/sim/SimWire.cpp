/*
 * Moves whole frames over a stream socket, which by itself keeps no message borders, and opens the
 * Unix sockets that carry them. WriteSimFrame packs header and payload into one buffer and sends
 * until it is drained. ReadSimFrame first waits for a frame to begin, subject to timeout and
 * cancellation, then takes the header and as many payload bytes as the header announces. After a
 * failure part-way through a frame the stream is no longer at a frame start, so the connection
 * cannot carry further frames.
 */
#include "device/sim/SimWire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/Endian.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads exactly size bytes (the frame has started, so the rest follows at once; a peer that
// stalls mid-frame for more than a second is treated as broken).
SimWireStatus ReadExactly(int fd, uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        // The second is counted anew for each wait, so a slow peer that keeps sending is not cut
        // off.
        const int r = poll(&p, 1, 1000);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return SimWireStatus::Error;
        const ssize_t n = recv(fd, data + done, size - done, 0);
        if (n == 0) return SimWireStatus::Closed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return errno == ECONNRESET ? SimWireStatus::Closed : SimWireStatus::Error;
        }
        done += size_t(n);
    }
    return SimWireStatus::Ok;
}

sockaddr_un UnixAddress(const std::string& path, bool& fits) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero that the copy below includes.
    fits = path.size() < sizeof addr.sun_path;
    if (fits) std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

}  // namespace

bool WriteSimFrame(int fd, const SimFrame& frame) {
    std::vector<uint8_t> bytes(kSimFrameHeader + frame.payload.size());
    bytes[0] = uint8_t(frame.type);
    bytes[1] = frame.interfaceNumber;
    le::Put16(bytes, 2, frame.sequence);
    le::Put32(bytes, 4, uint32_t(frame.payload.size()));
    std::copy(frame.payload.begin(), frame.payload.end(), bytes.begin() + kSimFrameHeader);
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a gone peer into an EPIPE error instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

SimWireStatus ReadSimFrame(int fd, SimFrame& frame, int timeoutMs, int cancelFd) {
    // A fixed end time, so that polls restarted after a signal do not prolong the wait.
    const int64_t deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        int wait = -1;
        if (deadline >= 0) wait = int(std::max<int64_t>(0, deadline - NowMs()));
        const int r = poll(fds, cancelFd >= 0 ? 2 : 1, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            return SimWireStatus::Error;
        }
        if (r == 0) return SimWireStatus::Timeout;
        // Cancellation is looked at before the socket: when both are ready, the frame stays unread
        // for a later call. Reading the eventfd resets it, so the same signal does not end the
        // next wait too.
        if (cancelFd >= 0 && (fds[1].revents & POLLIN)) {
            uint64_t count = 0;
            [[maybe_unused]] auto ignored = read(cancelFd, &count, sizeof count);
            return SimWireStatus::Cancelled;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) break;
    }
    uint8_t header[kSimFrameHeader];
    const SimWireStatus s = ReadExactly(fd, header, sizeof header);
    if (s != SimWireStatus::Ok) return s;
    const uint32_t length = le::U32(header, 4);
    // Checked before the payload is allocated, so a corrupt length cannot ask for up to 4 GiB.
    if (length > kSimMaxPayload) return SimWireStatus::Error;
    frame.type = SimFrameType(header[0]);
    frame.interfaceNumber = header[1];
    frame.sequence = le::U16(header, 2);
    frame.payload.assign(length, 0);
    return length ? ReadExactly(fd, frame.payload.data(), length) : SimWireStatus::Ok;
}

int ConnectUnixSocket(const std::string& path) {
    bool fits = false;
    const sockaddr_un addr = UnixAddress(path, fits);
    if (!fits) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // close may overwrite errno, which tells the caller the reason.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int ListenUnixSocket(const std::string& path) {
    bool fits = false;
    const sockaddr_un addr = UnixAddress(path, fits);
    if (!fits) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // bind fails with EADDRINUSE while a file is at the path, even one left by a process that has
    // ended.
    unlink(path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, 16) != 0) {
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}
