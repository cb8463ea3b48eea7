/*
 * Wraps a SimModel with a lock, injected faults, a transcript and input listeners. A feature
 * transfer first draws a fault, reaches the model only if none ended it, and is then recorded with
 * its outcome. Text commands enter through Control, which handles the device's own words and
 * passes the remaining ones to the model. Model, faults, listeners and transcript share m_mutex;
 * TakeFault, InterfaceName and Record do not lock it and run under their caller's lock.
 */
#include "device/sim/SimDevice.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

// Two lower-case digits per byte with single spaces between them: 0x30, 0x0A gives "30 0a". The
// buffer holds exactly a space, two digits and the terminator.
std::string HexText(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, i ? " %02x" : "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

namespace {

// Accepts 0 to 1000000 and leaves `value` unchanged on failure. "12x" is refused because only two
// of its three characters were used; text without a number or beyond the range of long makes stol
// throw, which also counts as a refusal.
bool ParseCount(const std::string& text, int& value) {
    try {
        size_t used = 0;
        const long v = std::stol(text, &used, 10);
        if (used != text.size() || v < 0 || v > 1000000) return false;
        value = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

SimDevice::SimDevice(std::unique_ptr<SimModel> model, Clock& clock)
    : m_model(std::move(model)), m_clock(clock), m_start(clock.NowMs()) {}

uint16_t SimDevice::VendorId() const {
    std::lock_guard lock(m_mutex);
    return m_model->VendorId();
}
uint16_t SimDevice::ProductId() const {
    std::lock_guard lock(m_mutex);
    return m_model->ProductId();
}
std::string SimDevice::Product() const {
    std::lock_guard lock(m_mutex);
    return m_model->Product();
}
std::vector<SimInterface> SimDevice::Interfaces() const {
    std::lock_guard lock(m_mutex);
    return m_model->Interfaces();
}

// Uses up at most one pending fault per transfer, a disconnect before a failure, so a disconnect
// leaves the failure count as it is. Nothing waits here: the delay is only handed back in the
// result.
SimTransfer SimDevice::TakeFault() {
    SimTransfer t;
    if (m_faults.disconnectNext) {
        m_faults.disconnectNext = false;
        t.outcome = SimOutcome::Disconnect;
        return t;
    }
    if (m_faults.failNext > 0) {
        --m_faults.failNext;
        t.outcome = SimOutcome::Fail;
        return t;
    }
    t.delayMs = m_faults.latencyMs;
    // A late delay replaces the general latency instead of adding to it. With latency 20 and "late
    // 700 1", the next transfer that is not failed gets 700 ms and the following one 20 ms.
    if (m_faults.lateCount > 0) {
        --m_faults.lateCount;
        t.delayMs = m_faults.lateMs;
    }
    return t;
}

SimTransfer SimDevice::SetFeature(int iface, std::span<const uint8_t> report) {
    std::lock_guard lock(m_mutex);
    SimTransfer t = TakeFault();
    // The model is not called after an injected fault, so such a transfer leaves its state
    // unchanged.
    if (t.outcome == SimOutcome::Ok && !m_model->SetFeature(iface, report))
        t.outcome = SimOutcome::Fail;
    const char* note = t.outcome == SimOutcome::Fail         ? "fail"
                       : t.outcome == SimOutcome::Disconnect ? "disconnect"
                                                             : nullptr;
    Record(iface, "SET", report, note);
    return t;
}

SimTransfer SimDevice::GetFeature(int iface, std::span<const uint8_t> request) {
    std::lock_guard lock(m_mutex);
    SimTransfer t = TakeFault();
    if (t.outcome == SimOutcome::Ok) {
        // The request doubles as the answer buffer: the model gets a copy of it and overwrites it
        // in place. An empty request fails without reaching the model.
        t.answer.assign(request.begin(), request.end());
        if (t.answer.empty() || !m_model->GetFeature(iface, t.answer)) {
            t.outcome = SimOutcome::Fail;
            t.answer.clear();
        }
    }
    if (t.outcome == SimOutcome::Ok) {
        Record(iface, "GET", t.answer, nullptr);
    } else {
        // Without an answer, the transcript shows the request bytes instead.
        Record(iface, "GET", request, t.outcome == SimOutcome::Fail ? "fail" : "disconnect");
    }
    return t;
}

int SimDevice::AddInputListener(InputListener listener) {
    std::lock_guard lock(m_mutex);
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    return m_nextListener++;
}

void SimDevice::RemoveInputListener(int id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void SimDevice::SendInput(const SimInput& input) {
    std::vector<InputListener> listeners;
    {
        std::lock_guard lock(m_mutex);
        Record(input.interfaceNumber, "IN", input.report, nullptr);
        // The listeners are copied so that they can be called after the lock is released; one that
        // calls back into the device then does not meet a lock held by its own thread. A listener
        // removed after the copy still receives this input.
        for (const auto& l : m_listeners) listeners.push_back(l.second);
    }
    for (const auto& l : listeners) l(input);
}

void SimDevice::SetFaults(const SimFaults& faults) {
    std::lock_guard lock(m_mutex);
    // Replaces every fault setting at once, including counts still pending, whereas the commands
    // in Control change only their own fields.
    m_faults = faults;
}

SimFaults SimDevice::Faults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

int SimDevice::OpenError() const {
    std::lock_guard lock(m_mutex);
    return m_openError;
}

bool SimDevice::Set(std::string_view key, std::string_view value, std::string& error) {
    std::lock_guard lock(m_mutex);
    if (key == "access") {
        if (value != "granted" && value != "denied" && value != "busy") {
            error = "access: expected granted, denied or busy";
            return false;
        }
        // "granted" stores 0, meaning no error. The value is only kept here for OpenError to
        // report.
        m_openError = value == "denied" ? EACCES : value == "busy" ? EBUSY : 0;
        return true;
    }
    return m_model->Set(key, value, error);
}

// Each branch locks just around its own change, because Transcript, ClearTranscript, DumpState,
// Set and SendInput take the lock themselves.
bool SimDevice::Control(const std::string& line, std::string& reply) {
    const std::vector<std::string> words = SplitWords(line);
    reply.clear();
    if (words.empty()) {
        reply = "empty command";
        return false;
    }
    const std::string& cmd = words[0];
    if (cmd == "fail" || cmd == "late") {
        int n = 1, ms = 0;
        const bool late = cmd == "late";
        // The optional count follows the delay for "late" but comes first for "fail": "late 700 3"
        // reads 700 from word 1 and 3 from word 2, "fail 3" reads 3 from word 1. Without a count
        // one transfer is affected, and 0 cancels what is pending.
        const size_t countAt = late ? 2 : 1;
        if ((late && (words.size() < 2 || !ParseCount(words[1], ms))) ||
            (words.size() > countAt && !ParseCount(words[countAt], n)) ||
            words.size() > countAt + 1) {
            reply = late ? "usage: late MS [COUNT]" : "usage: fail [COUNT]";
            return false;
        }
        std::lock_guard lock(m_mutex);
        if (late) {
            m_faults.lateMs = ms;
            m_faults.lateCount = n;
        } else {
            m_faults.failNext = n;
        }
        return true;
    }
    if (cmd == "latency") {
        int ms = 0;
        if (words.size() != 2 || !ParseCount(words[1], ms)) {
            reply = "usage: latency MS";
            return false;
        }
        std::lock_guard lock(m_mutex);
        m_faults.latencyMs = ms;
        return true;
    }
    if (cmd == "disconnect") {
        std::lock_guard lock(m_mutex);
        m_faults.disconnectNext = true;
        return true;
    }
    if (cmd == "transcript") {
        for (const std::string& t : Transcript()) reply += t + "\n";
        return true;
    }
    if (cmd == "clear") {
        ClearTranscript();
        return true;
    }
    if (cmd == "dump") {
        reply = DumpState();
        return true;
    }
    if (cmd == "set") {
        if (words.size() != 2 || words[1].find('=') == std::string::npos) {
            reply = "usage: set KEY=VALUE";
            return false;
        }
        // The first '=' separates key and value, so "set a=b=c" sets a to "b=c". A value cannot
        // contain spaces, since the line was already split at them.
        const auto eq = words[1].find('=');
        return Set(std::string_view(words[1]).substr(0, eq),
                   std::string_view(words[1]).substr(eq + 1), reply);
    }
    std::vector<SimInput> inputs;
    bool ok = false;
    {
        std::lock_guard lock(m_mutex);
        ok = m_model->Control(words, reply, inputs);
    }
    // The model only collects its inputs under the lock; they are sent after its release, and even
    // when the command failed.
    for (const SimInput& input : inputs) SendInput(input);
    return ok;
}

std::vector<std::string> SimDevice::Transcript() const {
    std::lock_guard lock(m_mutex);
    return m_transcript;
}

void SimDevice::ClearTranscript() {
    std::lock_guard lock(m_mutex);
    m_transcript.clear();
}

std::string SimDevice::DumpState() const {
    std::lock_guard lock(m_mutex);
    return m_model->DumpState();
}

void SimDevice::SetTranscriptSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

// Falls back to the decimal number when the model lists no such interface.
std::string SimDevice::InterfaceName(int iface) const {
    for (const SimInterface& i : m_model->Interfaces())
        if (i.number == iface) return i.name;
    return std::to_string(iface);
}

void SimDevice::Record(int iface, const char* kind, std::span<const uint8_t> bytes,
                       const char* note) {
    // Times are milliseconds since construction. A failed transfer on an unlisted interface 2
    // might read "T+1250 2 SET 30 0a fail".
    std::string line = "T+" + std::to_string(m_clock.NowMs() - m_start) + " " +
                       InterfaceName(iface) + " " + kind + " " + HexText(bytes);
    if (note) line += std::string(" ") + note;
    // A long-running simulator keeps the most recent transfers only.
    constexpr size_t kMaxTranscriptLines = 100000;
    // Dropping the oldest 10000 lines in one go means the costly shift of the vector happens once
    // per 10000 records, not on each one.
    if (m_transcript.size() >= kMaxTranscriptLines)
        m_transcript.erase(m_transcript.begin(), m_transcript.begin() + kMaxTranscriptLines / 10);
    m_transcript.push_back(line);
    // Runs while the caller still holds m_mutex, unlike the listeners, so the sink receives lines
    // in transcript order.
    if (m_sink) m_sink(line);
}
