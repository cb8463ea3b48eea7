#pragma once
// The frames between the simulator backend and vorlyn-devsim over a Unix stream socket.
// Header (8 bytes, little-endian): type, interface number, sequence number (16 bits),
// payload length (32 bits); then the payload. Feature payloads are whole reports with the
// report id at byte 0.

#include <cstdint>
#include <string>
#include <vector>

enum class SimFrameType : uint8_t {
    Hello = 1,       // client -> device: bind this connection to an interface
    SetFeature = 2,  // payload: the report
    GetFeature = 3,  // payload: the request (id at byte 0, its size = asked length)
    Subscribe = 4,   // client -> device: send this connection the interface's input reports
    Ok = 10,
    Error = 11,  // payload: 4-byte errno-style code
    Data = 12,   // payload: the answer report
    Input = 13,  // device -> client: one input report
};

struct SimFrame {
    SimFrameType type = SimFrameType::Ok;
    uint8_t interfaceNumber = 0;
    uint16_t sequence = 0;
    std::vector<uint8_t> payload;
};

constexpr size_t kSimFrameHeader = 8;
constexpr uint32_t kSimMaxPayload = 65536;

enum class SimWireStatus { Ok, Timeout, Cancelled, Closed, Error };

// Writes the whole frame; false when the peer is gone.
bool WriteSimFrame(int fd, const SimFrame& frame);
// Reads one frame, waiting up to timeoutMs (-1: no limit) for it to start; cancelFd (or -1)
// is an eventfd whose signal ends the wait (and is consumed).
SimWireStatus ReadSimFrame(int fd, SimFrame& frame, int timeoutMs, int cancelFd = -1);

// Connects a stream socket to a Unix socket path; -1 on failure (errno set).
int ConnectUnixSocket(const std::string& path);
// Creates a listening Unix socket (an old file at the path is replaced); -1 on failure.
int ListenUnixSocket(const std::string& path);
