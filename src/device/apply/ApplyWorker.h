#pragma once
// One apply worker per device family, alive for the program's life. The user-interface thread
// asks for an Apply with flags; the worker runs the family's Apply on its own thread and
// reports progress and the outcome to an observer (the progress window, the CLI, a test).
//
// Requests coalesce: a request made while an earlier one still waits adds its flags to the
// waiting ones, so no part of either request is lost; requests made while an Apply runs wait
// for it and then run once with their merged flags. Stopping the worker wakes it and waits for
// the running Apply to end.
//
// The worker is the family's device thread: other device work (the discovery of the device)
// is posted to it as jobs, so that it never runs at the same time as an Apply of the family.
// Jobs run in the order posted, each before an Apply that waits when it is taken up; jobs
// still waiting when the worker stops are dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "device/mouse/MouseApply.h"

// Outcome of one run of a family's Apply. Disconnected: the device went away while it ran.
enum class ApplyOutcome { Done, Failed, NoDevice, Disconnected };

// The outcome of an Apply that did not succeed, by the device's handle (may be null): a device
// that went away (the transfers failed with ENODEV) is told apart from one that refused.
class HidHandle;
ApplyOutcome FailureOutcome(const HidHandle* handle);

// Sees what the worker does; called on the worker thread.
class ApplyObserver {
public:
    virtual ~ApplyObserver() = default;
    virtual void ApplyStarted(uint32_t /*flags*/) {}
    virtual void ApplyProgress(int /*percent*/) {}
    virtual void ApplyFinished(ApplyOutcome /*outcome*/) {}
};

class ApplyWorker {
public:
    // Runs the family's Apply with the flags; progress goes to the callback.
    using Runner = std::function<ApplyOutcome(uint32_t flags, const ::ApplyProgress& progress)>;

    ApplyWorker(std::string name, Runner runner, ApplyObserver* observer = nullptr);
    ~ApplyWorker();
    ApplyWorker(const ApplyWorker&) = delete;
    ApplyWorker& operator=(const ApplyWorker&) = delete;

    void Start();
    // Wakes the thread and waits for it to end; an Apply in progress finishes first.
    void Stop();

    void Request(uint32_t flags);
    // Runs the job on the worker thread (after the jobs posted before it).
    void Post(std::function<void()> job);
    // The request is dropped (false) while an Apply runs.
    bool RequestUnlessBusy(uint32_t flags);

    bool Busy() const;
    // Waits until nothing is pending and neither an Apply nor a job runs (vorlynctl and tests).
    void WaitIdle();
    // Number of Applies run so far.
    int Runs() const;

private:
    void Loop();

    std::string m_name;
    Runner m_runner;
    ApplyObserver* m_observer;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    uint32_t m_pendingFlags = 0;
    bool m_pending = false;
    bool m_busy = false;
    std::deque<std::function<void()>> m_jobs;
    bool m_inJob = false;
    bool m_exit = false;
    int m_runs = 0;
    std::thread m_thread;
};

// The text the worker reports when an Apply fails.
inline constexpr const char* kApplyFailedText = "   Update settings failed!      ";
// ... and when the device was disconnected while it ran.
inline constexpr const char* kApplyDisconnectedText =
    "   Update settings failed: the device was disconnected.      ";
