// The apply workers: request coalescing, dropped pad requests, stopping, snapshots, the
// observer and the failure message.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "device/apply/ApplyWorkers.h"
#include "device/hid/HidDevice.h"
#include "support/TestSupport.h"

namespace {

// A runner whose first Apply waits until released, so later requests queue behind it.
class GatedRunner {
public:
    // The returned function holds a pointer to this object, so the runner must outlive the worker.
    // The tests declare it before the worker for that reason.
    ApplyWorker::Runner Runner() {
        return [this](uint32_t flags, const ApplyProgress& progress) {
            std::unique_lock lock(m_mutex);
            // The flags are recorded before the wait, so WaitStarted can return while this run is
            // still held at the gate.
            m_flags.push_back(flags);
            m_started.notify_all();
            m_gate.wait(lock, [this] { return m_open; });
            // Progress is reported without the mutex, so a callback can't block a test that is
            // reading the flags.
            lock.unlock();
            progress(50);
            progress(100);
            return m_outcome;
        };
    }
    void WaitStarted(size_t runs) {
        std::unique_lock lock(m_mutex);
        // Compares with "at least", since more runs may have begun before the waiting thread wakes
        // up.
        m_started.wait(lock, [&] { return m_flags.size() >= runs; });
    }
    // The gate stays open once opened, so later runs pass without waiting.
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_gate.notify_all();
    }
    std::vector<uint32_t> Flags() {
        std::lock_guard lock(m_mutex);
        return m_flags;
    }
    // Read without the lock at the end of a run, so it has to be set before the worker starts.
    ApplyOutcome m_outcome = ApplyOutcome::Done;

private:
    std::mutex m_mutex;
    std::condition_variable m_started, m_gate;
    bool m_open = false;
    std::vector<uint32_t> m_flags;
};

