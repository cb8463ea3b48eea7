#pragma once
// Private stand-ins for a desktop session's services, for the pointer-settings tests: a D-Bus
// session bus (dbus-daemon), an X display (Xvfb) and GNOME's compiled schemas. Each runs in
// the test's own process group of helpers and ends with its object (or with the test program).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace test {

// The full path of a program found on PATH; empty when there is none.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// A helper program that writes one line (its address or display number) to descriptor 3 once
// it is ready, and runs until the object goes.
class Daemon {
public:
    Daemon() = default;
    ~Daemon() { Stop(); }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // Starts the program and waits for its line; false (with the reason in Error()) when it
    // did not start or said nothing in time.
    bool Start(const std::vector<std::string>& argv, int timeoutMs = 10000) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return Fail("no pipe");
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (ready[1] == 3)
                ::fcntl(3, F_SETFD, 0);
            else
                ::dup2(ready[1], 3);  // the copy has no close-on-exec
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        ::close(null);
        if (pid < 0) {
            ::close(ready[0]);
            return Fail("fork failed");
        }
        m_pid = pid;
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (line.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd p{ready[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
            char buffer[256];
            const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, size_t(n));
        }
        ::close(ready[0]);
        if (line.find('\n') == std::string::npos) {
            Stop();
            return Fail(argv[0] + " did not get ready");
        }
        m_line = line.substr(0, line.find('\n'));
        return true;
    }

    void Stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    const std::string& Line() const { return m_line; }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& why) {
        m_error = why;
        return false;
    }
    pid_t m_pid = -1;
    std::string m_line;
    std::string m_error;
};

// A session bus of its own: `dbus-daemon --session`.
class PrivateBus {
public:
    PrivateBus() {
        const std::string program = FindProgram("dbus-daemon");
        if (program.empty()) {
            m_error = "dbus-daemon is not installed (./scripts/deps installs it)";
            return;
        }
        if (!m_daemon.Start({program, "--session", "--nofork", "--nopidfile", "--print-address=3"}))
            m_error = m_daemon.Error();
    }
    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Address() const { return m_daemon.Line(); }

private:
    Daemon m_daemon;
    std::string m_error;
};

// An X display of its own: Xvfb, which has XInput 2 but no libinput devices.
class PrivateDisplay {
public:
    PrivateDisplay() {
        const std::string program = FindProgram("Xvfb");
        if (program.empty()) {
            m_error = "Xvfb is not installed (./scripts/deps installs it)";
            return;
        }
        if (!m_daemon.Start(
                {program, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "640x480x24"}))
            m_error = m_daemon.Error();
    }
    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // ":N"
    std::string Name() const { return ":" + m_daemon.Line(); }

private:
    Daemon m_daemon;
    std::string m_error;
};

// GNOME's real pointer schema (and the enums it uses), as gsettings-desktop-schemas installs
// it, compiled into the folder; empty on success, else the reason.
inline std::string CompileGnomeSchemas(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path installed = "/usr/share/glib-2.0/schemas";
    for (const char* file :
         {"org.gnome.desktop.peripherals.gschema.xml", "org.gnome.desktop.enums.xml"}) {
        std::error_code error;
        fs::copy_file(installed / file, fs::path(folder) / file,
                      fs::copy_options::overwrite_existing, error);
        if (error)
            return std::string(file) +
                   " is missing (./scripts/deps installs gsettings-desktop-schemas)";
    }
    const std::string compiler = FindProgram("glib-compile-schemas");
    if (compiler.empty()) return "glib-compile-schemas is not installed";
    const RunResult result = Run({compiler, folder});
    if (result.exitCode != 0) return "glib-compile-schemas failed: " + result.err;
    return "";
}

}  // namespace test
