/*
 * Sends printf-style diagnostics through the DebugLog pointer, either to the debugger sink (stderr
 * when none is set) or to a log file. gDebugLevel zero silences both writers and the hex dumps,
 * and only level 2 makes InstallLog choose the file, so the level must be set before that call.
 * The hex dumps build their lines and pass them to DebugLog, so they follow the same choice.
 */
#include "core/Log.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

int gDebugLevel = 0;
std::string gLogPath;

namespace {
// The file writer's own copy of the path: a thread that still logs while the program ends must
// not read gLogPath after static destruction freed it. Set once by InstallLog.
char gLogFile[4096];
}  // namespace
DebugLogFn DebugLog = DebuggerWriter;

namespace {

constexpr size_t kDebuggerBufferSize = 512;
constexpr size_t kHexLineLimit = 511;
constexpr size_t kGroupedLineLimit = 509;

// The sink is set once by tests or start-up; a mutex keeps a swap safe against writers.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
DebuggerSink& Sink() {
    static DebuggerSink sink;
    return sink;
}

// The sink runs with the mutex held, so it must not log to the debugger or call SetDebuggerSink
// itself: the mutex is not recursive and the thread would block on itself.
void EmitToDebugger(std::string_view text) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        Sink()(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

void VDebuggerWrite(const char* format, va_list args) {
    char buffer[kDebuggerBufferSize];
    int prefix = std::snprintf(buffer, sizeof buffer, "QX  ");
    // The prefix takes 4 of the 512 bytes and the terminator one, so a message is cut after 507
    // characters.
    std::vsnprintf(buffer + prefix, sizeof buffer - prefix, format, args);
    EmitToDebugger(buffer);
}

}  // namespace

void SetDebuggerSink(DebuggerSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void DebuggerWriter(const char* format, ...) {
    if (gDebugLevel == 0) return;
    va_list args;
    va_start(args, format);
    VDebuggerWrite(format, args);
    va_end(args);
}

void FileWriter(const char* format, ...) {
    if (gDebugLevel == 0) return;
    // Opening and closing the file for each entry hands the text to the system at once, so earlier
    // entries survive a crash of the program.
    std::FILE* file = std::fopen(gLogFile, "ab");
    if (!file) {
        EmitToDebugger("Open Log failed");
        return;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // The line break comes before the entry, not after it. The stamp holds minutes, seconds and
    // milliseconds, such as 07:05.042, without the hour.
    std::fprintf(file, "\r\n%02u:%02u.%03u   ", unsigned(local.tm_min), unsigned(local.tm_sec),
                 unsigned(now.tv_usec / 1000));
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fclose(file);
}

void InstallLog(const std::string& desktopDir) {
    // The name is appended directly, so desktopDir must end with a separator.
    gLogPath = desktopDir + "Log.txt";
    DebugLog = DebuggerWriter;
    // One byte is needed for the terminator, so 4095 characters is the longest path. A longer one
    // leaves the debugger writer in use.
    if (gLogPath.size() >= sizeof gLogFile) {
        EmitToDebugger("Log path too long");
        return;
    }
    std::memcpy(gLogFile, gLogPath.c_str(), gLogPath.size() + 1);
    if (gDebugLevel != 2) return;
    std::FILE* file = std::fopen(gLogPath.c_str(), "ab");
    if (!file) {
        EmitToDebugger("Open Log failed");
        return;
    }
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    // The size is checked only here: an oversized log is emptied at start-up, before the file
    // writer is chosen, and can then grow during the run.
    if (size > kMaxLogFileSize) {
        if (std::FILE* truncated = std::fopen(gLogPath.c_str(), "wb")) std::fclose(truncated);
    }
    DebugLog = FileWriter;
}

void LogHexDump(const void* data, size_t length, int bytesPerLine, const char* prefix) {
    if (gDebugLevel == 0 || data == nullptr || length == 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::string start = (prefix && *prefix) ? std::string(prefix) + " " : std::string();
    std::string line = start;
    int onLine = 0;
    for (size_t i = 0; i < length; ++i) {
        char group[4];
        std::snprintf(group, sizeof group, "%02x ", bytes[i]);
        // Sends the line before another group would pass 511 characters. Without a prefix or line
        // length, 170 bytes fill 510 characters and byte 171 starts a new line. That line has no
        // prefix, and onLine keeps counting.
        if (line.size() + 3 > kHexLineLimit) {
            DebugLog("%s", line.c_str());
            line.clear();
        }
        line += group;
        ++onLine;
        if (bytesPerLine > 0 && onLine == bytesPerLine) {
            DebugLog("%s", line.c_str());
            onLine = 0;
            // After the last byte the line stays empty, so the final check does not log a prefix
            // with no bytes.
            line = (i + 1 < length) ? start : std::string();
        }
    }
    if (!line.empty()) DebugLog("%s", line.c_str());
}

void LogHexDumpGrouped(const char* prefix, const void* data, size_t length, int bytesPerLine,
                       int groupSize) {
    if (gDebugLevel == 0 || data == nullptr || length == 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::string start = (prefix && *prefix) ? std::string(prefix) + " " : std::string();
    std::string line = start;
    int onLine = 0;
    for (size_t i = 0; i < length; ++i) {
        // Groups are counted over the whole dump, not per line: with 6 bytes per line and groups
        // of 4, the second wider gap follows the second byte of line two.
        const bool groupEnd = groupSize > 0 && (i + 1) % size_t(groupSize) == 0;
        char group[6];
        std::snprintf(group, sizeof group, groupEnd ? "%02x  " : "%02x ", bytes[i]);
        line += group;
        ++onLine;
        // Unlike LogHexDump, a line that reaches 509 characters ends the whole dump. Without a
        // prefix, line length or groups, that is after 170 bytes.
        if (line.size() >= kGroupedLineLimit) {
            DebugLog("%s", line.c_str());
            return;
        }
        if (bytesPerLine > 0 && onLine == bytesPerLine) {
            DebugLog("%s", line.c_str());
            onLine = 0;
            line = (i + 1 < length) ? start : std::string();
        }
    }
    if (!line.empty()) DebugLog("%s", line.c_str());
}
