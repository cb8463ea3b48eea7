/*
 * Gives the tests scoped access to things the whole process shares: temporary folders, the message
 * reporter, the debugger sink and environment variables. Each helper makes its change in the
 * constructor and undoes or clears it in the destructor, so it should live as a local for as long
 * as the test needs it. Run builds on TempDir: it starts a program with its output sent to files
 * there, waits for it to end and reads the files back.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "core/Messages.h"

namespace test {

// mkdtemp replaces the six X's inside the string itself, so m_path is taken from pattern
// afterwards. The added slash lets callers append a relative name directly.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlyn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of thrown, since an exception
    // leaving a destructor ends the program.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_path + relative;
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// A file that can't be opened reads as an empty string; Run relies on this when no output was
// created.
std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(m_path + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

MessageCapture::MessageCapture() {
    SetMessageReporter([this](std::string_view caption, std::string_view text) {
        m_messages.push_back({std::string(caption), std::string(text)});
    });
}
MessageCapture::~MessageCapture() {
    // Clears the reporter, which holds this object's address. An earlier one isn't put back, so
    // captures must not overlap.
    SetMessageReporter({});
}

std::vector<std::string> MessageCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& m : m_messages) out.push_back(m.text);
    return out;
}

bool MessageCapture::Has(const std::string& text) const {
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const Message& m) { return m.text == text; });
}

DebuggerCapture::DebuggerCapture() {
    SetDebuggerSink([this](std::string_view text) { m_lines.emplace_back(text); });
}
DebuggerCapture::~DebuggerCapture() {
    SetDebuggerSink({});
}

RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // Files, unlike pipes, can't fill up and block the child while the parent sits in waitpid.
    TempDir io;
    const std::string outPath = io.path() + "out", errPath = io.path() + "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    // The programs never see the desktop session the tests run in: the program's pointer
    // settings would otherwise reach the real desktop. A test that wants a session gives it.
    std::vector<std::string> session;
    for (const char* name :
         {"XDG_CURRENT_DESKTOP=", "XDG_SESSION_TYPE=", "DISPLAY=", "WAYLAND_DISPLAY="}) {
        // The names include '=', so an entry such as "DISPLAY=:5" counts as given and the empty
        // default is left out.
        const bool given = std::any_of(env.begin(), env.end(),
                                       [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        if (!given) session.push_back(name);
    }
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        auto names = [&](const std::string& v) {
            // Comparing the '=' too keeps PATH from matching an entry such as "PATHS=x".
            return v.compare(0, name.size() + 1, name + "=") == 0;
        };
        const bool replaced = std::any_of(env.begin(), env.end(), names) ||
                              std::any_of(session.begin(), session.end(), names);
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    environment.insert(environment.end(), session.begin(), session.end());
    // These arrays point into argv and environment, so neither may change from here until the
    // spawn.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    RunResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal gives 128 plus its number, so SIGKILL (9) gives 137;
        // exitCode stays -1 when the spawn itself fails.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = io.Read("out");
    result.err = io.Read("err");
    return result;
}

std::string SourceDir() {
    return VORLYN_SOURCE_DIR;
}
std::string BinDir() {
    const char* env = std::getenv("VORLYN_BIN_DIR");
    // A variable that is set but empty counts as not set.
    return env && *env ? env : VORLYN_BUILD_BIN_DIR;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    // The old value is copied before the change because setenv may invalidate the pointer from
    // getenv; m_old stays empty if the variable didn't exist, and the destructor then removes it.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

}  // namespace test
