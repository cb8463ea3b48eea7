// The lighting preview of the mouse picture, headless: for every effect and speed of the
// standard lighting page's preview, 2000 ticks over the shipped skin's "mouse_nr.png" and
// "ms_mk.skn" (from the skins folder beside this program), reporting per case
//   - the animation step and the blend into the lit picture per frame (median and 99th
//     percentile, wall-clock ns), and their thread CPU time per frame (mean, ns);
//   - the number of lit pixels;
//   - heap bytes allocated per frame after warm-up, by the step and blend and by the picture's
//     own timer tick (a counting operator new in this program);
//   - the cost of QWidget::render of the picture (with its marks) into a QImage.
// One line per case, then whether the targets hold: step + blend median <= 0.1 ms,
// 99th percentile <= 0.25 ms, no allocation per frame.
//
//   Bench.Ui.LitPicture [ticks]      (QT_QPA_PLATFORM=offscreen is used unless set)
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/startup/VorlynApp.h"
#include "ui/pages/KeyMarkDlg.h"
#include "ui/pages/PadMarkDlg.h"
#include "ui/pages/PadPreview.h"
#include "ui/pages/PreviewDesc.h"
#include "ui/skin/LitPicture.h"

// ---- Counting allocator ---------------------------------------------------------------------

namespace {
// Running total since the program started, from every thread. Frees are not subtracted, so a frame
// that allocates and releases the same block still shows up; measurements take the difference of
// two readings. Memory taken straight from malloc does not pass through here.
std::atomic<uint64_t> gAllocatedBytes{0};
std::atomic<uint64_t> gAllocations{0};

// Relaxed ordering is enough because the counters are plain sums and no other data is published
// through them.
void* Allocate(std::size_t size) {
    gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Counts the size asked for, not the rounded size that is really reserved.
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // The alignment is raised to at least that of a pointer, and the size is rounded up to a
    // multiple of it, as aligned_alloc expects: 100 bytes at alignment 64 become (100 + 63) / 64 *
    // 64 = 128.
    const std::size_t a = std::max(std::size_t(align), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Replaces the global operator for the whole program, so what containers and widgets allocate
// through new is counted as well as the bench's own code.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// Allocate reports failure by throwing, and an exception leaving a noexcept function would end the
// program, so it is turned into the null that nothrow callers expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
// The delete forms have to be replaced along with new, because the blocks come from malloc or
// aligned_alloc. free() takes both kinds, so the size and alignment passed to the other forms are
// not needed.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

// ---- Measuring ------------------------------------------------------------------------------

namespace {

// Frames run before any reading is taken, so that one-time allocations and cold caches are not
// charged to the steady state.
constexpr int kWarmUp = 50;
constexpr int kRenders = 200;
// Both limits apply to step plus blend together, not to either part or to the tick.
constexpr int64_t kMedianTargetNs = 100'000;
constexpr int64_t kP99TargetNs = 250'000;

// CPU time of the calling thread alone. Unlike the wall clock it leaves out time spent waiting or
// preempted, so a gap between the two points to a disturbed run.
int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Spread {
    int64_t median = 0;
    int64_t p99 = 0;
};

// Takes its own copy because it sorts. The index is q times the count, cut to a whole number and
// held below the size: 2000 samples use entries 1000 and 1980. No samples give zeros.
Spread SpreadOf(std::vector<int64_t> ns) {
    if (ns.empty()) return {};
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return ns[std::min(ns.size() - 1, size_t(q * ns.size()))]; };
    return {at(0.5), at(0.99)};
}

struct Case {
    int effect;
    int speed;
};

// Spreads are in nanoseconds. The step, blend and frame figures come from a separate engine, the
// tick and render figures from the widget itself.
struct Result {
    PreviewDesc desc;
    Spread step, blend, frame, tick, render;
    int64_t cpuPerFrame = 0;
    size_t litPixels = 0;
    // A mean, so one 64-byte allocation in 2000 ticks gives 0.032. That prints as 0.0 but still
    // fails the exact comparison with zero.
    double engineBytesPerFrame = 0;
    double tickBytesPerFrame = 0;
};

// Chooses the paint call that fits the animation: the bare picture for no effect, one colour per
// band for banded types, a single colour for the rest.
void PaintInto(LitPicture& lit, const PreviewAnimation& a) {
    if (a.Type() == PreviewType::None)
        lit.ShowBase();
    else if (a.Banded())
        lit.Paint(a.Bands());
    else
        lit.Paint(a.SingleColour());
}

// Works in three phases: the engine alone, then the widget's tick, then its rendering. Each has
// its own loop so that the cost of one does not leak into another.
Result Measure(CKeyMarkDlg& picture, const PreviewDesc& desc, int ticks) {
    Result r;
    r.desc = desc;
    std::vector<int64_t> step, blend, frame, tick, render;
    // Reserving up front keeps push_back from growing the vectors inside the counted loops, where
    // that growth would be reported as heap use per frame.
    for (auto* v : {&step, &blend, &frame, &tick}) v->reserve(size_t(ticks));
    render.reserve(kRenders);

    // The engine alone: the same objects the picture runs.
    PreviewAnimation anim(desc);
    // The band layout comes from the animation, so the colours it yields match the bands of this
    // picture.
    LitPicture lit = LitPicture::WithBands(picture.NormalRgb(), picture.Mask(), anim.RowsPerBand(),
                                           anim.BandCount());
    r.litPixels = lit.LitPixels();
    for (int i = 0; i < kWarmUp; ++i) {
        anim.Step();
        PaintInto(lit, anim);
    }
    QElapsedTimer clock;
    clock.start();
    // Read only after the vectors, the engine and the clock are set up and warmed up; an earlier
    // reading would include their allocations.
    uint64_t bytesBefore = gAllocatedBytes.load();
    const int64_t cpuBefore = ThreadCpuNs();
    for (int i = 0; i < ticks; ++i) {
        // The middle reading ends the step and starts the blend, so the two add up exactly to the
        // frame time. Storing the samples falls outside these intervals but inside the CPU total.
        const int64_t t0 = clock.nsecsElapsed();
        anim.Step();
        const int64_t t1 = clock.nsecsElapsed();
        PaintInto(lit, anim);
        const int64_t t2 = clock.nsecsElapsed();
        step.push_back(t1 - t0);
        blend.push_back(t2 - t1);
        frame.push_back(t2 - t0);
    }
    // Whole nanoseconds, rounded down. main() keeps ticks at 100 or more, so the division is never
    // by zero.
    r.cpuPerFrame = (ThreadCpuNs() - cpuBefore) / ticks;
    r.engineBytesPerFrame = double(gAllocatedBytes.load() - bytesBefore) / ticks;

    // The picture's own tick (step, blend and the request to repaint the lit rectangle).
    picture.StartPreview(desc);
    for (int i = 0; i < kWarmUp; ++i) picture.Tick();
    // Taken again after StartPreview and its warm-up, so what starting a preview allocates is left
    // out.
    bytesBefore = gAllocatedBytes.load();
    // Tick is called directly and no event loop runs here, so no timer fires between the samples.
    for (int i = 0; i < ticks; ++i) {
        const int64_t t0 = clock.nsecsElapsed();
        picture.Tick();
        tick.push_back(clock.nsecsElapsed() - t0);
    }
    r.tickBytesPerFrame = double(gAllocatedBytes.load() - bytesBefore) / ticks;

    // Qt's drawing of the picture and its marks.
    QImage target(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // The tick before each drawing gives it a new frame and stays outside the timed part. Heap use
    // is not read in this loop.
    for (int i = 0; i < kRenders; ++i) {
        picture.Tick();
        const int64_t t0 = clock.nsecsElapsed();
        picture.render(&target);
        render.push_back(clock.nsecsElapsed() - t0);
    }
    r.step = SpreadOf(step);
    r.blend = SpreadOf(blend);
    r.frame = SpreadOf(frame);
    r.tick = SpreadOf(tick);
    r.render = SpreadOf(render);
    return r;
}

// The pad picture: the same measures over the cells of its lit frame.
struct PadResult {
    Spread step, blend, frame, tick, render;
    int64_t cpuPerFrame = 0;
    size_t litPixels = 0;
    double engineBytesPerFrame = 0;
    double tickBytesPerFrame = 0;
};

// The counterpart of PaintInto for the pad, with one colour per cell in place of one per band.
void PaintPad(LitPicture& lit, const PadAnimation& a) {
    if (a.Type() == PadPreviewType::None)
        lit.ShowBase();
    else if (a.PerCell())
        lit.Paint(a.CellColours());
    else
        lit.Paint(a.SingleColour());
}

PadResult MeasurePad(CPadMarkDlg& picture, const PadPreviewDesc& desc, int ticks) {
    PadResult r;
    std::vector<int64_t> step, blend, frame, tick, render;
    for (auto* v : {&step, &blend, &frame, &tick}) v->reserve(size_t(ticks));
    render.reserve(kRenders);
    PadAnimation anim(desc);
    // The engine alone: the picture's frame and mask in a lit picture of its own.
    const std::vector<int16_t> cells = CellMap(picture.Frame(), picture.NormalImage().size());
    // The cell map is read row by row: in a picture 100 pixels wide, pixel (5, 2) is entry 2 * 100
    // + 5 = 205. The width must therefore be that of the image the map was built for.
    const int width = picture.NormalImage().width();
    LitPicture lit(BaseRgb(picture.NormalImage()), picture.Mask(), picture.Frame().Count(),
                   [&](int x, int y) { return int(cells[size_t(y) * size_t(width) + size_t(x)]); });
    r.litPixels = lit.LitPixels();
    for (int i = 0; i < kWarmUp; ++i) {
        anim.Step();
        PaintPad(lit, anim);
    }
    QElapsedTimer clock;
    clock.start();
    uint64_t bytesBefore = gAllocatedBytes.load();
    const int64_t cpuBefore = ThreadCpuNs();
    for (int i = 0; i < ticks; ++i) {
        const int64_t t0 = clock.nsecsElapsed();
        anim.Step();
        const int64_t t1 = clock.nsecsElapsed();
        PaintPad(lit, anim);
        const int64_t t2 = clock.nsecsElapsed();
        step.push_back(t1 - t0);
        blend.push_back(t2 - t1);
        frame.push_back(t2 - t0);
    }
    r.cpuPerFrame = (ThreadCpuNs() - cpuBefore) / ticks;
    r.engineBytesPerFrame = double(gAllocatedBytes.load() - bytesBefore) / ticks;
    // From here on the widget is measured; the engine above only borrowed its image, mask and
    // frame.
    picture.StartPreview(desc);
    for (int i = 0; i < kWarmUp; ++i) picture.Tick();
    bytesBefore = gAllocatedBytes.load();
    for (int i = 0; i < ticks; ++i) {
        const int64_t t0 = clock.nsecsElapsed();
        picture.Tick();
        tick.push_back(clock.nsecsElapsed() - t0);
    }
    r.tickBytesPerFrame = double(gAllocatedBytes.load() - bytesBefore) / ticks;
    QImage target(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < kRenders; ++i) {
        picture.Tick();
        const int64_t t0 = clock.nsecsElapsed();
        picture.render(&target);
        render.push_back(clock.nsecsElapsed() - t0);
    }
    r.step = SpreadOf(step);
    r.blend = SpreadOf(blend);
    r.frame = SpreadOf(frame);
    r.tick = SpreadOf(tick);
    r.render = SpreadOf(render);
    return r;
}

// Every pad effect and speed; false when a target was missed.
bool MeasurePadEffects(int ticks) {
    // Changes the shared settings for the rest of the program; the mouse cases have already run by
    // then.
    gVar.pad.nShowEffect = 1;
    CPadMarkDlg picture(nullptr);
    picture.Create(CPadMarkDlg::LoadPicture(), QImage(), QPoint(0, 0), nullptr);
    // Without a mask there is nothing to measure, and main() then reports the targets as missed.
    if (!picture.HasMask() || picture.Lit().Null()) {
        std::fprintf(stderr, "no pad light mask: skins/pd_mk.skn and skins/pad_nr.png\n");
        return false;
    }
    std::printf("pad picture %dx%d, %d cells\n", picture.width(), picture.height(),
                picture.Frame().Count());
    bool met = true;
    // Eleven effects at three speeds, so at most 33 cases.
    for (int effect = 0; effect <= 10; ++effect)
        for (int speed = 1; speed <= 3; ++speed) {
            PadPreviewInputs in;
            in.showEffect = 1;
            in.effect = effect;
            in.speed = speed;
            in.brightness = 0x100;
            in.swatches = {0x000000FF, 0x0000FF00, 0x00FF0000};
            // Taken from the frame of the picture being measured, so that the animation and the
            // picture agree on the cells.
            in.bandCells = picture.Frame().bandCells;
            const std::optional<PadPreviewDesc> desc = BuildPadPreview(in);
            // An effect without animation is skipped and does not count as a miss; the message
            // appears once, at speed 1, instead of three times.
            if (!desc || desc->type == PadPreviewType::None) {
                if (speed == 1) std::printf("pad effect=%d no animation\n", effect);
                continue;
            }
            const PadResult r = MeasurePad(picture, *desc, ticks);
            const bool ok = r.frame.median <= kMedianTargetNs && r.frame.p99 <= kP99TargetNs &&
                            r.engineBytesPerFrame == 0 && r.tickBytesPerFrame == 0;
            // One missed case keeps the result false, though the remaining cases still run.
            met = met && ok;
            std::printf(
                "pad effect=%d speed=%d type=%d period=%dms lit=%zu step_ns=%lld/%lld "
                "blend_ns=%lld/%lld frame_ns=%lld/%lld cpu_ns=%lld tick_ns=%lld/%lld "
                "heap_B_per_frame=%.1f tick_heap_B_per_frame=%.1f render_ns=%lld/%lld %s\n",
                effect, speed, int(desc->type), desc->periodMs, r.litPixels,
                (long long)r.step.median, (long long)r.step.p99, (long long)r.blend.median,
                (long long)r.blend.p99, (long long)r.frame.median, (long long)r.frame.p99,
                (long long)r.cpuPerFrame, (long long)r.tick.median, (long long)r.tick.p99,
                r.engineBytesPerFrame, r.tickBytesPerFrame, (long long)r.render.median,
                (long long)r.render.p99, ok ? "ok" : "MISSED");
            // A case takes a while, so each line is pushed out at once, even when the output goes
            // to a pipe or file.
            std::fflush(stdout);
        }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is built, since that is when Qt picks its platform plugin.
    // A value already set by the caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A count below 100, or text that is not a number, becomes 100.
    const int ticks = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;

    // The shipped configuration and skin beside this program.
    namespace fs = std::filesystem;
    // The process id in the name gives each run its own folder, apart from the user's real
    // settings.
    const fs::path userDir =
        fs::temp_directory_path() / ("vorlyn-lit-" + std::to_string(::getpid()));
    fs::create_directories(userDir);
    StartupOptions options;
    // Qt derives this path from the application object, so it can only be asked for once app
    // exists.
    options.dataDir = QCoreApplication::applicationDirPath().toStdString();
    options.userDir = userDir.string();
    CVorlynApp core;
    if (!core.StartCore(options)) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    CKeyMarkDlg picture(nullptr);
    picture.Create(QImage(), QPoint(0, 0), nullptr);
    if (!picture.HasMask()) {
        std::fprintf(stderr, "no light mask: skins/ms_mk.skn and skins/mouse/mouse_nr.png\n");
        return 1;
    }
    std::printf("picture %dx%d, lit rectangle %dx%d at (%d,%d), MsFw 0x%x, %d ticks a case\n",
                picture.width(), picture.height(), picture.Lit().LitRect().width(),
                picture.Lit().LitRect().height(), picture.Lit().LitRect().x(),
                picture.Lit().LitRect().y(), unsigned(gVar.nMsFw), ticks);

    bool met = true;
    // Nine effects at three speeds, at most 27 cases, all on the one picture widget, which starts
    // a new preview for each.
    for (int effect = 0; effect <= 8; ++effect)
        for (int speed = 1; speed <= 3; ++speed) {
            // Starts from the loaded configuration and then fixes the fields that define the case,
            // so whatever is not set here follows cfg.ini.
            PreviewInputs in = ConfiguredPreviewInputs();
            in.showEffect = 1;
            in.effect = effect;
            in.speed = speed;
            in.brightness = 4;
            in.swatches = {0x000000FF, 0x0000FF00, 0x00FF0000};
            const std::optional<PreviewDesc> desc = BuildStandardPreview(in);
            if (!desc || desc->type == PreviewType::None) {
                if (speed == 1) std::printf("effect=%d no preview\n", effect);
                continue;
            }
            const Result r = Measure(picture, *desc, ticks);
            // A median of 80,000 ns with a 99th percentile of 240,000 ns passes, while 260,000 ns
            // for the latter fails. Tick and render times are printed but not judged; the tick's
            // heap use is.
            const bool ok = r.frame.median <= kMedianTargetNs && r.frame.p99 <= kP99TargetNs &&
                            r.engineBytesPerFrame == 0 && r.tickBytesPerFrame == 0;
            met = met && ok;
            std::printf(
                "effect=%d speed=%d type=%d period=%dms lit=%zu step_ns=%lld/%lld "
                "blend_ns=%lld/%lld frame_ns=%lld/%lld cpu_ns=%lld tick_ns=%lld/%lld "
                "heap_B_per_frame=%.1f tick_heap_B_per_frame=%.1f render_ns=%lld/%lld %s\n",
                effect, speed, int(r.desc.type), r.desc.periodMs, r.litPixels,
                (long long)r.step.median, (long long)r.step.p99, (long long)r.blend.median,
                (long long)r.blend.p99, (long long)r.frame.median, (long long)r.frame.p99,
                (long long)r.cpuPerFrame, (long long)r.tick.median, (long long)r.tick.p99,
                r.engineBytesPerFrame, r.tickBytesPerFrame, (long long)r.render.median,
                (long long)r.render.p99, ok ? "ok" : "MISSED");
            std::fflush(stdout);
        }
    // The call stands left of && so that the pad cases run even when a mouse case has already
    // missed.
    met = MeasurePadEffects(ticks) && met;
    std::printf(
        "(ns pairs are median/p99) targets %s: step+blend median <= %lld ns, p99 <= %lld "
        "ns, 0 heap bytes per frame\n",
        met ? "met" : "MISSED", (long long)kMedianTargetNs, (long long)kP99TargetNs);
    // The verdict is given in the text above only; the exit status does not depend on it.
    fs::remove_all(userDir);
    return 0;
}
