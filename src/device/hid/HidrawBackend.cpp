/*
 * Lists and opens hidraw nodes through hidapi. Enumerate reads each node's report descriptor from
 * sysfs and makes one entry per top-level collection, so several entries can share a path. Open
 * turns an entry into a handle that keeps it, because ReadInput later needs its path, its report
 * ids and whether ids are on the wire. Feature reports and the product string go through hidapi,
 * while input is read from a descriptor of its own.
 */
#include "device/hid/HidrawBackend.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "core/Log.h"

namespace {

// Encodes each wchar_t as one code point, which fits Linux, where it has 32 bits. U+20AC becomes
// E2 82 AC; values from 0x110000 up are left out, and null gives an empty string.
std::string ToUtf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) {
        const auto c = uint32_t(*text);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Owns the hidapi device, the cancel event and the input descriptor, and closes all three when
// destroyed. No ReadInput may still be waiting then, since it polls two of them.
class HidrawHandle : public HidHandle {
public:
    HidrawHandle(HidInterfaceInfo info, hid_device* device)
        : HidHandle(std::move(info)),
          m_device(device),
          m_cancel(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~HidrawHandle() override {
        if (m_inputFd >= 0) close(m_inputFd);
        if (m_cancel >= 0) close(m_cancel);
        hid_close(m_device);
    }

    bool SetFeature(std::span<const uint8_t> report) override {
        if (report.empty()) return Fail(EINVAL);
        const int n = hid_send_feature_report(m_device, report.data(), report.size());
        // EIO stands in when errno is 0, so that a failure does not leave 0 as the error code.
        return n >= 0 ? true : Fail(errno ? errno : EIO);
    }

    bool GetFeature(std::span<uint8_t> report) override {
        if (report.empty()) return Fail(EINVAL);
        // The transfer works on a copy, so a failure leaves the caller's buffer untouched. Only
        // the id byte is kept; the rest is cleared so that a short answer is followed by zeros.
        std::vector<uint8_t> buffer(report.begin(), report.end());
        std::fill(buffer.begin() + 1, buffer.end(), 0);
        const int n = hid_get_feature_report(m_device, buffer.data(), buffer.size());
        if (n < 0) return Fail(errno ? errno : EIO);
        std::copy(buffer.begin(), buffer.end(), report.begin());
        return true;
    }

    std::string ProductString() override {
        wchar_t text[260] = {};
        // When the device does not answer, the string found at enumeration is used.
        if (hid_get_product_string(m_device, text, 260) != 0) return Info().product;
        return ToUtf8(text);
    }

    ReadResult ReadInput(std::span<uint8_t> buffer) override {
        if (buffer.empty()) return {ReadStatus::Error, 0};
        if (m_inputFd < 0) {
            // A separate descriptor for input, so the wait can also watch the cancel event.
            m_inputFd = open(Info().path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_inputFd < 0) {
                m_error = errno;
                return {ReadStatus::Gone, 0};
            }
        }
        for (;;) {
            pollfd fds[2] = {{m_inputFd, POLLIN, 0}, {m_cancel, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                m_error = errno;
                return {ReadStatus::Error, 0};
            }
            // The cancel is checked before the input, so it wins when both are ready; the report
            // stays queued for the next call.
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                // Reading the event sets its counter back to zero, so several CancelRead calls
                // before this point end only one read.
                [[maybe_unused]] auto ignored = read(m_cancel, &count, sizeof count);
                return {ReadStatus::Cancelled, 0};
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return {ReadStatus::Gone, 0};
            if (!(fds[0].revents & POLLIN)) continue;
            uint8_t raw[4096];
            const ssize_t n = read(m_inputFd, raw, sizeof raw);
            if (n < 0) {
                // The descriptor does not block, so a read may find nothing after poll; the loop
                // then waits again.
                if (errno == EAGAIN || errno == EINTR) continue;
                m_error = errno;
                return {errno == ENODEV ? ReadStatus::Gone : ReadStatus::Error, 0};
            }
            // A node with several collections delivers the input reports of all of them.
            const auto& ids = Info().inputReportIds;
            // The ids are filled in only for nodes that use report ids, so raw[0] is an id
            // whenever this test applies.
            if (n > 0 && !ids.empty() && std::find(ids.begin(), ids.end(), raw[0]) == ids.end())
                continue;
            // Without report ids the node delivers the data alone; put the 0 id in front.
            size_t at = 0;
            if (!Info().usesReportIds) buffer[at++] = 0;
            // With no report ids, 8 data bytes and a 9-byte buffer, at is 1, all 8 are taken and
            // the length is 9. A longer report is cut to the room left.
            const size_t take = std::min(size_t(n), buffer.size() - at);
            std::copy(raw, raw + take, buffer.begin() + at);
            return {ReadStatus::Ok, at + take};
        }
    }

    // Wakes a waiting poll. With no read waiting, the event stays set and the next ReadInput
    // returns Cancelled at once.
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

    hid_device* m_device;
    int m_cancel;
    // Stays -1 until the first ReadInput, so a handle used only for feature reports opens no
    // second descriptor.
    int m_inputFd = -1;
    // Successful calls do not clear it, so it tells the reason of a failure only right after one.
    int m_error = 0;
};

}  // namespace

// "/dev/hidraw3" is cut to "hidraw3" to build the sysfs path. A file that cannot be read gives an
// empty result.
std::vector<uint8_t> ReadHidrawDescriptor(const std::string& devicePath) {
    const auto slash = devicePath.rfind('/');
    const std::string node = devicePath.substr(slash == std::string::npos ? 0 : slash + 1);
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HidrawBackend::HidrawBackend() {
    static std::once_flag once;
    // hidapi is set up once per process, however many backends are created.
    std::call_once(once, [] { hid_init(); });
}

std::vector<HidInterfaceInfo> HidrawBackend::Enumerate() {
    std::vector<HidInterfaceInfo> result;
    std::map<std::string, bool> seen;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) {
        // hidapi can list a node once per usage; since the collections come from the descriptor, a
        // second pass over the same path would duplicate them.
        if (!d->path || seen[d->path]) continue;
        seen[d->path] = true;
        HidInterfaceInfo base;
        base.backend = Name();
        base.path = d->path;
        base.vendorId = d->vendor_id;
        base.productId = d->product_id;
        base.interfaceNumber = d->interface_number;
        base.product = ToUtf8(d->product_string);
        const HidDescriptorParse parse = ParseReportDescriptor(ReadHidrawDescriptor(base.path));
        if (!parse.error.empty())
            DebugLog("HidrawBackend: %s: report descriptor %s", base.path.c_str(),
                     parse.error.c_str());
        if (parse.collections.empty()) {
            // Unreadable descriptor: the interface is listed without report lengths.
            base.usagePage = d->usage_page;
            base.usage = d->usage;
            result.push_back(base);
            continue;
        }
        base.usesReportIds = parse.usesReportIds;
        for (size_t i = 0; i < parse.collections.size(); ++i) {
            const HidTopCollection& c = parse.collections[i];
            HidInterfaceInfo info = base;
            // The id lists run parallel to the collections. Without report ids the list stays
            // empty, or ReadInput would take the first data byte for an id.
            if (parse.usesReportIds) info.inputReportIds = parse.inputReportIds[i];
            info.usagePage = c.usagePage;
            info.usage = c.usage;
            info.lengths = c.lengths;
            result.push_back(info);
        }
    }
    // The entries hold their own copies of the strings, so the list can go.
    hid_free_enumeration(list);
    return result;
}

std::shared_ptr<HidHandle> HidrawBackend::Open(const HidInterfaceInfo& info, int* error) {
    hid_device* device = hid_open_path(info.path.c_str());
    if (!device) {
        if (error) *error = errno ? errno : ENODEV;
        return nullptr;
    }
    return std::make_shared<HidrawHandle>(info, device);
}
