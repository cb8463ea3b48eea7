/*
 * Gives the apply commands their terminal side: progress lines as the worker reports them, a
 * switch for where log lines go, and the final result line with its matching exit code.
 */
#include "ApplyTerminal.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/Log.h"

void TerminalProgress::ApplyStarted(uint32_t flags) {
    std::printf("apply: flags 0x%x\n", flags);
}

void TerminalProgress::ApplyProgress(int percent) {
    std::printf("progress: %d%%\n", percent);
    std::fflush(stdout);
}

void RouteApplyLog(bool log) {
    if (log) {
        // Raises the level to at least 1 but keeps a higher one that is already set.
        gDebugLevel = std::max(gDebugLevel, 1);
        DebugLog = DebuggerWriter;
        SetDebuggerSink(
            [](std::string_view t) { std::fprintf(stderr, "%.*s\n", int(t.size()), t.data()); });
    } else {
        SetDebuggerSink([](std::string_view) {});
    }
}

// Done gives 0 and NoDevice 4; a disconnection has its own text but shares exit code 1 with
// Failed.
int ReportApplyOutcome(ApplyOutcome outcome) {
    switch (outcome) {
        case ApplyOutcome::Done:
            std::printf("result: ok\n");
            return 0;
        case ApplyOutcome::NoDevice:
            std::printf("result: no device\n");
            return 4;
        case ApplyOutcome::Disconnected:
            std::printf("result: failed, the device was disconnected\n");
            return 1;
        case ApplyOutcome::Failed:
            break;
    }
    std::printf("result: failed\n");
    return 1;
}
