/*
 * Lists simulated devices and talks to them over Unix sockets using framed requests and answers. A
 * handle starts with a Hello exchange on its own connection, which then carries feature transfers
 * one at a time. Input reports arrive on a second connection, opened at the first read, so they do
 * not mix with transfer answers. Failures reach the caller as errno values, either made up locally
 * or taken from the device's error frame.
 */
#include "device/sim/SimBackend.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "core/Endian.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimWire.h"

namespace {

class SimHandle : public HidHandle {
public:
    // Takes ownership of a connection whose Hello was already accepted. The eventfd is
    // non-blocking, so signalling a cancel cannot stall the caller.
    SimHandle(HidInterfaceInfo info, int fd)
        : HidHandle(std::move(info)), m_fd(fd), m_cancel(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~SimHandle() override {
        close(m_fd);
        // Stays -1 if no input was ever read.
        if (m_inputFd >= 0) close(m_inputFd);
        if (m_cancel >= 0) close(m_cancel);
    }

    bool SetFeature(std::span<const uint8_t> report) override {
        SimFrame answer;
        return Transfer(SimFrameType::SetFeature, report, answer) &&
               answer.type == SimFrameType::Ok;
    }

    bool GetFeature(std::span<uint8_t> report) override {
        SimFrame answer;
        if (report.empty()) return Fail(EINVAL);
        // The request has the length of the caller's buffer but carries only the report id; the
        // other bytes are zero.
        std::vector<uint8_t> request(report.size(), 0);
        request[0] = report[0];
        if (!Transfer(SimFrameType::GetFeature, request, answer)) return false;
        if (answer.type != SimFrameType::Data) return Fail(EPROTO);
        // A short answer is padded with zeros and a long one is cut: 20 bytes for a 27-byte buffer
        // leave the last 7 at zero.
        std::fill(report.begin(), report.end(), 0);
        std::copy_n(answer.payload.begin(), std::min(answer.payload.size(), report.size()),
                    report.begin());
        return true;
    }

    std::string ProductString() override { return Info().product; }

    // Waits for the next input report and copies as much as fits into the buffer. Frames of other
    // types are skipped, and the wait ends early on a cancel or a closed connection.
    ReadResult ReadInput(std::span<uint8_t> buffer) override {
        if (buffer.empty()) return {ReadStatus::Error, 0};
        if (m_inputFd < 0 && !Subscribe()) return {ReadStatus::Gone, 0};
        for (;;) {
            SimFrame frame;
            switch (ReadSimFrame(m_inputFd, frame, -1, m_cancel)) {
                case SimWireStatus::Ok:
                    break;
                case SimWireStatus::Cancelled:
                    return {ReadStatus::Cancelled, 0};
                case SimWireStatus::Timeout:
                    continue;
                case SimWireStatus::Closed:
                    return {ReadStatus::Gone, 0};
                case SimWireStatus::Error:
                    return {ReadStatus::Error, 0};
            }
            if (frame.type != SimFrameType::Input) continue;
            const size_t n = std::min(frame.payload.size(), buffer.size());
            std::copy_n(frame.payload.begin(), n, buffer.begin());
            return {ReadStatus::Ok, n};
        }
    }

    // The eventfd keeps its count until it is read, so the signal remains set even if no read is
    // waiting yet.
    void CancelRead() override {
        const uint64_t one = 1;
        [[maybe_unused]] auto ignored = write(m_cancel, &one, sizeof one);
    }

    int LastError() const override { return m_error; }

private:
    bool Fail(int error) {
        m_error = error;
        return false;
    }

    // One request and its answer; answers to earlier requests that came too late are dropped.
    bool Transfer(SimFrameType type, std::span<const uint8_t> payload, SimFrame& answer) {
        // Held from the request until its answer, because a second thread reading the same socket
        // could take this answer and drop it as foreign.
        std::lock_guard lock(m_mutex);
        if (m_gone) return Fail(ENODEV);
        const uint16_t sequence = ++m_sequence;
        if (!WriteSimFrame(m_fd, {type,
                                  uint8_t(Info().interfaceNumber),
                                  sequence,
                                  {payload.begin(), payload.end()}})) {
            // A broken connection is final: later transfers fail with ENODEV at once, and the
            // device must be opened again. A timeout does not set this, so the next transfer is
            // still tried.
            m_gone = true;
            return Fail(ENODEV);
        }
        for (;;) {
            switch (ReadSimFrame(m_fd, answer, kSimTransferTimeoutMs)) {
                case SimWireStatus::Ok:
                    break;
                case SimWireStatus::Timeout:
                    return Fail(ETIMEDOUT);
                case SimWireStatus::Closed:
                    m_gone = true;
                    return Fail(ENODEV);
                default:
                    return Fail(EIO);
            }
            // If request 101 timed out and 102 is now waiting, a late answer 101 is discarded here
            // instead of being taken for 102.
            if (answer.sequence != sequence) continue;
            // An error frame carries a 4-byte little-endian errno; any other size is reported as
            // EIO.
            if (answer.type == SimFrameType::Error)
                return Fail(answer.payload.size() == 4 ? int(le::U32(answer.payload, 0)) : EIO);
            return true;
        }
    }

    // Opens the input connection with Hello as sequence 1 and Subscribe as sequence 2, each
    // needing an Ok. The descriptor is stored only when both succeed, so after a failure the next
    // ReadInput tries again.
    bool Subscribe() {
        const int fd = ConnectUnixSocket(Info().path);
        if (fd < 0) return false;
        SimFrame answer;
        const uint8_t iface = uint8_t(Info().interfaceNumber);
        if (!WriteSimFrame(fd, {SimFrameType::Hello, iface, 1, {}}) ||
            ReadSimFrame(fd, answer, kSimTransferTimeoutMs) != SimWireStatus::Ok ||
            answer.type != SimFrameType::Ok ||
            !WriteSimFrame(fd, {SimFrameType::Subscribe, iface, 2, {}}) ||
            ReadSimFrame(fd, answer, kSimTransferTimeoutMs) != SimWireStatus::Ok ||
            answer.type != SimFrameType::Ok) {
            close(fd);
            return false;
        }
        m_inputFd = fd;
        return true;
    }

    mutable std::mutex m_mutex;
    int m_fd;
    int m_cancel;
    int m_inputFd = -1;
    // The first transfer uses 101, clear of the 1 used by Hello on the same connection.
    uint16_t m_sequence = 100;
    bool m_gone = false;
    // Atomic because LastError reads it without the transfer lock.
    std::atomic<int> m_error = 0;
};

}  // namespace

std::vector<HidInterfaceInfo> SimBackend::Enumerate() {
    std::vector<HidInterfaceInfo> list;
    for (const SimAnnouncement& a : ReadAnnouncements(m_dir)) {
        for (const SimInterface& i : a.interfaces) {
            HidInterfaceInfo info;
            info.backend = Name();
            // No separator is added, so m_dir has to end with one.
            info.path = m_dir + a.name + ".sock";
            info.vendorId = a.vendorId;
            info.productId = a.productId;
            info.interfaceNumber = i.number;
            info.product = a.product;
            const HidDescriptorParse parse = ParseReportDescriptor(i.descriptor);
            info.usesReportIds = parse.usesReportIds;
            // Each top-level collection becomes its own entry with the same path and interface
            // number. An interface whose descriptor yields no collection is not listed.
            for (const HidTopCollection& c : parse.collections) {
                info.usagePage = c.usagePage;
                info.usage = c.usage;
                info.lengths = c.lengths;
                list.push_back(info);
            }
        }
    }
    return list;
}

// Connects and says Hello before building the handle. The socket is closed here on failure; on
// success the handle owns it.
std::shared_ptr<HidHandle> SimBackend::Open(const HidInterfaceInfo& info, int* error) {
    const int fd = ConnectUnixSocket(info.path);
    if (fd < 0) {
        if (error) *error = errno;
        return nullptr;
    }
    SimFrame answer;
    if (!WriteSimFrame(fd, {SimFrameType::Hello, uint8_t(info.interfaceNumber), 1, {}}) ||
        ReadSimFrame(fd, answer, kSimTransferTimeoutMs) != SimWireStatus::Ok ||
        answer.type != SimFrameType::Ok) {
        close(fd);
        // A refusal carries its reason (EACCES for a device the user may not open).
        const bool refused = answer.type == SimFrameType::Error && answer.payload.size() >= 4;
        if (error) *error = refused ? int(le::U32(answer.payload, 0)) : ENODEV;
        return nullptr;
    }
    return std::make_shared<SimHandle>(info, fd);
}
