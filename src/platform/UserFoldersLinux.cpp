/*
 * Works out the user's folders from environment variables, the user-dirs.dirs file and /proc, with
 * fixed fallbacks. An XDG variable counts only when its value begins with '/', so an empty or
 * relative one gives way to the fallback; HOME merely has to be non-empty. Nothing is cached, so a
 * call sees the environment as it is at that moment. PrivateRuntimeDir is the one function that
 * creates a folder, and it returns a path only after IsPrivateFolder has accepted it.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

// An empty path becomes "/", so callers settle their fallback before they call this.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : fallback;
}

// Reads XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs.
std::string DesktopFromUserDirs() {
    const std::string config = EnvOr("XDG_CONFIG_HOME", Home() + "/.config");
    std::istringstream in(ReadRegularFile(config + "/user-dirs.dirs").value_or(std::string()));
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so commented or indented entries do not count.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The quotes are gone by now, or this prefix test would miss. "$HOME" is five characters:
        // with HOME=/home/a, "$HOME/Desktop" becomes "/home/a/Desktop".
        if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

}  // namespace

std::string LocalAppDataDir() {
    return WithSlash(EnvOr("XDG_DATA_HOME", Home() + "/.local/share"));
}

std::string DesktopDir() {
    if (const char* env = std::getenv("XDG_DESKTOP_DIR"); env && *env == '/') return WithSlash(env);
    std::string fromFile = DesktopFromUserDirs();
    return WithSlash(fromFile.empty() ? Home() + "/Desktop" : fromFile);
}

std::string RuntimeDir() {
    return WithSlash(EnvOr("XDG_RUNTIME_DIR", "/tmp"));
}

bool IsPrivateFolder(const std::string& path, std::string* problem) {
    // lstat on "link/" would follow the link and describe its target, so trailing slashes go
    // first. A lone "/" stays.
    std::string plain = path;
    while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
    struct stat st {};
    std::string why;
    if (lstat(plain.c_str(), &st) != 0)
        why = std::strerror(errno);
    else if (S_ISLNK(st.st_mode))
        why = "it is a link";
    else if (!S_ISDIR(st.st_mode))
        why = "it is not a folder";
    else if (st.st_uid != geteuid())
        why = "it belongs to another user";
    else if ((st.st_mode & 077) != 0)
        why = "other users may use it";
    if (why.empty()) return true;
    if (problem) *problem = "The folder " + plain + " is not safe for private files: " + why;
    return false;
}

std::optional<std::string> PrivateRuntimeDir(std::string* problem) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return IsPrivateFolder(runtime, problem) ? std::optional(WithSlash(runtime)) : std::nullopt;
    // Without a runtime folder, one of the user's own below /tmp; another user may have made
    // it first (or a link of that name), which the check refuses.
    const std::string dir = "/tmp/vorlyn-" + std::to_string(geteuid());
    // An existing entry is no error yet: IsPrivateFolder below decides whether it may be used.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (problem) *problem = "The folder " + dir + " cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    if (!IsPrivateFolder(dir, problem)) return std::nullopt;
    return WithSlash(dir);
}

std::string ExecutableDir() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, size_t(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

}  // namespace platform
