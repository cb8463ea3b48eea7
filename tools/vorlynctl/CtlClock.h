#pragma once
// The clock of every device vorlynctl opens: the system clock, adding up the pauses the
// protocol asks for, so that --timing can tell them apart from the work itself.
#include <atomic>

#include "device/Clock.h"

class PauseCountingClock : public Clock {
public:
    int64_t NowMs() override { return SystemClock().NowMs(); }
    void SleepMs(int ms) override {
        m_paused += ms;
        SystemClock().SleepMs(ms);
    }
    int64_t PausedMs() const { return m_paused; }

private:
    std::atomic<int64_t> m_paused = 0;
};

PauseCountingClock& CtlClock();
