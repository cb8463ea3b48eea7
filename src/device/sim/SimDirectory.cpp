/*
 * Turns announcements of simulated devices into text files and back, and talks to the control
 * socket of a running one. A host writes its announcement under a hidden temporary name and
 * renames it; a reader scans the folder, parses the files ending in ".dev" and drops those whose
 * host process has gone. The functions share no state beyond the folder path, which has to end in
 * '/' because names are appended to it directly.
 */
#include "device/sim/SimDirectory.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/AtomicFile.h"
#include "device/hid/ReportDescriptor.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimWire.h"
#include "platform/UserFolders.h"

namespace {

// The whole text has to be hex: "258a" gives 0x258a, while "258g" stops after three characters and
// yields nullopt, as do empty and overflowing input, where stoul throws.
std::optional<unsigned long> Hex(const std::string& text) {
    try {
        size_t used = 0;
        const unsigned long v = std::stoul(text, &used, 16);
        if (used != text.size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

bool HostAlive(long pid) {
    // A number past pid_t would wrap to another process (or a process group).
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 delivers nothing and just asks whether the process exists; EPERM means it does,
    // under another user.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string SimRuntimeDir(std::string* problem) {
    std::string dir;
    if (const char* sim = std::getenv("VORLYN_SIM_DIR"); sim && *sim) {
        dir = sim;
    } else if (const auto runtime = platform::PrivateRuntimeDir(problem)) {
        // Joined without a separator, so this counts on PrivateRuntimeDir returning a path that
        // ends in '/'.
        dir = *runtime + "vorlyn-sim";
    } else {
        return {};  // no folder of this user alone: simulated devices are not used
    }
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string FormatAnnouncement(const SimAnnouncement& a) {
    std::ostringstream out;
    char ids[40];
    std::snprintf(ids, sizeof ids, "vid=%04x\npid=%04x\n", a.vendorId, a.productId);
    out << "pid-of-host=" << a.hostPid << "\n" << ids << "product=" << a.product << "\n";
    for (const SimInterface& i : a.interfaces)
        out << "interface=" << i.number << " " << i.name << " " << HexText(i.descriptor) << "\n";
    return out.str();
}

// Lines without '=' and unknown keys are skipped, but a malformed value rejects the whole
// announcement. vid and pid are required; a missing pid-of-host leaves 0, which HostAlive later
// refuses.
std::optional<SimAnnouncement> ParseAnnouncement(const std::string& name, const std::string& text) {
    SimAnnouncement a;
    a.name = name;
    std::istringstream in(text);
    bool haveVid = false, havePid = false;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pid-of-host") {
            try {
                a.hostPid = std::stol(value);
            } catch (...) {
                return std::nullopt;
            }
        } else if (key == "vid" || key == "pid") {
            const auto v = Hex(value);
            if (!v || *v > 0xFFFF) return std::nullopt;
            (key == "vid" ? a.vendorId : a.productId) = uint16_t(*v);
            (key == "vid" ? haveVid : havePid) = true;
        } else if (key == "product") {
            a.product = value;
        } else if (key == "interface") {
            // "0 cmd 05 01" gives number 0, name "cmd" and the rest of the line as descriptor
            // bytes, so a name cannot contain spaces. The number has to fit the one-byte interface
            // field of the socket frames.
            std::istringstream words(value);
            SimInterface i;
            std::string hex;
            if (!(words >> i.number >> i.name) || i.number < 0 || i.number > 255)
                return std::nullopt;
            std::getline(words, hex);
            auto bytes = ParseHexBytes(hex);
            if (!bytes) return std::nullopt;
            i.descriptor = std::move(*bytes);
            a.interfaces.push_back(std::move(i));
        }
    }
    if (!haveVid || !havePid) return std::nullopt;
    return a;
}

std::vector<SimAnnouncement> ReadAnnouncements(const std::string& dir) {
    std::vector<SimAnnouncement> list;
    DIR* d = opendir(dir.c_str());
    if (!d) return list;
    while (const dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        // A half-written ".mouse.dev.tmp" fails this suffix test and is passed over.
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".dev") != 0) continue;
        // Regular files only: opening a FIFO of such a name would wait for a writer.
        std::string text;
        if (!ReadWholeFile(dir + file, text)) continue;
        auto a = ParseAnnouncement(file.substr(0, file.size() - 4), text);
        if (a && HostAlive(a->hostPid)) list.push_back(std::move(*a));
    }
    closedir(d);
    std::sort(list.begin(), list.end(),
              [](const auto& x, const auto& y) { return x.name < y.name; });
    return list;
}

bool WriteAnnouncement(const std::string& dir, const SimAnnouncement& a) {
    const std::string temp = dir + "." + a.name + ".dev.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << FormatAnnouncement(a);
        // Also catches a failed open, which leaves the stream in error. The block closes the file
        // before the rename.
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), (dir + a.name + ".dev").c_str()) == 0;
}

std::optional<std::string> SimControl(const std::string& dir, const std::string& name,
                                      const std::string& line, int timeoutMs) {
    const int fd = ConnectUnixSocket(dir + name + ".ctl");
    if (fd < 0) return std::nullopt;
    const std::string request = line + "\n";
    bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    shutdown(fd, SHUT_WR);
    std::string reply;
    // One deadline covers the whole reply: with 5000 ms, if 4900 have passed, the next poll waits
    // at most 100. The peer marks the end of its reply by closing, which recv reports as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sent) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // A spent deadline is tested first because poll takes a negative timeout as endless. A
        // timeout clears sent, so a partial reply is dropped.
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) {
            sent = false;
            break;
        }
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, size_t(n));
    }
    close(fd);
    if (!sent) return std::nullopt;
    return reply;
}
