#include "profile/ProfileId.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

uint32_t ClockProfileId() {
    using namespace std::chrono;
    std::this_thread::sleep_for(milliseconds(20));
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return MakeProfileId(uint32_t(local.tm_hour), uint32_t(local.tm_min), uint32_t(local.tm_sec),
                         uint32_t(ms));
}

ProfileIdSource gSource = ClockProfileId;

}  // namespace

uint32_t NewProfileId() {
    return gSource();
}

void SetProfileIdSource(ProfileIdSource source) {
    gSource = source ? source : ClockProfileId;
}
