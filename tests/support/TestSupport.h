#pragma once
// Small utilities shared by the tests: a temporary folder, captured messages and log lines.
#include <optional>
#include <string>
#include <vector>

namespace test {

// A fresh folder (ending in '/') that is removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    // Writes a file below the folder (creating sub-folders) and returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;

private:
    std::string m_path;
};

struct Message {
    std::string caption;
    std::string text;
    bool operator==(const Message&) const = default;
};

// Collects configuration messages while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    const std::vector<Message>& messages() const { return m_messages; }
    std::vector<std::string> texts() const;
    bool Has(const std::string& text) const;

private:
    std::vector<Message> m_messages;
};

// Collects what the debugger writer emits while alive.
class DebuggerCapture {
public:
    DebuggerCapture();
    ~DebuggerCapture();
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

// Runs a program to its end and collects what it printed.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// argv[0] is a path; env entries are "NAME=value" added to (or replacing in) the environment.
// The desktop session's variables (XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE, DISPLAY,
// WAYLAND_DISPLAY) are empty unless env gives them.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// Source tree and build output folders.
std::string SourceDir();
std::string BinDir();

// Sets (or, with nothing, removes) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace test
