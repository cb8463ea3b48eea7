// Measures vorlynctl the way a script, a key binding or a game launcher runs it: a whole
// process from launch to exit. `dpi set` runs against vorlyn-devsim; vorlynctl --timing reports
// the pauses the mouse protocol mandates (reply delays, the pause after each step and after a
// successful Apply), and the figure is the wall time beyond them. `profiles` and `profile show`
// (its table, and every field with --json) touch no device: their whole wall time counts.
//
//   Bench.Tools.Ctl [runs]     (default 20; binaries and cfg.ini from the bench's own folder)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int out = -1;  // standard output (the simulator) or standard error (vorlynctl)
};

Child Spawn(const std::vector<std::string>& argv, int captureFd) {
    Child child;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, captureFd == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], captureFd);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

std::string ReadAll(int fd) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    return text;
}

struct Outcome {
    int exitCode = -1;
    double wallMs = 0;
    std::string err;
};

// Runs vorlynctl to its end.
Outcome RunCtl(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    Child child = Spawn(argv, 2);
    Outcome o;
    if (child.pid < 0) return o;
    o.err = ReadAll(child.out);
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    o.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// The pauses vorlynctl --timing reported.
double PausesMs(const std::string& err) {
    const auto at = err.find("pauses ");
    return at == std::string::npos ? -1 : std::atof(err.c_str() + at + 7);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Report(const char* what, const std::vector<double>& ms, double target) {
    const double median = Median(ms);
    std::printf("%-44s median %6.1f ms, max %6.1f ms (%zu runs), target %.0f ms: %s\n", what,
                median, Max(ms), ms.size(), target, median <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path root = fs::temp_directory_path() / ("vorlyn-ctl-" + std::to_string(getpid()));
    const fs::path simDir = root / "sim", userDir = root / "user";
    fs::create_directories(simDir);
    fs::create_directories(userDir);
    setenv("VORLYN_SIM_DIR", (simDir.string() + "/").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);

    Child sim = Spawn(
        {(bin / "vorlyn-devsim").string(), "--dir", simDir.string() + "/", "--set", "sensor=15"},
        1);
    pollfd p{sim.out, POLLIN, 0};
    char ready[256] = {};
    if (sim.pid < 0 || poll(&p, 1, 10000) <= 0 || read(sim.out, ready, sizeof ready - 1) <= 0 ||
        std::string(ready).rfind("ready", 0) != 0) {
        std::fprintf(stderr, "vorlyn-devsim did not start\n");
        return 1;
    }
    const std::vector<std::string> ctl = {(bin / "vorlynctl").string(), "--data-dir", bin.string(),
                                          "--user-dir", userDir.string() + "/"};
    auto command = [&](std::vector<std::string> args) {
        std::vector<std::string> line = ctl;
        line.insert(line.end(), args.begin(), args.end());
        return line;
    };

    // Profiles saved once, as after the program's first start.
    RunCtl(command({"dpi", "set", "2", "800", "--no-apply"}));
    std::vector<double> beyond, pauses, profiles, show, showJson;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        const Outcome o =
            RunCtl(command({"--simulate", "--timing", "dpi", "set", "2", i % 2 ? "800" : "1600"}));
        const double paused = PausesMs(o.err);
        if (o.exitCode != 0 || paused < 0) {
            ++failures;
            std::fprintf(stderr, "dpi set failed (%d): %s", o.exitCode, o.err.c_str());
            continue;
        }
        beyond.push_back(o.wallMs - paused);
        pauses.push_back(paused);
        const Outcome list = RunCtl(command({"profiles"}));
        const Outcome one = RunCtl(command({"profile", "show"}));
        const Outcome json = RunCtl(command({"profile", "show", "--json"}));
        failures += list.exitCode != 0 || one.exitCode != 0 || json.exitCode != 0;
        profiles.push_back(list.wallMs);
        show.push_back(one.wallMs);
        showJson.push_back(json.wallMs);
    }
    std::printf("dpi set: the protocol's pauses %.0f ms of each run\n", Median(pauses));
    Report("dpi set 2 VALUE, beyond the mandated pauses", beyond, 20);
    Report("profiles (no device)", profiles, 5);
    Report("profile show (no device)", show, 5);
    Report("profile show --json (no device)", showJson, 5);

    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
    close(sim.out);
    fs::remove_all(root);
    return failures == 0 ? 0 : 1;
}
