#pragma once
// The program-wide log. DebugLog is callable from any thread and takes no lock: the file
// writer opens, appends and closes the log file on every call.
//
// Level 0 logs nothing, level 1 writes to the debugger output (standard error here), level 2
// appends to the log file at gLogPath. Entries are UTF-8.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define VORLYN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VORLYN_PRINTF(fmt, args)
#endif

using DebugLogFn = void (*)(const char* format, ...);

extern int gDebugLevel;
extern std::string gLogPath;
// Points at the debugger writer or the file writer (see InstallLog).
extern DebugLogFn DebugLog;

// Sets gLogPath to desktopDir + "Log.txt", selects the writer for gDebugLevel and, at level 2,
// empties a log file that has grown beyond 512000 bytes.
void InstallLog(const std::string& desktopDir);

void DebuggerWriter(const char* format, ...) VORLYN_PRINTF(1, 2);
void FileWriter(const char* format, ...) VORLYN_PRINTF(1, 2);

// Logs the bytes as "%02x " groups; bytesPerLine 0 puts everything on one line (up to 511
// characters a line, then a new line without the prefix).
void LogHexDump(const void* data, size_t length, int bytesPerLine, const char* prefix);
// Like LogHexDump, but the last byte of every group is followed by two spaces; stops dumping
// once a line holds 509 characters or more.
void LogHexDumpGrouped(const char* prefix, const void* data, size_t length, int bytesPerLine,
                       int groupSize);

// Where the debugger writer sends its text; standard error by default. Tests capture it.
using DebuggerSink = std::function<void(std::string_view)>;
void SetDebuggerSink(DebuggerSink sink);

constexpr long kMaxLogFileSize = 512000;
