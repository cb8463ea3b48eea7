/*
 * Serves one simulated device over Unix sockets, one for transfers and input reports and one for
 * text commands. After Start a single thread in Run polls them, hands requests to the device and
 * writes the answers, holding delayed ones until they are due. Input reports may come from other
 * threads, so the listener queues them under a mutex and wakes the poll through an eventfd. The
 * client and pending lists have no lock; Stop joins the thread before it touches them. The control
 * socket stays open while unplugged, so the device can be plugged in again.
 */
#include "device/sim/SimServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/Endian.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimWire.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Copies the request's interface and sequence so that the peer can match the error to its request;
// the payload is the errno in four bytes.
SimFrame ErrorFrame(const SimFrame& request, int code) {
    SimFrame f{SimFrameType::Error, request.interfaceNumber, request.sequence,
               std::vector<uint8_t>(4)};
    le::Put32(f.payload, 0, uint32_t(code));
    return f;
}

bool MakeFolder(const std::string& dir) {
    // Creates each missing level; the folder is private to the user.
    for (size_t at = 1; at <= dir.size(); ++at) {
        // "/run/a/" is tried as "/run", "/run/a" and "/run/a/"; the last step covers a path
        // without a final slash. Existing levels keep their mode, and EEXIST also comes for a
        // plain file, so IsOwnFolder still has to check the result.
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Announcements and sockets in a folder others may write to could be replaced by theirs.
bool IsOwnFolder(const std::string& dir, std::string& why) {
    struct stat st {};
    // lstat does not follow a link in the last part of the path, so even a link to a suitable
    // folder is refused.
    if (lstat(dir.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // 022 covers the write bits of group and others: mode 0755 passes, 0775 is refused.
    if (!S_ISDIR(st.st_mode))
        why = "it is not a folder (or a link)";
    else if (st.st_uid != geteuid())
        why = "it belongs to another user";
    else if ((st.st_mode & 022) != 0)
        why = "other users may write to it";
    return why.empty();
}

}  // namespace

SimServer::SimServer(std::shared_ptr<SimDevice> device, std::string dir, std::string name)
    : m_device(std::move(device)), m_dir(std::move(dir)), m_name(std::move(name)) {
    if (!m_dir.empty() && m_dir.back() != '/') m_dir += '/';
}

SimServer::~SimServer() {
    Stop();
    // The listener calls Wake, which writes to m_wake, so it is removed before that descriptor is
    // closed.
    if (m_listener) m_device->RemoveInputListener(m_listener);
    if (m_wake >= 0) close(m_wake);
}

bool SimServer::Start(std::string& error) {
    if (m_dir.empty()) {
        error = "no folder for the simulated devices (set VORLYN_SIM_DIR or use --dir)";
        return false;
    }
    if (!MakeFolder(m_dir)) {
        error = "cannot create " + m_dir + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    // The final slash is cut off because lstat on "dir/" would follow a link.
    if (!IsOwnFolder(m_dir.substr(0, m_dir.size() - 1), why)) {
        error = "the folder " + m_dir + " is not safe: " + why;
        return false;
    }
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_controlFd = ListenUnixSocket(m_dir + m_name + ".ctl");
    if (m_wake < 0 || m_controlFd < 0) {
        error = "cannot listen on " + m_dir + m_name + ".ctl: " + std::strerror(errno);
        return false;
    }
    // May run on whichever thread sends the input, so it queues the report and leaves socket
    // writes to the server thread.
    m_listener = m_device->AddInputListener([this](const SimInput& input) {
        {
            std::lock_guard lock(m_inputMutex);
            m_inputs.push_back(input);
        }
        Wake();
    });
    if (!Plug(error)) return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimServer::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

// The thread is joined before Unplug because both use the client list. A repeated call finds
// nothing left to join or close, so the destructor can call it again. The server thread must not
// call it, as it would join itself.
void SimServer::Stop() {
    {
        std::lock_guard lock(m_doneMutex);
        m_done = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
    Unplug();
    if (m_controlFd >= 0) {
        close(m_controlFd);
        unlink((m_dir + m_name + ".ctl").c_str());
        m_controlFd = -1;
    }
}

// Several wakes add up in the eventfd counter and end one poll. A write that fails because the
// counter is full leaves it readable, so the result does not matter.
void SimServer::Wake() {
    const uint64_t one = 1;
    if (m_wake >= 0) [[maybe_unused]]
        auto ignored = write(m_wake, &one, sizeof one);
}

bool SimServer::Plug(std::string& error) {
    if (m_listenFd >= 0) return true;
    m_listenFd = ListenUnixSocket(m_dir + m_name + ".sock");
    if (m_listenFd < 0) {
        error = "cannot listen on " + m_dir + m_name + ".sock: " + std::strerror(errno);
        return false;
    }
    SimAnnouncement a;
    a.name = m_name;
    a.hostPid = long(getpid());
    a.vendorId = m_device->VendorId();
    a.productId = m_device->ProductId();
    a.product = m_device->Product();
    a.interfaces = m_device->Interfaces();
    // Written once the socket listens, so a reader that finds the announcement can connect.
    if (!WriteAnnouncement(m_dir, a)) {
        error = "cannot write " + m_dir + m_name + ".dev";
        return false;
    }
    return true;
}

void SimServer::Unplug() {
    unlink((m_dir + m_name + ".dev").c_str());
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink((m_dir + m_name + ".sock").c_str());
        m_listenFd = -1;
    }
    for (Client& c : m_clients) close(c.fd);
    m_clients.clear();
    // Pending replies hold descriptor numbers that are now closed and could be given to a later
    // client.
    m_pending.clear();
}

void SimServer::Run() {
    for (;;) {
        {
            std::lock_guard lock(m_doneMutex);
            if (m_done) return;
        }
        if (m_quit) {
            std::lock_guard lock(m_doneMutex);
            m_done = true;
            return;
        }
        // When unplugged, m_listenFd is -1, which poll ignores, so clients still begin at index 3.
        std::vector<pollfd> fds{
            {m_wake, POLLIN, 0}, {m_controlFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        for (const Client& c : m_clients) fds.push_back({c.fd, POLLIN, 0});
        int timeout = -1;
        if (!m_pending.empty()) {
            // The list is not sorted by due time. With replies due at 1200 and 1500 and the clock
            // at 1000, poll waits 200 ms; an overdue reply gives 0.
            int64_t due = m_pending.front().due;
            for (const Pending& p : m_pending) due = std::min(due, p.due);
            timeout = int(std::max<int64_t>(0, due - NowMs()));
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] auto ignored = read(m_wake, &count, sizeof count);
        }
        FlushPending();
        ForwardInputs();
        if (fds[1].revents & POLLIN) AcceptControl();
        // Tested again because a control command in this round may have unplugged the device.
        if (m_listenFd >= 0 && (fds[2].revents & POLLIN)) AcceptClient();
        // Clients polled this round, by descriptor (the list may change while handling).
        for (size_t i = 3; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                   [&](const Client& c) { return c.fd == fds[i].fd; });
            if (it == m_clients.end()) continue;
            if (!HandleClient(*it)) {
                // Handling a request can empty the list, so the earlier iterator is not reused.
                auto again = std::find_if(m_clients.begin(), m_clients.end(),
                                          [&](const Client& c) { return c.fd == fds[i].fd; });
                if (again != m_clients.end()) {
                    close(again->fd);
                    std::erase_if(m_pending, [&](const Pending& p) { return p.fd == again->fd; });
                    m_clients.erase(again);
                }
            }
        }
    }
}

void SimServer::AcceptClient() {
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) m_clients.push_back({fd, -1, false});
}

void SimServer::AcceptControl() {
    const int fd = accept4(m_controlFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string line;
    char c = 0;
    // Stops at a newline, at 4096 characters, when the peer closes or after 1000 ms without a
    // byte; what has arrived by then is run.
    while (line.size() < 4096) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0 || recv(fd, &c, 1, 0) != 1 || c == '\n') break;
        line += c;
    }
    const std::string reply = RunControl(line);
    [[maybe_unused]] auto ignored = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(fd);
}

std::string SimServer::RunControl(const std::string& line) {
    const auto words = SplitWords(line);
    std::string reply;
    bool ok = true;
    if (!words.empty() && words[0] == "unplug") {
        Unplug();
    } else if (!words.empty() && words[0] == "plug") {
        ok = Plug(reply);
    } else if (!words.empty() && words[0] == "quit") {
        // Run looks at this at the start of its next round, so the reply to "quit" is still sent.
        m_quit = true;
    } else if (!words.empty() && words[0] == "status") {
        reply = m_listenFd >= 0 ? "plugged" : "unplugged";
    } else {
        ok = m_device->Control(line, reply);
        // Reports queued by the command go out to subscribers before the caller gets its "ok".
        ForwardInputs();
    }
    if (ok) {
        if (!reply.empty() && reply.back() != '\n') reply += '\n';
        return reply + "ok\n";
    }
    return "error: " + reply + "\n";
}

// Returning false makes Run close the client. Hello has to come before transfers: it fixes the
// interface, and later transfers use that one whatever number their frame carries.
bool SimServer::HandleClient(Client& client) {
    SimFrame request;
    if (ReadSimFrame(client.fd, request, 0) != SimWireStatus::Ok) return false;
    const int fd = client.fd;
    switch (request.type) {
        case SimFrameType::Hello: {
            bool known = false;
            for (const SimInterface& i : m_device->Interfaces())
                known |= i.number == request.interfaceNumber;
            const int refused = known ? m_device->OpenError() : ENODEV;
            if (refused != 0) {
                WriteSimFrame(fd, ErrorFrame(request, refused));
                return false;
            }
            client.iface = request.interfaceNumber;
            return WriteSimFrame(fd,
                                 {SimFrameType::Ok, request.interfaceNumber, request.sequence, {}});
        }
        case SimFrameType::Subscribe:
            client.subscribed = true;
            return WriteSimFrame(fd,
                                 {SimFrameType::Ok, request.interfaceNumber, request.sequence, {}});
        case SimFrameType::SetFeature:
        case SimFrameType::GetFeature: {
            if (client.iface < 0) return false;
            const bool set = request.type == SimFrameType::SetFeature;
            const SimTransfer t = set ? m_device->SetFeature(client.iface, request.payload)
                                      : m_device->GetFeature(client.iface, request.payload);
            if (t.outcome == SimOutcome::Disconnect) {
                // Closes all clients and destroys client itself, so neither it nor fd may be used
                // after this.
                Unplug();
                return true;  // the client list is gone already
            }
            if (t.outcome == SimOutcome::Fail) {
                Reply(fd, ErrorFrame(request, EPIPE), t.delayMs);
            } else if (set) {
                Reply(fd, {SimFrameType::Ok, request.interfaceNumber, request.sequence, {}},
                      t.delayMs);
            } else {
                Reply(fd, {SimFrameType::Data, request.interfaceNumber, request.sequence, t.answer},
                      t.delayMs);
            }
            return true;
        }
        default:
            return false;
    }
}

void SimServer::Reply(int fd, SimFrame frame, int delayMs) {
    // An undelayed reply can overtake an earlier pending one to the same client; the sequence
    // number tells them apart.
    if (delayMs <= 0) {
        WriteSimFrame(fd, frame);
        return;
    }
    m_pending.push_back({NowMs() + delayMs, fd, std::move(frame)});
}

void SimServer::FlushPending() {
    const int64_t now = NowMs();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->due <= now) {
            WriteSimFrame(it->fd, it->frame);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void SimServer::ForwardInputs() {
    std::deque<SimInput> inputs;
    {
        std::lock_guard lock(m_inputMutex);
        // Swapping lets the socket writes run without the mutex, so a slow client does not hold up
        // the thread that sends input.
        inputs.swap(m_inputs);
    }
    // Input frames carry sequence 0 because they answer no request. A report without a matching
    // subscriber is dropped, not kept for later.
    for (const SimInput& input : inputs)
        for (const Client& c : m_clients)
            if (c.subscribed && c.iface == input.interfaceNumber)
                WriteSimFrame(
                    c.fd, {SimFrameType::Input, uint8_t(input.interfaceNumber), 0, input.report});
}
