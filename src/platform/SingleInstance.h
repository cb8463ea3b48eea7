#pragma once
// One running instance per product: a lock file named after the product in the user's runtime
// folder. A second start asks the first to show itself through a local socket and exits.
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
public:
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock named `name` in `folder` (the runtime folder by default). Returns nothing
    // when another instance holds it.
    static std::unique_ptr<SingleInstance> Acquire(const std::string& name,
                                                   const std::string& folder = {});
    // Asks the instance holding the lock to show itself. Returns the process id of that
    // instance when the request was delivered, 0 when nobody listened.
    static int NotifyRunning(const std::string& name, const std::string& folder = {});

    // Descriptor that becomes readable when another start asks this one to show itself; the
    // owner watches it (a socket notifier in the UI) and then calls TakeShowRequest.
    int ListenFd() const { return m_listenFd; }
    // Accepts pending requests; true when at least one asked to show. waitMs < 0 waits forever.
    bool TakeShowRequest(int waitMs = 0);

private:
    SingleInstance() = default;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketPath;
};

}  // namespace platform
