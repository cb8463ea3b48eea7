// Random control lines through vorlyn-devsim's control socket ("<name>.ctl", as --ctl and the
// standard input send them) to a running simulator server, and random bytes as the frames of a
// transfer client on its device socket. Whatever the bytes: every line is answered with "ok" or
// "error: <reason>", "quit" ends the server (a new one is started), the server still answers
// afterwards, and nothing changes outside the user folder but the simulator's own folder.
//
// Input: byte 0 odd: everything after the first empty line goes to the device socket as raw
// frame bytes; the rest is the lines, separated by '\n' (at most 16).
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/Lines.h"
#include "common/Scratch.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimModels.h"
#include "device/sim/SimServer.h"
#include "device/sim/SimWire.h"

namespace {

constexpr char kName[] = "fuzz";
constexpr size_t kMaxLines = 16;

class Host {
public:
    explicit Host(std::string dir) : m_dir(std::move(dir)) { Start(); }
    const std::string& Dir() const { return m_dir; }
    void Restart() {
        m_server->Wait();
        m_server.reset();
        Start();
    }
    bool Plugged() const { return ::access((m_dir + kName + ".sock").c_str(), F_OK) == 0; }

private:
    void Start() {
        m_server = std::make_unique<SimServer>(std::make_shared<SimDevice>(MakeSimModel("mouse")),
                                               m_dir, kName);
        std::string error;
        fuzz::Check(m_server->Start(error));
    }
    std::string m_dir;
    std::unique_ptr<SimServer> m_server;
};

// Sends the bytes on a transfer connection and reads what comes back until the server is done
// with them (it answers or drops the connection).
void SendFrames(const std::string& dir, std::string_view bytes) {
    const int fd = ConnectUnixSocket(dir + kName + ".sock");
    if (fd < 0) return;  // unplugged meanwhile
    [[maybe_unused]] auto sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    SimFrame frame;
    while (ReadSimFrame(fd, frame, 2000) == SimWireStatus::Ok) {
    }
    close(fd);
}

std::string Control(const Host& host, const std::string& line) {
    const auto reply = SimControl(host.Dir(), kName, line);
    fuzz::Check(reply.has_value());
    fuzz::Check(reply->starts_with("error: ") || reply->ends_with("ok\n"));
    return *reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    static Host host(scratch.Path("run/vorlyn-sim/"));
    fuzz::OutsideGuard guard;

    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string_view frames;
    if (data[0] & 1) {
        const size_t blank = text.find("\n\n");
        if (blank != std::string_view::npos) {
            frames = text.substr(blank + 2);
            text = text.substr(0, blank);
        }
    }
    fuzz::ForEachLine(text, kMaxLines, [&](const std::string& line, size_t) {
        const std::string reply = Control(host, line);
        const auto words = SplitWords(line);
        if (!words.empty() && words[0] == "quit") {
            fuzz::Check(reply == "ok\n");
            host.Restart();
        }
    });
    if (!frames.empty()) SendFrames(host.Dir(), frames);
    const std::string status = Control(host, "status");
    fuzz::Check(status == (host.Plugged() ? "plugged\nok\n" : "unplugged\nok\n"));
    guard.Check({"run/vorlyn-sim/"});
    return 0;
}
