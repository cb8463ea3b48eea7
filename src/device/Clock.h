#pragma once
// Time for the device code: the pauses between transfers and the simulator's time stamps come
// from an injected clock, so tests check them without sleeping.

#include <chrono>
#include <mutex>
#include <vector>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual int64_t NowMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

// The steady system clock; shared, stateless.
Clock& SystemClock();

// A clock that only moves when slept on or advanced; records every sleep.
class ManualClock : public Clock {
public:
    int64_t NowMs() override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void SleepMs(int ms) override {
        std::lock_guard lock(m_mutex);
        m_sleeps.push_back(ms);
        m_now += ms;
    }
    void Advance(int ms) {
        std::lock_guard lock(m_mutex);
        m_now += ms;
    }
    std::vector<int> Sleeps() const {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }
    void ClearSleeps() {
        std::lock_guard lock(m_mutex);
        m_sleeps.clear();
    }

private:
    mutable std::mutex m_mutex;
    int64_t m_now = 0;
    std::vector<int> m_sleeps;
};
