/*
 * Provides the shared transport logic: cancellable retries, the default split of discovery into
 * Discover and Adopt, and the port check. A thread-local pointer links a TransferCancelScope to
 * the RetryTransfer calls made on its thread.
 */
#include "device/HidDrv.h"

#include "core/Log.h"
#include "core/Messages.h"

namespace {
thread_local const std::atomic<bool>* tCancelled = nullptr;
}  // namespace

TransferCancelScope::TransferCancelScope(const std::atomic<bool>& cancelled)
    : m_previous(tCancelled) {
    tCancelled = &cancelled;
}

TransferCancelScope::~TransferCancelScope() {
    // Restoring the outer scope's flag allows nesting, provided scopes end in reverse order on the
    // thread that made them.
    tCancelled = m_previous;
}

bool TransferCancelScope::Cancelled() {
    return tCancelled && tCancelled->load();
}

std::unique_ptr<DiscoveryFindings> CHidDrv::Discover() {
    auto findings = std::make_unique<DiscoveryFindings>();
    findings->result = FindDev();
    return findings;
}

int CHidDrv::Adopt(const DiscoveryFindings& findings, const DeviceMessageSink& sink) {
    for (const DeviceMessage& message : findings.messages) {
        if (sink)
            sink(message);
        else if (message.kind == DeviceMessage::Kind::Warning)
            ReportWarning(message.text);
        else
            ReportMessage("Message", message.text);
    }
    return findings.result;
}

bool CHidDrv::RetryTransfer(HidHandle* handle, const std::function<bool(HidHandle&)>& attempt,
                            int* lastError) {
    if (lastError) *lastError = 0;
    if (!handle) return false;
    for (int i = 0; i < kTransferTries; ++i) {
        if (TransferCancelScope::Cancelled()) return false;
        if (attempt(*handle)) {
            if (lastError) *lastError = 0;
            return true;
        }
        // The error is read before the pause, so it belongs to this try.
        if (lastError) *lastError = handle->LastError();
        // Checked again here so that a cancelled transfer skips the pause. Otherwise even the last
        // try pauses: three failures cost 600 ms.
        if (TransferCancelScope::Cancelled()) return false;
        m_clock.SleepMs(kTransferPauseMs);
    }
    return false;
}

int CHidDrv::Start(DeviceEventSink /*owner*/) {
    if (!m_port || m_port->Empty()) {
        DebugLog("load dll failed.");
        return 0;
    }
    return 1;
}
