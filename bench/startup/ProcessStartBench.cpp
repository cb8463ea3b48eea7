// Measures what a user waits for: from launching the program to its window's first paint,
// against vorlyn-devsim, with the profiles of an earlier start saved. The very first start
// (which makes the default profiles) is reported apart.
//
//   Bench.Ui.ProcessStart [runs]     (uses QT_QPA_PLATFORM when set, else offscreen)
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Waits until the process prints a line starting with `line`; false on timeout or exit.
bool WaitForLine(QProcess& process, const std::string& line, std::string& seen, int timeoutMs) {
    // The time limit covers the whole wait, not each read. Output gathers in `seen` across reads,
    // so a line that arrives in two pieces still matches once its second half is there.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        seen += process.readAllStandardOutput().toStdString();
        // The text must stand at the very start of the output or right after a newline, so "not
        // ready" does not match "ready", while "ready 1" does.
        if (seen.rfind(line, 0) == 0 || seen.find("\n" + line) != std::string::npos) return true;
        // Checked only after the output has been read, so a line printed just before the process
        // ended still counts.
        if (process.state() == QProcess::NotRunning) return false;
        // No event loop runs here, so this call is what lets QProcess take in output and notice an
        // exit. The short slice keeps the time limit checked.
        process.waitForReadyRead(5);
    }
    return false;
}

// Asks first and kills only after 10 s without an exit. The wait also keeps two starts from using
// the same user folder at once.
void Stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 from atoi and so becomes 1 run, which keeps `times` from
    // being empty at the median below.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const fs::path bin = QCoreApplication::applicationDirPath().toStdString();
    const fs::path root =
        fs::temp_directory_path() / ("vorlyn-start-" + std::to_string(::getpid()));
    const fs::path simDir = root / "sim", dataDir = root / "data", userDir = root / "user";
    for (const fs::path& dir : {simDir, dataDir, userDir}) fs::create_directories(dir);
    // The settings are a real copy, so a write to them stays in the temporary folder. The entries
    // below are links into the program's folder, made only for those that exist there.
    fs::copy_file(bin / "cfg.ini", dataDir / "cfg.ini");
    for (const char* entry : {"skins", "skins_ember", "Text", "text.xml", "appico.ico"})
        if (fs::exists(bin / entry)) fs::create_symlink(bin / entry, dataDir / entry);

    QProcess sim;
    sim.start(QString::fromStdString((bin / "vorlyn-devsim").string()),
              {"--dir", QString::fromStdString(simDir.string()), "--set", "sensor=15"});
    std::string simOut;
    if (!WaitForLine(sim, "ready", simOut, 10000)) {
        std::fprintf(stderr, "vorlyn-devsim did not start: %s\n", simOut.c_str());
        return 1;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VORLYN_SIM_DIR", QString::fromStdString(simDir.string()));
    env.insert("VORLYN_UI_TRACE", "1");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.string()));
    const auto startOnce = [&]() -> double {
        QProcess ui;
        ui.setProcessEnvironment(env);
        QElapsedTimer clock;
        // Started before the launch so that creating the process is part of the figure. The time
        // is read before Stop, which keeps the shutdown out of it.
        clock.start();
        ui.start(QString::fromStdString((bin / "vorlyn").string()),
                 {"--simulate", "--data-dir", QString::fromStdString(dataDir.string() + "/"),
                  "--user-dir", QString::fromStdString(userDir.string() + "/")});
        std::string out;
        const bool painted = WaitForLine(ui, "painted", out, 20000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        Stop(ui);  // a termination request: the profiles are saved
        if (!painted) std::fprintf(stderr, "no first paint: %s\n", out.c_str());
        return painted ? ms : -1;
    };

    const double first = startOnce();
    std::vector<double> times;
    // A failed first start (-1) skips the runs but still reaches the stopping of the simulator and
    // the removal of the folder.
    for (int i = 0; i < runs && first >= 0; ++i) {
        const double ms = startOnce();
        if (ms < 0) break;
        times.push_back(ms);
    }
    Stop(sim);
    fs::remove_all(root);
    if (first < 0 || times.size() != size_t(runs)) return 1;
    // The median, minimum and maximum are read by position, so the order matters. With 10 runs the
    // median is index 5, the sixth smallest, not a mean of the middle two.
    std::sort(times.begin(), times.end());
    std::printf("first start (default profiles made): %.1f ms\n", first);
    std::printf("launch to first paint: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
