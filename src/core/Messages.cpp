/*
 * Passes each message to the installed reporter, or prints it to standard error when none is set.
 * One mutex guards the shared reporter.
 */
#include "core/Messages.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& ReporterMutex() {
    static std::mutex m;
    return m;
}
MessageReporter& Reporter() {
    static MessageReporter reporter;
    return reporter;
}
}  // namespace

void SetMessageReporter(MessageReporter reporter) {
    std::lock_guard lock(ReporterMutex());
    Reporter() = std::move(reporter);
}

void ReportMessage(std::string_view caption, std::string_view text) {
    // The copy is called with the lock released, so a reporter may itself report or install
    // another without deadlock.
    MessageReporter reporter;
    {
        std::lock_guard lock(ReporterMutex());
        reporter = Reporter();
    }
    if (reporter) {
        reporter(caption, text);
    } else {
        std::fprintf(stderr, "%.*s: %.*s\n", int(caption.size()), caption.data(), int(text.size()),
                     text.data());
    }
}