// Turns the callbacks into text lines in the order they arrive. They come from the worker's thread
// while the test reads from its own, so both sides take the mutex.
class RecordingObserver : public ApplyObserver {
public:
    void ApplyStarted(uint32_t flags) override { Add("start " + std::to_string(flags)); }
    void ApplyProgress(int percent) override { Add("progress " + std::to_string(percent)); }
    void ApplyFinished(ApplyOutcome outcome) override {
        Add("finish " + std::to_string(int(outcome)));
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void Add(const std::string& e) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

TEST(ApplyWorkerTest, RequestsWaitingBehindARunningApplyMergeTheirFlags) {
    GatedRunner runner;
    ApplyWorkers workers;
    workers.StartApplyWorker(DeviceFamily::Mouse, runner.Runner());
    ASSERT_TRUE(workers.RequestQuickApply(0x02));
    // Without this wait the next requests could arrive before the first run is taken up and be
    // merged into it.
    runner.WaitStarted(1);
    workers.RequestQuickApply(0x20);
    workers.RequestQuickApply(0x8040);  // a quick request never carries the window flag
    runner.Open();
    workers.Worker(DeviceFamily::Mouse)->WaitIdle();
    // The two waiting requests become one run: 0x20 and 0x8040 without its 0x8000 bit give 0x60.
    EXPECT_EQ(runner.Flags(), (std::vector<uint32_t>{0x02, 0x60}));
    EXPECT_EQ(workers.Worker(DeviceFamily::Mouse)->Runs(), 2);
}

TEST(ApplyWorkerTest, FullRequestsCarryTheFamilyFlagsAndThePadDropsRequestsWhileBusy) {
    GatedRunner mouse, keyboard, pad;
    ApplyWorkers workers;
    EXPECT_FALSE(workers.RequestApply(DeviceFamily::Mouse));  // no worker yet
    workers.StartApplyWorker(DeviceFamily::Mouse, mouse.Runner());
    workers.StartApplyWorker(DeviceFamily::Keyboard, keyboard.Runner());
    workers.StartApplyWorker(DeviceFamily::Pad, pad.Runner());
    // Keyboard and mouse may run straight through; only the pad's gate stays closed, to keep that
    // worker busy.
    keyboard.Open();
    mouse.Open();
    EXPECT_TRUE(workers.RequestApply(DeviceFamily::Mouse));
    EXPECT_TRUE(workers.RequestApply(DeviceFamily::Keyboard));
    EXPECT_TRUE(workers.RequestQuickApplyKeyboard(0x8004));
    EXPECT_TRUE(workers.RequestApply(DeviceFamily::Pad));
    pad.WaitStarted(1);
    // The pad refuses a request during a run, whereas the mouse and keyboard workers keep it for
    // later.
    EXPECT_FALSE(workers.RequestApply(DeviceFamily::Pad));
    pad.Open();
    for (auto f : {DeviceFamily::Mouse, DeviceFamily::Keyboard, DeviceFamily::Pad})
        workers.Worker(f)->WaitIdle();
    EXPECT_EQ(mouse.Flags(), (std::vector<uint32_t>{0x806F}));
    EXPECT_EQ(pad.Flags(), (std::vector<uint32_t>{0x8007}));
    const auto kb = keyboard.Flags();
    // The quick request may be merged into the full one or run after it, depending on timing. So
    // only the bits are checked, in the first and the last run, which can be the same one.
    ASSERT_FALSE(kb.empty());
    EXPECT_EQ(kb[0] & 0x8007, 0x8007u);
    EXPECT_EQ(kb.back() & 0x4, 0x4u);
}

TEST(ApplyWorkerTest, StopWaitsForTheRunningApply) {
    std::atomic<bool> finished = false;
    std::promise<void> started;
    ApplyWorker worker("mouse", [&](uint32_t, const ApplyProgress&) {
        started.set_value();
        // The pause makes sure that Stop is called while the apply is still running; finished is
        // set only after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        return ApplyOutcome::Done;
    });
    worker.Start();
    worker.Request(2);
    started.get_future().wait();
    worker.Stop();
    EXPECT_TRUE(finished);
    // The request is ignored without an error, and the run count stays at 1.
    worker.Request(2);  // after the stop nothing runs any more
    EXPECT_EQ(worker.Runs(), 1);
}

TEST(ApplyWorkerTest, ObserverSeesProgressAndFailureIsReported) {
    const std::pair<ApplyOutcome, const char*> cases[] = {
        {ApplyOutcome::Failed, kApplyFailedText},
        {ApplyOutcome::Disconnected, kApplyDisconnectedText},
    };
    for (const auto& [outcome, text] : cases) {
        SCOPED_TRACE(text);
        test::MessageCapture messages;
        GatedRunner runner;
        runner.m_outcome = outcome;
        runner.Open();
        RecordingObserver observer;
        ApplyWorker worker("mouse", runner.Runner(), &observer);
        worker.Start();
        worker.Request(0x806F);
        worker.WaitIdle();
        EXPECT_EQ(observer.Events(),
                  (std::vector<std::string>{"start 32879", "progress 50", "progress 100",
                                            "finish " + std::to_string(int(outcome))}));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0], (test::Message{"Error", text}));
    }
}

// A handle whose last failure is given.
class FailedHandle : public HidHandle {
public:
    explicit FailedHandle(int error) : HidHandle({}), m_error(error) {}
    bool SetFeature(std::span<const uint8_t>) override { return false; }
    bool GetFeature(std::span<uint8_t>) override { return false; }
    std::string ProductString() override { return {}; }
    ReadResult ReadInput(std::span<uint8_t>) override { return {}; }
    void CancelRead() override {}
    int LastError() const override { return m_error; }

private:
    int m_error;
};

TEST(ApplyWorkerTest, AFailureOfADeviceThatWentAwayIsToldApart) {
    EXPECT_EQ(FailureOutcome(nullptr), ApplyOutcome::Failed);
    EXPECT_EQ(FailureOutcome(std::make_unique<FailedHandle>(EPIPE).get()), ApplyOutcome::Failed);
    EXPECT_EQ(FailureOutcome(std::make_unique<FailedHandle>(ENODEV).get()),
              ApplyOutcome::Disconnected);
}

