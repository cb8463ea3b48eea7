/*
 * Keeps the program's start at login as a desktop entry in the autostart folder; the file itself
 * is the state, and nothing is cached. AutostartEnabled reads it back and looks for a Hidden key,
 * while SetAutostart deletes it or writes it anew through a temporary file and a rename.
 * ExecArgument makes the program path survive the entry's two levels of escaping.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Autostart.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

std::string ReadAll(const std::string& path) {
    return ReadRegularFile(path).value_or(std::string());
}

// Hidden=true in the [Desktop Entry] group switches an entry off.
bool SwitchedOff(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Keys of other groups must not count, so each header line sets the flag afresh.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (inEntry && line.rfind("Hidden", 0) == 0) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            while (!key.empty() && key.back() == ' ') key.pop_back();
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // The prefix test above also lets through longer keys that begin with Hidden; this
            // exact comparison sorts them out, and the first real Hidden key decides.
            if (key == "Hidden") return value == "true";
        }
    }
    return false;
}

}  // namespace

std::string AutostartEntry::UserFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules demand. Either branch leaves the
    // folder non-empty, which back() below needs.
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    if (folder.back() != '/') folder += '/';
    return folder + "autostart/";
}

std::string ExecArgument(const std::string& raw) {
    // '%' starts a field code: a literal one is doubled.
    std::string program;
    for (char c : raw) {
        program += c;
        if (c == '%') program += '%';
    }
    // Reserved characters make quoting necessary; inside quotes ", `, $ and \ take a backslash.
    const bool plain = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos;
    if (plain) return program;
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // The value itself is a string value: every backslash is escaped once more.
    std::string value;
    // Example: /opt/a$b was quoted as "/opt/a\$b" and becomes "/opt/a\\$b" here; a backslash in
    // the path ends up as four.
    for (char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

bool AutostartEnabled(const AutostartEntry& entry) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(entry.Path(), ec)) return false;
    return !SwitchedOff(ReadAll(entry.Path()));
}

bool SetAutostart(const AutostartEntry& entry, bool enabled, std::string& error) {
    std::error_code ec;
    if (!enabled) {
        // remove returns false without an error code when the file was missing, so turning off
        // twice succeeds.
        if (std::filesystem::remove(entry.Path(), ec) || !ec) return true;
        error = entry.Path() + ": " + ec.message();
        return false;
    }
    std::filesystem::create_directories(entry.folder, ec);
    if (ec) {
        error = entry.folder + ": " + ec.message();
        return false;
    }
    std::string name;  // a line break would end the key early
    for (char c : entry.name) name += (c == '\n' || c == '\r') ? ' ' : c;
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        name +
        "\n"
        "Exec=" +
        ExecArgument(entry.program) +
        " --hidden\n"
        "Icon=" +
        entry.appId +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    // Written beside the target so that the rename replaces it in one step: a reader finds the old
    // entry or the new one, not half a file.
    const std::string temporary = entry.Path() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
        out.close();
        if (!out) {
            error = temporary + ": " + std::strerror(errno);
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, entry.Path(), ec);
    if (ec) {
        error = entry.Path() + ": " + ec.message();
        // The message is built first because this call overwrites ec.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace platform
