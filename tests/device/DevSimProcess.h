#pragma once
// A vorlyn-devsim process for end-to-end tests: started with its own runtime folder, ready
// once it printed its "ready" line, asked to quit (and reaped) at the end of the scope.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "device/sim/SimDirectory.h"
#include "support/TestSupport.h"

namespace test {

class DevSimProcess {
public:
    DevSimProcess(const std::string& dir, const std::vector<std::string>& options,
                  const std::string& name = "mouse1")
        : m_dir(dir), m_name(name) {
        // The built-in mouse: these tests bring their own product configuration.
        std::vector<std::string> argv{
            BinDir() + "/vorlyn-devsim", "--dir", dir, "--name", name, "--no-cfg"};
        argv.insert(argv.end(), options.begin(), options.end());
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_ready = m_pid > 0 && ReadLine(out[0]).rfind("ready ", 0) == 0;
        close(out[0]);
    }
    ~DevSimProcess() {
        if (m_pid <= 0) return;
        if (!SimControl(m_dir, m_name, "quit")) kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    DevSimProcess(const DevSimProcess&) = delete;
    DevSimProcess& operator=(const DevSimProcess&) = delete;

    bool Ready() const { return m_ready; }
    // Sends a control line; returns the reply ("...ok" or "error: ...").
    std::string Control(const std::string& line) const {
        // Gives "no answer" when there is no reply, so tests can compare the text without checking
        // for a missing value.
        return SimControl(m_dir, m_name, line).value_or("no answer");
    }

private:
    static std::string ReadLine(int fd) {
        std::string line;
        char c = 0;
        // Reads single bytes up to the line break. The 10 seconds apply to each byte and not to
        // the line, and a timeout, error or end of file returns what has arrived so far.
        while (line.size() < 512) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(fd, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }

    std::string m_dir, m_name;
    pid_t m_pid = -1;
    bool m_ready = false;
};

}  // namespace test
