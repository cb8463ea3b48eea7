/*
 * Runs a family's device work on one thread, which sleeps on m_wake until a job, an Apply request
 * or the exit flag arrives. Callers change the shared state under m_mutex and then notify; Loop
 * takes the work out under the same mutex but runs it unlocked, so new requests can be made during
 * a long transfer. m_idle wakes those who wait for the work to end.
 */
#include "device/apply/ApplyWorker.h"

#include <cerrno>

#include "core/Log.h"
#include "core/Messages.h"
#include "device/hid/HidDevice.h"

ApplyWorker::ApplyWorker(std::string name, Runner runner, ApplyObserver* observer)
    : m_name(std::move(name)), m_runner(std::move(runner)), m_observer(observer) {}

ApplyWorker::~ApplyWorker() {
    Stop();
}

void ApplyWorker::Start() {
    std::lock_guard lock(m_mutex);
    // A joinable thread was already started; once Stop has joined it, the worker can be started
    // again.
    if (m_thread.joinable()) return;
    m_exit = false;
    m_thread = std::thread([this] { Loop(); });
}

void ApplyWorker::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_exit = true;
    }
    m_wake.notify_all();
    // A job that calls Stop runs on this very thread and cannot join itself, so then only the exit
    // flag is set.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void ApplyWorker::Request(uint32_t flags) {
    {
        std::lock_guard lock(m_mutex);
        // Request(0x1) and Request(0x4) made before the worker wakes give a single run with 0x5.
        m_pendingFlags |= flags;
        m_pending = true;
    }
    m_wake.notify_all();
}

void ApplyWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

bool ApplyWorker::RequestUnlessBusy(uint32_t flags) {
    {
        std::lock_guard lock(m_mutex);
        if (m_busy) return false;
        m_pendingFlags |= flags;
        m_pending = true;
    }
    m_wake.notify_all();
    return true;
}

bool ApplyWorker::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_busy;
}

int ApplyWorker::Runs() const {
    std::lock_guard lock(m_mutex);
    return m_runs;
}

void ApplyWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    // Stop ends the wait too, so a return does not prove that the waiting work was done. A job
    // must not wait here: m_inJob stays true until that job returns.
    m_idle.wait(lock,
                [this] { return (!m_pending && !m_busy && m_jobs.empty() && !m_inJob) || m_exit; });
}

void ApplyWorker::Loop() {
    DebugLog("ApplyThread Start");
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || !m_jobs.empty() || m_exit; });
        if (m_exit) break;
        if (!m_jobs.empty()) {
            const std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_inJob = true;
            lock.unlock();
            job();
            lock.lock();
            m_inJob = false;
            m_idle.notify_all();
            continue;
        }
        // The flags are taken and m_busy is set under one lock: a later request starts a new set
        // for the next run, and WaitIdle finds no moment at which this work is neither pending nor
        // busy.
        const uint32_t flags = m_pendingFlags;
        m_pendingFlags = 0;
        m_pending = false;
        m_busy = true;
        lock.unlock();

        if (m_observer) m_observer->ApplyStarted(flags);
        const auto progress = [this](int percent) {
            if (m_observer) m_observer->ApplyProgress(percent);
        };
        const ApplyOutcome outcome = m_runner(flags, progress);
        if (outcome == ApplyOutcome::Failed) ReportError(kApplyFailedText);
        if (outcome == ApplyOutcome::Disconnected) ReportError(kApplyDisconnectedText);
        // m_busy is still true here, so RequestUnlessBusy called from the observer returns false.
        if (m_observer) m_observer->ApplyFinished(outcome);
        DebugLog("Apply Over");

        lock.lock();
        m_busy = false;
        ++m_runs;
        m_idle.notify_all();
    }
    m_jobs.clear();
    m_idle.notify_all();
    DebugLog("thread exit");
}

// A null handle gives Failed, as there is no error to read.
ApplyOutcome FailureOutcome(const HidHandle* handle) {
    return handle && handle->LastError() == ENODEV ? ApplyOutcome::Disconnected
                                                   : ApplyOutcome::Failed;
}
