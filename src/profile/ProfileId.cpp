#include "profile/ProfileId.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {

uint32_t TimeOfDayId() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return MakeProfileId(uint32_t(local.tm_hour), uint32_t(local.tm_min), uint32_t(local.tm_sec),
                         uint32_t(ms));
}

// The low byte holds the milliseconds modulo 256, so calls 256 ms apart within one second give
// the same value: a value handed out before is not handed out again in this run.
struct Issued {
    std::mutex mutex;
    std::unordered_set<uint32_t> values;
};

Issued& IssuedValues() {
    static Issued issued;
    return issued;
}

uint32_t ClockProfileId() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Issued& issued = IssuedValues();
    std::lock_guard lock(issued.mutex);
    uint32_t id = TimeOfDayId();
    while (id == 0 || !issued.values.insert(id).second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        id = TimeOfDayId();
    }
    return id;
}

ProfileIdSource gSource = ClockProfileId;

}  // namespace

uint32_t NewProfileId() {
    return gSource();
}

uint32_t ProfileIdWithoutPause() {
    Issued& issued = IssuedValues();
    std::lock_guard lock(issued.mutex);
    uint32_t id = TimeOfDayId();
    // A value handed out before takes the next milliseconds of its second, as a later call would.
    for (int tries = 0; (id == 0 || issued.values.contains(id)) && tries < 256; ++tries)
        id = (id & ~0xFFu) | ((id + 1) & 0xFFu);
    while (id == 0 || !issued.values.insert(id).second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        id = TimeOfDayId();
    }
    return id;
}

void SetProfileIdSource(ProfileIdSource source) {
    gSource = source ? source : ClockProfileId;
}
