// The real program against the device simulator: a DPI press on the simulated mouse shows the
// notice and moves the device's DPI level; unplugging and plugging it is followed by the status;
// a termination request ends the program in order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace {

class Running {
public:
    ~Running() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    QProcess& process() { return m_process; }

    // Waits until the output holds the line (or a line starting with it).
    bool WaitForLine(const std::string& line, int timeoutMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (HasLine(line)) return true;
            m_process.waitForReadyRead(100);
            m_out += m_process.readAllStandardOutput().toStdString();
        }
        return HasLine(line);
    }
    // Reads what arrives within the time.
    void Pump(int ms) {
        m_process.waitForReadyRead(ms);
        m_out += m_process.readAllStandardOutput().toStdString();
    }
    size_t CountLines(const std::string& line) const {
        size_t count = 0;
        for (size_t at = 0; (at = m_out.find(line, at)) != std::string::npos; ++at)
            if (at == 0 || m_out[at - 1] == '\n') ++count;
        return count;
    }
    bool HasLine(const std::string& line) const {
        size_t at = 0;
        while ((at = m_out.find(line, at)) != std::string::npos) {
            if (at == 0 || m_out[at - 1] == '\n') return true;
            ++at;
        }
        return false;
    }
    const std::string& Output() const { return m_out; }

private:
    QProcess m_process;
    std::string m_out;
};

std::string Ctl(const std::string& simDir, const std::string& command) {
    const auto r = test::Run(
        {test::BinDir() + "/vorlyn-devsim", "--ctl", "--dir", simDir, "--name", "mouse1", command});
    return r.out + r.err;
}

TEST(EndToEnd, DpiButtonNoticeAndPlugging) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir simDir, userDir, dataDir;
    namespace fs = std::filesystem;
    const fs::path bin = test::BinDir();
    fs::copy_file(bin / "cfg.ini", fs::path(dataDir.path()) / "cfg.ini");
    for (const char* entry : {"skins", "Text", "text.xml", "appico.ico"})
        if (fs::exists(bin / entry))
            fs::create_symlink(bin / entry, fs::path(dataDir.path()) / entry);

    Running sim;
    sim.process().start(QString::fromStdString(test::BinDir() + "/vorlyn-devsim"),
                        {"--dir", QString::fromStdString(simDir.path()), "--set", "sensor=15"});
    ASSERT_TRUE(sim.WaitForLine("ready")) << sim.Output();

    Running ui;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VORLYN_SIM_DIR", QString::fromStdString(simDir.path()));
    env.insert("VORLYN_UI_TRACE", "1");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(userDir.path()));
    ui.process().setProcessEnvironment(env);
    ui.process().start(QString::fromStdString(test::BinDir() + "/vorlyn"),
                       {"--simulate", "--data-dir", QString::fromStdString(dataDir.path()),
                        "--user-dir", QString::fromStdString(userDir.path() + "user")});
    ASSERT_TRUE(ui.WaitForLine("status connected")) << ui.Output();

    Ctl(simDir.path(), "press dpi 2");
    // Level 2 (0-based) of mode 1: the notice names the third level.
    EXPECT_TRUE(ui.WaitForLine("notice DPI-3|")) << ui.Output();
    EXPECT_TRUE(ui.WaitForLine("dpilevel 1 2")) << ui.Output();

    Ctl(simDir.path(), "unplug");
    EXPECT_TRUE(ui.WaitForLine("status disconnected")) << ui.Output();
    Ctl(simDir.path(), "plug");
    // Connected a second time.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000 && ui.CountLines("status connected") < 2) ui.Pump(200);
    const size_t seen = ui.CountLines("status connected");
    EXPECT_GE(seen, 2u) << ui.Output();

    // The session's termination request: the program leaves in order and keeps the profiles.
    const fs::path store = fs::path(userDir.path() + "user") / "pro.dct";
    fs::remove(store);
    ui.process().terminate();
    ASSERT_TRUE(ui.process().waitForFinished(10000));
    EXPECT_EQ(ui.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ui.process().exitCode(), 0);
    EXPECT_TRUE(fs::exists(store));
}

}  // namespace