TEST(ApplyWorkerTest, NoDeviceIsNotAFailure) {
    test::MessageCapture messages;
    ApplyWorker worker("mouse",
                       [](uint32_t, const ApplyProgress&) { return ApplyOutcome::NoDevice; });
    worker.Start();
    worker.Request(0x806F);
    worker.WaitIdle();
    // A missing device is an outcome of its own and stays silent, unlike Failed, which shows the
    // error message.
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ApplyWorkerTest, SnapshotIsADeepCopyTakenUnderTheLock) {
    std::mutex lock;
    ProfileRecord profile;
    profile.SetId(5);
    MacroList macros, bullets;
    MacroRecord m;
    m.SetId(9);
    macros.Add(m);
    const ApplySource source{&lock, [&] { return &profile; }, &macros, &bullets};

    auto snapshot = TakeSnapshot(source);
    ASSERT_TRUE(snapshot);
    // Both sides are changed after the copy: the source gets id 6 and buffer 3, the snapshot
    // buffer 1, and neither change may show on the other side.
    profile.SetId(6);
    macros.At(0)->SetBuffer(3);
    snapshot->macros.At(0)->SetBuffer(1);
    EXPECT_EQ(snapshot->profile.Id(), 5u);
    EXPECT_EQ(snapshot->macros.At(0)->Buffer(), 1);
    EXPECT_EQ(macros.At(0)->Buffer(), 3);
    EXPECT_EQ(snapshot->bullets.Count(), 0u);

    // While the editing side holds the lock, no snapshot is taken.
    std::unique_lock held(lock);
    auto pending = std::async(std::launch::async, [&] { return TakeSnapshot(source); });
    // The timeout shows that the other thread is waiting for the lock. The id is changed to 7
    // before the unlock, so the snapshot must contain 7 and not 6.
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    profile.SetId(7);
    held.unlock();
    EXPECT_EQ(pending.get()->profile.Id(), 7u);

    // Without a profile there is nothing to copy, and the result is empty even though no lock is
    // given.
    const ApplySource none{nullptr, [] { return static_cast<const ProfileRecord*>(nullptr); },
                           nullptr, nullptr};
    EXPECT_FALSE(TakeSnapshot(none));
}

}  // namespace

namespace {

// Jobs (the family's discovery) and Applies share the worker's thread: a job runs before an
// Apply that waits when it is taken up, an Apply requested while a job runs waits for it, and
// jobs still waiting at the stop are dropped.
TEST(ApplyWorkerTest, JobsAndAppliesTakeTurnsOnTheWorker) {
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](std::string what) {
        std::lock_guard lock(mutex);
        order.push_back(std::move(what));
    };
    ApplyWorker worker("mouse", [&](uint32_t flags, const ApplyProgress&) {
        note("apply " + std::to_string(flags));
        return ApplyOutcome::Done;
    });
    std::promise<void> jobStarted, releaseJob;
    auto release = releaseJob.get_future().share();
    worker.Start();
    worker.Post([&] {
        jobStarted.set_value();
        release.wait();
        note("job 1");
    });
    jobStarted.get_future().wait();
    worker.Request(2);  // while the job runs
    worker.Post([&] { note("job 2"); });
    releaseJob.set_value();
    worker.WaitIdle();
    // The apply was requested before job 2 was posted but still runs after it: waiting jobs go
    // first. Runs counts applies only.
    EXPECT_EQ(order, (std::vector<std::string>{"job 1", "job 2", "apply 2"}));
    EXPECT_EQ(worker.Runs(), 1);

    std::promise<void> blockerStarted, releaseBlocker;
    auto unblock = releaseBlocker.get_future().share();
    worker.Post([&] {
        blockerStarted.set_value();
        unblock.wait();
    });
    // Starts as true and is cleared only if the waiting job runs, so it stays true when the stop
    // discards that job.
    bool dropped = true;
    worker.Post([&] { dropped = false; });
    blockerStarted.get_future().wait();
    // Stop waits for the blocking job, which this thread has yet to release, so it has to be
    // called from another thread.
    std::thread stopper([&] { worker.Stop(); });
    // Gives Stop time to register before the blocker ends; otherwise the worker could take up the
    // waiting job first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    releaseBlocker.set_value();
    stopper.join();
    EXPECT_TRUE(dropped);
}

}  // namespace
