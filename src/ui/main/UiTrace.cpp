/*
 * Prints a formatted line to standard output when the environment variable is exactly "1", which
 * is looked up once, at the first call.
 */
#include "ui/main/UiTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void UiTrace(const char* format, ...) {
    static const bool enabled = [] {
        const char* value = std::getenv("VORLYN_UI_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    // Output into a pipe is buffered in blocks; without the flush a script would see the line
    // late.
    std::fflush(stdout);
}
