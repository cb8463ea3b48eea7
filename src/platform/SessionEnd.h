#pragma once
// The end of the user's session as this platform announces it to a running program. On Linux
// the session manager (or the service manager at logout) sends SIGTERM, a closing terminal
// sends SIGHUP: both become a readable descriptor that the event loop watches, so the program
// can leave in order (its profiles saved) instead of being cut off.

namespace platform {

class SessionEndSignal {
public:
    // Catches the termination requests from now on (once per process; later calls share it).
    static SessionEndSignal& Install();

    // Becomes readable when a request came in.
    int Descriptor() const;
    // Takes the pending requests off the descriptor; true when there was one.
    bool Take();

private:
    SessionEndSignal();
};

}  // namespace platform
