/*
 * Implements the device clock on the monotonic steady clock. Its starting point is arbitrary, so
 * only differences between NowMs readings mean anything.
 */
#include "device/Clock.h"

#include <thread>

namespace {

class SteadyClock : public Clock {
public:
    int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepMs(int ms) override {
        // Zero or negative pauses return at once.
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

}  // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}
