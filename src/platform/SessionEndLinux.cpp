/*
 * Turns SIGTERM and SIGHUP into bytes in a pipe: the handler writes them, the event loop watches
 * the read end and Take drains it. Both ends are process-wide and stay -1 until Install has run.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SessionEnd.h"

namespace platform {
namespace {

// The write end of the pipe the handler signals through: a signal handler can only reach
// process-wide state.
int gWriteEnd = -1;
int gReadEnd = -1;

void OnTermination(int) {
    // The signal may interrupt code that is about to look at errno, so the value is put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

SessionEndSignal::SessionEndSignal() {
    int fds[2];
    // O_NONBLOCK keeps the handler from hanging on a full pipe and ends the loop in Take once the
    // pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gReadEnd = fds[0];
    gWriteEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

SessionEndSignal& SessionEndSignal::Install() {
    static SessionEndSignal instance;
    return instance;
}

int SessionEndSignal::Descriptor() const {
    return gReadEnd;
}

bool SessionEndSignal::Take() {
    char buffer[16];
    bool any = false;
    while (gReadEnd >= 0 && ::read(gReadEnd, buffer, sizeof buffer) > 0) any = true;
    return any;
}

}  // namespace platform
