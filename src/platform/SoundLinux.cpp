// Linux: the wave file is played by the first command-line player found on PATH (aplay,
// paplay, pw-play), in a child process that repeats it; Stop ends the child's process group.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Sound.h"

namespace platform {
namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

class CommandSoundPlayer : public SoundPlayer {
public:
    ~CommandSoundPlayer() override { Stop(); }

    bool PlayLooping(const std::string& path) override {
        Stop();
        std::string player;
        for (const char* candidate : {"aplay", "paplay", "pw-play"}) {
            player = FindOnPath(candidate);
            if (!player.empty()) break;
        }
        if (player.empty() || access(path.c_str(), R_OK) != 0) return false;
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            setpgid(0, 0);
            // The path is an argument of the loop, never part of the shell text.
            execl("/bin/sh", "sh", "-c", "while \"$0\" \"$1\" >/dev/null 2>&1; do :; done",
                  player.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(child, child);
        m_child = child;
        return true;
    }

    void Stop() override {
        if (m_child <= 0) return;
        kill(-m_child, SIGTERM);
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

    bool Playing() const override { return m_child > 0; }

private:
    pid_t m_child = -1;
};

}  // namespace

std::unique_ptr<SoundPlayer> CreateSoundPlayer() {
    return std::make_unique<CommandSoundPlayer>();
}

}  // namespace platform
