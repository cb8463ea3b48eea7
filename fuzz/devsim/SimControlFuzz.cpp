// Random control lines for the simulated devices (what vorlyn-devsim reads from its standard
// input, its control socket and --ctl): each line through SimDevice::Control of a fresh mouse,
// keyboard, second keyboard family or pad, with feature reads in between so that the faults and
// settings a line set take effect. Whatever the lines: a refused line says why, every answer has
// the asked length, a delay stays within what a line may ask, and nothing outside the user
// folder changes.
//
// Input: byte 0 chooses the device; the rest is the lines, separated by '\n'.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/Lines.h"
#include "common/Scratch.h"
#include "device/Clock.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimModels.h"

namespace {

constexpr std::array<std::string_view, 4> kKinds = {"mouse", "keyboard", "keyboard-b", "pad"};
constexpr size_t kMaxLines = 64;
constexpr int kMaxDelayMs = 1000000;  // the largest count a control line takes

void CheckTransfer(const SimTransfer& t, size_t asked) {
    fuzz::Check(t.delayMs >= 0 && t.delayMs <= kMaxDelayMs);
    if (t.outcome == SimOutcome::Ok)
        fuzz::Check(t.answer.size() == asked);
    else
        fuzz::Check(t.answer.empty());
}

// One feature read of every interface, asking for report `id`.
void ReadEveryInterface(SimDevice& device, uint8_t id) {
    for (const SimInterface& i : device.Interfaces()) {
        std::vector<uint8_t> request(65, 0);
        request[0] = id;
        CheckTransfer(device.GetFeature(i.number, request), request.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::Scratch::Get();  // HOME, TMPDIR and the runtime folder inside the scratch root
    fuzz::OutsideGuard guard;
    ManualClock clock;
    SimDevice device(MakeSimModel(kKinds[data[0] % kKinds.size()]), clock);
    int inputs = 0;
    device.AddInputListener([&](const SimInput& in) {
        fuzz::Check(!in.report.empty());
        ++inputs;
    });

    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::ForEachLine(text, kMaxLines, [&](const std::string& line, size_t number) {
        std::string reply;
        if (!device.Control(line, reply)) fuzz::Check(!reply.empty());
        ReadEveryInterface(device, uint8_t(number));
        clock.Advance(1);
    });
    (void)device.DumpState();
    (void)device.Transcript();
    guard.Check();
    return 0;
}
