#pragma once
// Hosts one simulated device for other processes: announces it in the runtime folder, answers
// the transfers of the simulator backend on "<name>.sock" and runs control lines received on
// "<name>.ctl" (plug, unplug, quit, and every SimDevice command). One thread does it all.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device/sim/SimDevice.h"
#include "device/sim/SimWire.h"

class SimServer {
public:
    SimServer(std::shared_ptr<SimDevice> device, std::string dir, std::string name);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Creates the folder and the control socket, plugs the device in and starts the thread.
    bool Start(std::string& error);
    // Blocks until a "quit" control line or Stop.
    void Wait();
    void Stop();

private:
    struct Client {
        int fd = -1;
        int iface = -1;
        bool subscribed = false;
    };
    struct Pending {
        int64_t due = 0;
        int fd = -1;
        SimFrame frame;
    };

    void Run();
    bool Plug(std::string& error);
    void Unplug();
    void AcceptClient();
    void AcceptControl();
    // false when the client must be dropped
    bool HandleClient(Client& client);
    std::string RunControl(const std::string& line);
    void Reply(int fd, SimFrame frame, int delayMs);
    void FlushPending();
    void ForwardInputs();
    void Wake();

    std::shared_ptr<SimDevice> m_device;
    std::string m_dir;
    std::string m_name;
    int m_wake = -1;
    int m_controlFd = -1;
    int m_listenFd = -1;
    bool m_quit = false;
    std::vector<Client> m_clients;
    std::vector<Pending> m_pending;
    int m_listener = 0;
    std::mutex m_inputMutex;
    std::deque<SimInput> m_inputs;
    std::mutex m_doneMutex;
    bool m_done = false;
    std::thread m_thread;
};
