#pragma once
// One running instance per product: a lock file named after the product in the user's private
// runtime folder (PrivateRuntimeDir; links there are never followed). A second start asks the
// first to show itself through a local socket and exits. When that folder is not safe there is
// no lock: every start runs.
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
    // True while an instance holds the lock named `name` in `folder`; takes nothing.
    static bool IsRunning(const std::string& name, const std::string& folder = {});

    // The listening socket of the requests of other starts; the window reads them from it
    // without blocking (ui/main/InstanceActivation). TakeShowRequest is the blocking reader for
    // a caller without an event loop.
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
