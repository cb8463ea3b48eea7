#pragma once
// The intervals between an animation's timer ticks, for its performance log: counted into
// whole-millisecond buckets (the last one holds everything longer), so a tick costs no
// allocation, and read back as a percentile.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

class TickIntervals {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLongestMs = 1000;

    // A tick at `now`: the interval since the previous tick is counted.
    void Tick(Clock::time_point now) {
        if (m_last) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - *m_last);
            ++m_counts[size_t(std::clamp<int64_t>(ms.count(), 0, kLongestMs))];
            ++m_total;
        }
        m_last = now;
    }
    // The interval that `percent` of the counted ones do not exceed (0 when none was counted;
    // kLongestMs stands for that long or longer).
    int PercentileMs(int percent) const {
        if (m_total == 0) return 0;
        const uint64_t wanted = (m_total * uint64_t(percent) + 99) / 100;
        uint64_t seen = 0;
        for (size_t ms = 0; ms < m_counts.size(); ++ms)
            if ((seen += m_counts[ms]) >= wanted) return int(ms);
        return kLongestMs;
    }
    // Starts a new period of counting; the next tick measures from the last one.
    void ClearCounts() {
        m_counts.fill(0);
        m_total = 0;
    }
    // Forgets the last tick too (the timer stopped: the pause is no interval).
    void Reset() {
        ClearCounts();
        m_last.reset();
    }

private:
    std::array<uint32_t, kLongestMs + 1> m_counts{};
    uint64_t m_total = 0;
    std::optional<Clock::time_point> m_last;
};
