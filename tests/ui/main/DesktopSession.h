#pragma once
// DesktopSession: the real program on a virtual X display (Xvfb) with a window manager
// (fluxbox), driven like a user with xdotool, against vorlyn-devsim. It finds controls through
// the program's UI map (docs/ui-map.md) and checks what reached the simulated device, the store
// and the log. Everything runs in private temporary folders: the data folder holds a copy of
// cfg.ini that a test may patch before Start, and links to the product data of the build.
//
//   DesktopSession s;                      // display, window manager and simulator
//   ASSERT_TRUE(s.Ready()) << s.Error();
//   s.SetCfg("OPT", "ApplyNow", "1");      // before Start (or before a restart)
//   ASSERT_TRUE(s.Start()) << s.Diagnostics();
//   s.ClickControl("btnDpi");
//   s.Quit();                              // the close button; the store is saved
//
// Screen coordinates always come from the map: the window manager places the window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/IniFile.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "profile/ProfileStore.h"
#include "support/TestSupport.h"

namespace test {

// Polls the condition until it holds or the time is up; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

// A child process that ends with the test program (even when the test program crashes).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(SIGTERM, 5000); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a full path) with the environment entries ("NAME=value"); standard
    // output and error go to the files (empty: discarded); passFd >= 0 becomes descriptor 3.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& outPath, const std::string& errPath, int passFd = -1) {
        Stop(SIGTERM, 5000);
        m_status = -1;
        // Everything the child needs is made before fork: only async-signal-safe calls may
        // run between fork and exec.
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = ::open(outPath.empty() ? "/dev/null" : outPath.c_str(), flags, 0600);
        const int err = ::open(errPath.empty() ? "/dev/null" : errPath.c_str(), flags, 0600);
        const pid_t parent = ::getpid();
        const pid_t pid = (in < 0 || out < 0 || err < 0) ? -1 : ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (passFd == 3)
                ::fcntl(3, F_SETFD, 0);
            else if (passFd >= 0)
                ::dup2(passFd, 3);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        for (int fd : {in, out, err})
            if (fd >= 0) ::close(fd);
        m_pid = pid > 0 ? pid : -1;
        return m_pid > 0;
    }

    pid_t Pid() const { return m_pid; }
    // Whether it still runs (an ended child is reaped here).
    bool Running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_pid = -1;
        return false;
    }
    // Waits for the end; true when it ended in time.
    bool Wait(int timeoutMs) {
        return WaitUntil([this] { return !Running(); }, timeoutMs, 10);
    }
    // The exit code, 128 + the signal that ended it, -1 while it runs or never ran.
    int ExitStatus() const { return m_status; }
    void Signal(int sig) const {
        if (m_pid > 0) ::kill(m_pid, sig);
    }
    // Sends the signal, waits, kills when it did not end in time.
    void Stop(int sig, int timeoutMs) {
        if (!Running()) return;
        Signal(sig);
        if (Wait(timeoutMs)) return;
        Signal(SIGKILL);
        Wait(5000);
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// A control as the UI map records it.
struct UiControl {
    QString name;
    QString className;
    QString page;
    QRect rect;  // screen coordinates
    QString caption;
    QString tooltip;
    bool visible = false;
    bool enabled = false;
    std::optional<bool> checked;
    QJsonValue value;
    QPoint Centre() const { return rect.center(); }
};

class DesktopSession {
public:
    struct Options {
        std::vector<std::string> devsim{"--set", "sensor=15"};  // the product's mouse
        std::string screen = "1280x1024x24";
        // Further simulated devices beside the mouse: name and arguments ("--kind pad", ...).
        std::vector<std::pair<std::string, std::vector<std::string>>> companions;
        // fluxbox's notification area in its toolbar; without it the desktop has no tray, as
        // stock GNOME.
        bool systemTray = true;
    };

    DesktopSession() : DesktopSession(Options{}) {}
    // Starts the display, the window manager and the simulator and prepares the program's
    // folders (Ready() tells whether all of it worked); the program starts with Start().
    explicit DesktopSession(Options options) : m_options(std::move(options)) {
        namespace fs = std::filesystem;
        for (const char* dir : {"data", "user", "desktop", "sim", "run", "home", "io"})
            fs::create_directories(m_root.path() + dir);
        ::chmod((m_root.path() + "run").c_str(), 0700);  // as XDG_RUNTIME_DIR must be
        for (const char* tool : {"Xvfb", "fluxbox", "xdotool", "xprop", "import"})
            if (FindTool(tool).empty())
                Fail(std::string(tool) + " is not installed (./scripts/deps installs it)");
        if (!Ready()) return;
        if (!PrepareDataDir() || !StartDisplay() || !StartWindowManager() || !StartDevsims())
            return;
        SetCfg("OPT", "Debug", "2");  // Log.txt on the private desktop
        SetCfg("OPT", "TrayIcon", "0");
    }

    ~DesktopSession() {
        m_ui.Stop(SIGTERM, 10000);
        for (size_t i = 0; i < m_companions.size(); ++i) {
            if (!m_companions[i]->Running()) continue;
            DevsimCtl("quit", m_options.companions[i].first);
            m_companions[i]->Stop(SIGTERM, 5000);
        }
        if (m_devsim.Running()) {
            DevsimCtl("quit");
            m_devsim.Stop(SIGTERM, 5000);
        }
        m_wm.Stop(SIGTERM, 5000);
        m_display.Stop(SIGTERM, 5000);
    }
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    std::string DataDir() const { return m_root.path() + "data/"; }
    std::string UserDir() const { return m_root.path() + "user/"; }
    // The mode of the current profile in the store the program saved (nothing without one).
    std::optional<int> StoredMode() const {
        gUserDir = UserDir();
        CProList store;
        if (store.LoadProfiles() == 0) return std::nullopt;
        const ProfileRecord* current = store.FindById(store.ReadCurrentId());
        if (!current) return std::nullopt;
        return current->Ms().nMode();
    }
    std::string DesktopDir() const { return m_root.path() + "desktop/"; }
    std::string SimDir() const { return m_root.path() + "sim/"; }
    const std::string& Display() const { return m_displayName; }
    std::string MapPath() const { return m_root.path() + "uimap.json"; }

    // Patches the copy of cfg.ini (read at the program's next start).
    bool SetCfg(const std::string& section, const std::string& key, const std::string& value) {
        IniFile cfg = IniFile::Load(DataDir() + "cfg.ini");
        cfg.Set(section, key, value);
        return cfg.Save(DataDir() + "cfg.ini");
    }

    // ---- the program ----------------------------------------------------------------------

    // Starts the program; with a window expected, waits until it is painted, shown by the
    // window manager and active. The trace of an earlier run is dropped.
    // `extraArgs` follow the program's usual arguments (--hidden, as the session's autostart).
    bool Start(bool expectWindow = true, int timeoutMs = 30000,
               const std::vector<std::string>& extraArgs = {}) {
        if (!Ready() || m_ui.Running()) return false;
        m_windowId.clear();
        std::vector<std::string> env = Environment({
            "QT_QPA_PLATFORM=xcb",
            "QT_SCALE_FACTOR=1",
            "DISPLAY=" + m_displayName,
            // An X11 session without a desktop: the pointer settings go to the private
            // display, never to the desktop the tests run in.
            "XDG_CURRENT_DESKTOP=",
            "XDG_SESSION_TYPE=x11",
            "HOME=" + m_root.path() + "home",
            "VORLYN_SIM_DIR=" + SimDir(),
            "VORLYN_UI_MAP=" + MapPath(),
            "VORLYN_UI_TRACE=1",
            "XDG_DESKTOP_DIR=" + DesktopDir(),
            "XDG_RUNTIME_DIR=" + m_root.path() + "run",
            LeakCheckOptions(),
        });
        std::vector<std::string> argv{BinDir() + "/vorlyn", "--simulate", "--data-dir", DataDir(),
                                      "--user-dir",         UserDir()};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        const bool started = m_ui.Start(argv, env, TracePath(), ProgramErrPath());
        if (!started) return false;
        if (!expectWindow) return true;
        if (!WaitForTrace("painted", timeoutMs)) return false;
        return FindWindow(timeoutMs) && Activate();
    }
    bool Running() { return m_ui.Running(); }
    pid_t ProgramPid() const { return m_ui.Pid(); }
    int ExitStatus() const { return m_ui.ExitStatus(); }

    // The program's trace (VORLYN_UI_TRACE lines) of this run.
    std::string Trace() const { return ReadFile(TracePath()); }
    // Number of trace lines that start with the text.
    size_t CountTrace(const std::string& line) const {
        size_t count = 0;
        std::istringstream in(Trace());
        for (std::string l; std::getline(in, l);) count += l.rfind(line, 0) == 0;
        return count;
    }
    // Waits for a trace line that starts with the text (count of them at least `times`); gives
    // up at once when the program ended.
    bool WaitForTrace(const std::string& line, int timeoutMs = 10000, size_t times = 1) {
        WaitUntil([&] { return CountTrace(line) >= times || !m_ui.Running(); }, timeoutMs);
        return CountTrace(line) >= times;
    }

    enum class QuitBy { CloseButton, Terminate };
    // Ends the program (its close button or SIGTERM) and waits; true when it ended in time with
    // exit code 0. One that did not end is killed.
    bool Quit(QuitBy by = QuitBy::CloseButton, int timeoutMs = 15000) {
        if (!m_ui.Running()) return false;
        bool asked = true;
        if (by == QuitBy::CloseButton)
            asked = ClickControl("btnClose");
        else
            m_ui.Signal(SIGTERM);
        const bool ended = asked && m_ui.Wait(timeoutMs);
        if (!ended) m_ui.Stop(SIGTERM, 5000);
        return ended && m_ui.ExitStatus() == 0;
    }

    // What the program wrote to its standard error, and the end of its trace.
    std::string Diagnostics() const {
        std::string trace = Trace();
        if (trace.size() > 2000) trace = "..." + trace.substr(trace.size() - 2000);
        return "display " + m_displayName + "\n-- trace:\n" + trace + "\n-- standard error:\n" +
               ReadFile(ProgramErrPath()) + "\n-- error: " + m_error;
    }

    // ---- the UI map -----------------------------------------------------------------------

    // A fresh map: SIGUSR1 to the program, then the file it writes (nothing when it does not
    // answer in time).
    std::optional<QJsonObject> Map(int timeoutMs = 5000) {
        if (!m_ui.Running()) return std::nullopt;
        std::filesystem::remove(MapPath());
        m_ui.Signal(SIGUSR1);
        const auto written = [&] { return std::filesystem::exists(MapPath()); };
        WaitUntil([&] { return written() || !m_ui.Running(); }, timeoutMs);
        return written() ? MapFile() : std::nullopt;
    }
    // The file as it is (after the program ended: the map it wrote on the way out).
    std::optional<QJsonObject> MapFile() const {
        std::string text;
        if (!ReadWholeFile(MapPath(), text)) return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
        if (!doc.isObject()) return std::nullopt;
        return doc.object();
    }
    // The control of a fresh map (the first record of that name).
    std::optional<UiControl> Control(const QString& name) {
        const auto map = Map();
        return map ? Find(*map, name) : std::nullopt;
    }
    // Controls of several pages may share a name (each colour panel has its presets): the one
    // shown wins, else the first.
    static std::optional<UiControl> Find(const QJsonObject& map, const QString& name) {
        std::optional<UiControl> first;
        for (const QJsonValue& v : map["controls"].toArray()) {
            if (v["name"].toString() != name) continue;
            UiControl c = ToControl(v.toObject());
            if (c.visible) return c;
            if (!first) first = c;
        }
        return first;
    }
    static UiControl ToControl(const QJsonObject& r) {
        UiControl c;
        c.name = r["name"].toString();
        c.className = r["class"].toString();
        c.page = r["page"].toString();
        const QJsonArray rect = r["rect"].toArray();
        c.rect = QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
        c.caption = r["caption"].toString();
        c.tooltip = r["tooltip"].toString();
        c.visible = r["visible"].toBool();
        c.enabled = r["enabled"].toBool();
        if (r["checked"].isBool()) c.checked = r["checked"].toBool();
        c.value = r["value"];
        return c;
    }

    // ---- input ----------------------------------------------------------------------------

    // Raises and activates the main window (found by Start).
    bool Activate() {
        if (m_windowId.empty()) return false;
        return Xdo({"windowraise", m_windowId}) && Xdo({"windowactivate", "--sync", m_windowId});
    }
    bool Click(QPoint at, int button = 1) {
        return Xdo({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click",
                    std::to_string(button)});
    }
    bool Click(int x, int y) { return Click(QPoint(x, y)); }
    // A click in the centre of a shown control of a fresh map.
    bool ClickControl(const QString& name, int button = 1) {
        const auto control = Control(name);
        return control && control->visible && Click(control->Centre(), button);
    }
    // Press at `from`, `steps` moves to `to`, release there.
    bool Drag(QPoint from, QPoint to, int steps = 10) {
        std::vector<std::string> args{"mousemove",
                                      std::to_string(from.x()),
                                      std::to_string(from.y()),
                                      "mousedown",
                                      "1",
                                      "sleep",
                                      "0.05"};
        steps = std::max(steps, 1);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            args.insert(args.end(), {"mousemove", std::to_string(p.x()), std::to_string(p.y()),
                                     "sleep", "0.02"});
        }
        args.insert(args.end(), {"mouseup", "1"});
        return Xdo(args);
    }
    // A key (X keysym name: "Return", "ctrl+a", "F5") to the focused window.
    bool Key(const std::string& keysym) { return Xdo({"key", "--clearmodifiers", keysym}); }
    // Text typed into the focused window.
    bool Type(const std::string& text) { return Xdo({"type", "--delay", "30", "--", text}); }

    // The whole screen as PNG under the build tree's artifacts/desktop/ folder (kept by CI);
    // returns the file's path (empty when it failed).
    std::string Screenshot(const std::string& name) {
        namespace fs = std::filesystem;
        std::string bin = BinDir();
        while (bin.size() > 1 && bin.back() == '/') bin.pop_back();
        const fs::path dir = fs::path(bin).parent_path() / "artifacts" / "desktop";
        fs::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        const auto r = RunTool(
            {FindTool("import"), "-display", m_displayName, "-window", "root", path}, {}, 20000);
        return r.exitCode == 0 && fs::exists(path) ? path : std::string();
    }

    // ---- device, store and log ------------------------------------------------------------

    // A control command of the simulator ("dump", "press dpi 2", "unplug"); its reply.
    // `device` names the simulated device (the mouse unless a companion is named).
    std::string DevsimCtl(const std::string& command, const std::string& device = "mouse1") {
        std::vector<std::string> argv{
            BinDir() + "/vorlyn-devsim", "--ctl", "--dir", SimDir(), "--name", device};
        std::istringstream words(command);
        for (std::string w; words >> w;) argv.push_back(w);
        const auto r = RunTool(argv, {}, 10000);
        return r.out + r.err;
    }
    std::string DevsimDump(const std::string& device = "mouse1") {
        return DevsimCtl("dump", device);
    }
    // The value of a "key=value" line of the dump (empty when there is none).
    std::string DevsimValue(const std::string& key, const std::string& device = "mouse1") {
        std::istringstream in(DevsimDump(device));
        for (std::string l; std::getline(in, l);)
            if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
        return {};
    }

    // The current profile as `vorlynctl profile show --json` prints it (nothing when the command
    // fails or prints no JSON).
    std::optional<QJsonDocument> ProfileShow() {
        const auto r = RunTool({BinDir() + "/vorlynctl", "--data-dir", DataDir(), "--user-dir",
                                UserDir(), "profile", "show", "--json"},
                               {}, 20000);
        if (r.exitCode != 0) return std::nullopt;
        QJsonParseError error{};
        QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
        if (error.error != QJsonParseError::NoError) return std::nullopt;
        return doc;
    }

    std::string LogText() const { return ReadFile(DesktopDir() + "Log.txt"); }
    size_t CountLog(const std::string& text) const {
        const std::string log = LogText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    // ---- tools ----------------------------------------------------------------------------

    struct ToolResult {
        int exitCode = -1;  // -1: did not end in time (it was killed) or could not start
        std::string out;
        std::string err;
    };
    // Runs a program to its end on this display (killed after the time).
    ToolResult RunTool(const std::vector<std::string>& argv,
                       const std::vector<std::string>& extraEnv, int timeoutMs) {
        const std::string base = m_root.path() + "io/" + std::to_string(++m_runs);
        ChildProcess child;
        std::vector<std::string> env = extraEnv;
        if (!m_displayName.empty()) env.push_back("DISPLAY=" + m_displayName);
        ToolResult r;
        if (argv.empty() || argv[0].empty() ||
            !child.Start(argv, Environment(env), base + ".out", base + ".err"))
            return r;
        if (child.Wait(timeoutMs)) r.exitCode = child.ExitStatus();
        child.Stop(SIGKILL, 1000);
        r.out = ReadFile(base + ".out");
        r.err = ReadFile(base + ".err");
        std::filesystem::remove(base + ".out");
        std::filesystem::remove(base + ".err");
        return r;
    }
    bool Xdo(const std::vector<std::string>& args, int timeoutMs = 10000) {
        std::vector<std::string> argv{FindTool("xdotool")};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunTool(argv, {}, timeoutMs).exitCode == 0;
    }

    // The full path of a program on PATH (empty when there is none).
    static std::string FindTool(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const std::string candidate = dir + "/" + name;
            if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return {};
    }

private:
    void Fail(const std::string& error) {
        if (m_error.empty()) m_error = error;
    }
    std::string TracePath() const { return m_root.path() + "io/vorlyn.out"; }
    std::string ProgramErrPath() const { return m_root.path() + "io/vorlyn.err"; }

    static std::string ReadFile(const std::string& path) {
        std::string text;
        ReadWholeFile(path, text);
        return text;
    }

    // This process's environment with the entries given added or replaced.
    static std::vector<std::string> Environment(const std::vector<std::string>& entries) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = name == "WAYLAND_DISPLAY=";  // the program is to use X
            for (const auto& mine : entries) replaced = replaced || mine.rfind(name, 0) == 0;
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), entries.begin(), entries.end());
        return env;
    }

    // The program's leak check in a sanitizer build: the suppressions this test runs with, and
    // D-Bus, which Qt's X11 platform talks to and whose connection thread keeps its read buffer
    // at exit (a system library's allocation, not the program's).
    std::string LeakCheckOptions() const {
        const char* current = std::getenv("LSAN_OPTIONS");
        std::string options, suppressions;
        std::istringstream in(current ? current : "");
        for (std::string option; std::getline(in, option, ':');) {
            if (option.rfind("suppressions=", 0) == 0)
                suppressions = ReadFile(option.substr(13));
            else if (!option.empty())
                options += option + ":";
        }
        const std::string path = m_root.path() + "io/lsan.supp";
        WriteFileAtomically(path, suppressions + "\nleak:libdbus-1.so\n");
        return "LSAN_OPTIONS=" + options + "suppressions=" + path;
    }

    // A copy of cfg.ini and links to the rest of the product data of the build.
    bool PrepareDataDir() {
        namespace fs = std::filesystem;
        const fs::path bin = BinDir();
        std::error_code ec;
        fs::copy_file(bin / "cfg.ini", fs::path(DataDir()) / "cfg.ini", ec);
        if (ec) {
            Fail("no cfg.ini in " + bin.string());
            return false;
        }
        for (const auto& entry : fs::directory_iterator(bin)) {
            const std::string name = entry.path().filename().string();
            const bool program =
                entry.is_regular_file() && ::access(entry.path().c_str(), X_OK) == 0;
            if (name != "cfg.ini" && !program)
                fs::create_symlink(entry.path(), fs::path(DataDir()) / name, ec);
        }
        return true;
    }

    // Xvfb on a free display: it writes the display number to descriptor 3.
    bool StartDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            Fail("no pipe for Xvfb");
            return false;
        }
        const bool started =
            m_display.Start({FindTool("Xvfb"), "-displayfd", "3", "-screen", "0", m_options.screen,
                             "-nolisten", "tcp", "-noreset"},
                            Environment({}), "", m_root.path() + "io/xvfb.err", fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (started && ::poll(&p, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            Fail("Xvfb gave no display: " + ReadFile(m_root.path() + "io/xvfb.err"));
            return false;
        }
        m_displayName = ":" + number;
        return true;
    }

    // fluxbox with a private home: no wallpaper (its tool would open a message window when
    // the picture cannot be set), one workspace. Ready once it announces itself on the root.
    bool StartWindowManager() {
        const std::string home = m_root.path() + "home/";
        std::filesystem::create_directories(home + ".fluxbox");
        std::string init = "session.styleOverlay: " + home +
                           ".fluxbox/overlay\n"
                           "session.screen0.rootCommand:\n"
                           "session.screen0.workspaces: 1\n";
        if (!m_options.systemTray)
            init +=
                "session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, "
                "iconbar, clock\n";
        WriteFileAtomically(home + ".fluxbox/init", init);
        WriteFileAtomically(home + ".fluxbox/overlay", std::string("background: none\n"));
        // The window manager's close key, as a user's desktop has it.
        WriteFileAtomically(home + ".fluxbox/keys", std::string("Mod1 F4 :Close\n"));
        if (!m_wm.Start({FindTool("fluxbox")},
                        Environment({"DISPLAY=" + m_displayName, "HOME=" + home}),
                        m_root.path() + "io/fluxbox.out", m_root.path() + "io/fluxbox.err")) {
            Fail("fluxbox did not start");
            return false;
        }
        const bool ready = WaitUntil(
            [&] {
                const auto r =
                    RunTool({FindTool("xprop"), "-root", "_NET_SUPPORTING_WM_CHECK"}, {}, 5000);
                return r.out.find("window id") != std::string::npos;
            },
            15000, 100);
        if (!ready) Fail("fluxbox did not take the display");
        return ready;
    }

    bool StartDevsims() {
        if (!StartDevsim(m_devsim, "mouse1", m_options.devsim)) return false;
        for (const auto& [name, args] : m_options.companions) {
            m_companions.push_back(std::make_unique<ChildProcess>());
            if (!StartDevsim(*m_companions.back(), name, args)) return false;
        }
        return true;
    }
    bool StartDevsim(ChildProcess& process, const std::string& name,
                     const std::vector<std::string>& options) {
        std::vector<std::string> argv{BinDir() + "/vorlyn-devsim", "--dir", SimDir(), "--name",
                                      name};
        argv.insert(argv.end(), options.begin(), options.end());
        const std::string io = m_root.path() + "io/devsim-" + name;
        if (!process.Start(argv, Environment({}), io + ".out", io + ".err") ||
            !WaitUntil([&] { return ReadFile(io + ".out").rfind("ready ", 0) == 0; }, 10000)) {
            Fail("vorlyn-devsim " + name + " did not get ready: " + ReadFile(io + ".err"));
            return false;
        }
        return true;
    }

    // The program's main window among its shown X windows: the one of the map's window size.
    bool FindWindow(int timeoutMs) {
        const auto map = Map();
        const auto window = map ? Find(*map, "mainWindow") : std::nullopt;
        if (!window) return false;
        return WaitUntil(
            [&] {
                const auto r = RunTool({FindTool("xdotool"), "search", "--onlyvisible", "--pid",
                                        std::to_string(m_ui.Pid())},
                                       {}, 5000);
                std::istringstream ids(r.out);
                for (std::string id; ids >> id;) {
                    const auto g = RunTool(
                        {FindTool("xdotool"), "getwindowgeometry", "--shell", id}, {}, 5000);
                    const std::string size = "WIDTH=" + std::to_string(window->rect.width()) +
                                             "\nHEIGHT=" + std::to_string(window->rect.height());
                    if (g.out.find(size) != std::string::npos) {
                        m_windowId = id;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs, 100);
    }

    Options m_options;
    TempDir m_root;
    std::string m_error;
    std::string m_displayName;
    std::string m_windowId;
    int m_runs = 0;
    ChildProcess m_display;
    ChildProcess m_wm;
    ChildProcess m_devsim;
    std::vector<std::unique_ptr<ChildProcess>> m_companions;
    ChildProcess m_ui;
};

}  // namespace test
