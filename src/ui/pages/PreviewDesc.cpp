/*
 * Turns effect settings into a PreviewDesc and plays that description step by step.
 * BuildStandardPreview picks the type, period, colours and motion values; PreviewAnimation keeps
 * its own copy and uses it as running state. Step looks at no clock: for a moving effect it writes
 * the colours of the current position first and then advances, so the first call shows the start
 * position. Banded types write one colour per band into m_bands, the others a single colour into
 * m_output, and breathing reports its brightness separately through Level.
 */
#include "ui/pages/PreviewDesc.h"

#include <algorithm>
#include <chrono>

#include "core/GlobalVar.h"

namespace {

uint32_t Channel(Colour c, int shift) {
    return (c >> shift) & 0xFF;
}

constexpr int kRowsPerBand = kPreviewRowsPerBand;
constexpr int kBands = kPreviewBands;
constexpr int kTailLength = 420;
constexpr int kGradientUnitsPerColour = 60;
constexpr int kBreathingStep = 5;
constexpr int kTailFadePerBand = 5;

template <size_t N>
int BySpeed(const std::array<int, N>& values, int speed) {
    // Speeds count from 1 and are clamped to the table: with {5, 10, 18}, speed 2 gives 10, 0
    // gives 5 and 9 gives 18.
    return values[size_t(std::clamp(speed, 1, int(N)) - 1)];
}

// Copies at most kMaxColours colours, scaled by k tenths. The default of 10 leaves them at full
// strength.
void SetColours(PreviewDesc& d, std::span<const Colour> colours, int k = 10) {
    d.colourCount = int32_t(std::min(colours.size(), size_t(PreviewDesc::kMaxColours)));
    for (int i = 0; i < d.colourCount; ++i)
        d.colours[size_t(i)] = ScaleColour(colours[size_t(i)], k);
}

// The start colours followed by the first of them again: a gradient that closes on itself.
std::array<Colour, 8> ClosedPreviewColours() {
    std::array<Colour, 8> list{};
    std::copy(kPreviewColours.begin(), kPreviewColours.end(), list.begin());
    list.back() = kPreviewColours.front();
    return list;
}

PreviewDesc BandWave(const PreviewInputs& in, int k) {
    PreviewDesc d;
    d.type = PreviewType::BandWave;
    d.periodMs = 20;
    SetColours(d, ClosedPreviewColours(), k);
    d.rowsPerBand = kRowsPerBand;
    d.bandCount = kBands;
    d.wave.cycle = 1000;
    // At speed 2 a phase gains 10 per step, so a cycle of 1000 takes 100 steps, or two seconds at
    // 20 ms.
    d.wave.step = BySpeed(std::array{5, 10, 18}, in.speed);
    // Phases 0, 2, 4, ... from the first band or from the last one.
    for (int b = 0; b < kBands; ++b) {
        // Neighbouring bands lie 2 phase units apart. Counting from the other end mirrors the
        // offsets, which reverses the way the wave appears to travel.
        const int from = in.direction == DirectionButton::First ? b : kBands - 1 - b;
        d.wave.phases[size_t(b)] = 2 * from;
    }
    return d;
}

PreviewDesc Tail(const PreviewInputs& in, int k, bool bounce) {
    std::vector<Colour> colours;
    // Zero entries are unused colour slots here. If none is left, the description goes back
    // without a type or colours.
    for (Colour c : in.tailColours)
        if (c != 0) colours.push_back(c);
    PreviewDesc d;
    if (colours.empty()) return d;
    d.type = PreviewType::Tail;
    d.periodMs = 18;
    SetColours(d, colours, k);
    d.rowsPerBand = kRowsPerBand;
    d.bandCount = kBands;
    d.tail.length = kTailLength;
    d.tail.extraLength = 0;
    d.tail.bounce = bounce;
    d.tail.step = BySpeed(std::array{2, 4, 6}, in.speed);
    // The first button points up: the run starts at the last band and moves towards band 0.
    d.tail.direction =
        in.direction == DirectionButton::First ? BandDirection::Up : BandDirection::Down;
    // The head must start at the end the run leaves from, the same end StepTail works out as
    // runStart.
    d.tail.head = d.tail.direction == BandDirection::Up ? kBands - 1 : 0;
    return d;
}

PreviewDesc Gradient(const PreviewInputs& in, int k) {
    PreviewDesc d;
    d.type = PreviewType::RotatingGradient;
    d.periodMs = BySpeed(std::array{600, 400, 150}, in.speed);
    SetColours(d, kPreviewColours, k);
    d.rowsPerBand = kRowsPerBand;
    d.bandCount = kBands;
    d.gradient.unitsPerColour = kGradientUnitsPerColour;
    d.gradient.length = kGradientUnitsPerColour * int(kPreviewColours.size());
    d.gradient.direction = BandDirection::Up;
    return d;
}

bool HasTailEffects(int32_t msFw) {
    // Only the low four bits decide: 0x13 passes, 0x31 does not.
    return (msFw & 0x0F) == 3;
}

}  // namespace

Colour ScaleColour(Colour colour, int k) {
    // Factors are tenths, clamped so that no channel can pass 255. Division rounds down: 255 with
    // k = 5 gives 127.
    k = std::clamp(k, 0, 10);
    return MakeColour(Channel(colour, 0) * k / 10, Channel(colour, 8) * k / 10,
                      Channel(colour, 16) * k / 10);
}

Colour ApplyLevel(Colour colour, int level) {
    // Here the scale is 0 to 255, so 255 leaves the colour as it is, and 200 at level 128 becomes
    // 100.
    const uint32_t l = uint32_t(std::clamp(level, 0, 255));
    return MakeColour(Channel(colour, 0) * l / 255, Channel(colour, 8) * l / 255,
                      Channel(colour, 16) * l / 255);
}

// Spreads the colours evenly over 0 to length and blends the two around position. With 8 colours,
// length 1000 and position 500, scaled is 3500, s is 3 and num is 500: halfway between colours 3
// and 4.
Colour InterpolateColours(std::span<const Colour> colours, int length, int position) {
    const int64_t n = int64_t(colours.size());
    if (n == 0) return 0;
    if (n == 1 || length <= 0) return colours[0];
    // With e = length / (n - 1): position / e = position * (n - 1) / length, and the fraction
    // (position - e * s) / e = (position * (n - 1) - length * s) / length. Kept as integers
    // so that the result is the exact one.
    const int64_t scaled = int64_t(position) * (n - 1);
    // Stopping at n - 2 keeps s + 1 inside the list. At position == length, num then equals length
    // and the result is exactly the last colour. Positions outside the range give the nearest end
    // colour.
    const int64_t s = std::clamp<int64_t>(scaled >= 0 ? scaled / length : 0, 0, n - 2);
    const int64_t num = std::clamp<int64_t>(scaled - length * s, 0, length);
    const Colour from = colours[size_t(s)], to = colours[size_t(s + 1)];
    const auto blend = [&](int shift) {
        return uint32_t((Channel(from, shift) * (length - num) + Channel(to, shift) * num) /
                        length);
    };
    return MakeColour(blend(0), blend(8), blend(16));
}

PreviewInputs ConfiguredPreviewInputs() {
    // Only these three fields come from the configuration. The caller fills in effect, speed,
    // brightness, direction and swatches.
    PreviewInputs in;
    in.msFw = gVar.nMsFw;
    in.showEffect = gVar.ms.nShowEffect;
    in.tailColours.assign(gVar.ms.clrEffectTail.begin(), gVar.ms.clrEffectTail.end());
    return in;
}

// Gives the tenths that ScaleColour expects. A brightness outside 1 to 4 gets 9, slightly below
// the top setting.
int BrightnessFactor(int brightness) {
    switch (brightness) {
        case 1:
            return 2;
        case 2:
            return 5;
        case 3:
            return 8;
        case 4:
            return 10;
        default:
            return 9;
    }
}

std::optional<PreviewDesc> BuildStandardPreview(const PreviewInputs& in) {
    // An empty optional means previews are switched off, whereas a description of type None means
    // this effect has nothing to draw.
    if (in.showEffect == 0) return std::nullopt;
    const int k = BrightnessFactor(in.brightness);
    PreviewDesc d;
    switch (in.effect) {
        case 0:
            return BandWave(in, k);
        case 1:
            // Without a visible swatch there is nothing to show (type None).
            if (in.swatches.empty()) return d;
            d.type = PreviewType::Static;
            SetColours(d, std::span(in.swatches).first(1), k);
            return d;
        case 2:
            if (in.swatches.empty()) return d;
            d.type = PreviewType::Breathing;
            d.periodMs = BySpeed(std::array{70, 50, 30}, in.speed);
            // No factor is passed for effects 2, 4 and 6, so these keep full-strength colours
            // whatever the brightness setting.
            SetColours(d, in.swatches);
            return d;
        case 3:
        case 7:
            // Effects 3 and 7 are the same tail. Only 3 turns round at the end of a run, and 7
            // starts again from the same side.
            if (!HasTailEffects(in.msFw)) return d;
            return Tail(in, k, in.effect == 3);
        case 4:
            d.type = PreviewType::ColourCycle;
            d.periodMs = BySpeed(std::array{200, 100, 30}, in.speed);
            // The first colour is repeated at the end, so the jump from position 199 back to 0
            // shows no break.
            SetColours(d, ClosedPreviewColours());
            d.cycle.length = 200;
            return d;
        case 6:
            if (in.swatches.empty()) return d;
            d.type = PreviewType::ColourSteps;
            d.periodMs = BySpeed(std::array{350, 250, 150}, in.speed);
            SetColours(d, std::span(in.swatches).first(std::min<size_t>(2, in.swatches.size())));
            return d;
        case 8:
            return Gradient(in, k);
        default:
            return d;
    }
}

// ---------------------------------------------------------------------------------------------

PreviewAnimation::PreviewAnimation() : PreviewAnimation(PreviewDesc{}) {}

PreviewAnimation::PreviewAnimation(const PreviewDesc& desc)
    : m_desc(desc),
      m_random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())) {
    // Counts index the fixed tables: keep them inside.
    m_desc.colourCount = std::clamp(m_desc.colourCount, 0, PreviewDesc::kMaxColours);
    m_desc.rowsPerBand = std::max(m_desc.rowsPerBand, 1);
    // At least one band is kept because StepTail uses bandCount - 1 as an index. No colours at all
    // is allowed, and the steps test for it.
    m_desc.bandCount = std::clamp(m_desc.bandCount, 1, PreviewDesc::kMaxBands);
}

bool PreviewAnimation::Banded() const {
    return m_desc.type == PreviewType::BandWave || m_desc.type == PreviewType::Tail ||
           m_desc.type == PreviewType::RotatingGradient;
}

int PreviewAnimation::Level() const {
    return m_desc.type == PreviewType::Breathing ? std::clamp(m_desc.breathing.level, 0, 255) : 255;
}

Colour PreviewAnimation::ColourAt(int index) const {
    if (m_desc.colourCount == 0) return 0;
    const int n = m_desc.colourCount;
    // The double remainder also brings negative indices into range: with 7 colours, -1 gives 6.
    // StepGradient relies on this when it walks backwards.
    return m_desc.colours[size_t(((index % n) + n) % n)];
}

void PreviewAnimation::Step() {
    switch (m_desc.type) {
        case PreviewType::None:
            return;
        case PreviewType::Static:
            m_output = ColourAt(0);
            return;
        case PreviewType::ColourCycle: {
            PreviewDesc::Cycle& c = m_desc.cycle;
            m_output = InterpolateColours(Colours(), c.length, c.position);
            c.position = c.length > 0 ? (c.position + 1) % c.length : 0;
            return;
        }
        case PreviewType::Breathing:
            return StepBreathing();
        case PreviewType::ColourSteps:
            m_output = ColourAt(m_desc.stepIndex);
            m_desc.stepIndex =
                m_desc.colourCount > 0 ? (m_desc.stepIndex + 1) % m_desc.colourCount : 0;
            return;
        case PreviewType::BandWave:
            return StepBandWave();
        case PreviewType::Tail:
            return StepTail();
        case PreviewType::RotatingGradient:
            return StepGradient();
    }
}

void PreviewAnimation::StepBreathing() {
    PreviewDesc::Breathing& b = m_desc.breathing;
    // The output is the unscaled colour. The breathing itself is in Level, which already holds the
    // next level when this step returns.
    m_output = ColourAt(b.random ? b.lastRandom : b.colourIndex);
    b.level += b.rising ? kBreathingStep : -kBreathingStep;
    if (b.lower >= b.level) {
        // The colour changes at the low point, where it is darkest.
        b.colourIndex = (b.colourIndex + 1) % std::max(m_desc.colourCount, 1);
        if (b.random && m_desc.colourCount > 1) {
            // Drawing from one value fewer leaves room for the skip: with 4 colours and 1 shown
            // last, draws 0, 1 and 2 become 0, 2 and 3. A single colour never gets here, since its
            // range would be empty.
            std::uniform_int_distribution<int> pick(0, m_desc.colourCount - 2);
            const int drawn = pick(m_random);
            // Skip the previous colour: every other colour is equally likely.
            b.lastRandom = drawn >= b.lastRandom ? drawn + 1 : drawn;
        }
        b.rising = true;
    }
    if (b.level >= b.upper) b.rising = false;
}

void PreviewAnimation::StepBandWave() {
    PreviewDesc::Wave& w = m_desc.wave;
    for (int b = 0; b < m_desc.bandCount; ++b) {
        int32_t& phase = w.phases[size_t(b)];
        m_bands[size_t(b)] = InterpolateColours(Colours(), w.cycle, phase);
        phase += w.step;
        // A phase equal to the cycle stays and shows the last colour, while 1005 becomes 5. One
        // subtraction is enough only while the step is no larger than the cycle.
        if (phase > w.cycle) phase -= w.cycle;
    }
}

void PreviewAnimation::StepTail() {
    PreviewDesc::Tail& t = m_desc.tail;
    const int last = m_desc.bandCount - 1;
    const bool down = t.direction == BandDirection::Down;
    const int runStart = down ? 0 : last;

    // Paint: the head and every band back to where the run started, fading with the distance.
    const std::array<Colour, 2> fade{ColourAt(t.colourIndex), 0};
    // A downward head can run past the last band. Painting starts at the clamped band, but
    // distances use the real head, so the fade keeps its slope.
    const int from = std::clamp(t.head, 0, last);
    const int dir = down ? -1 : 1;
    for (int b = from;; b += dir) {
        // Ten bands behind the head the offset is 50, which with a length of 420 leaves 370/420 of
        // the colour. Bands ahead of the head are not written and keep what they had.
        const int offset = t.fadeOffset + kTailFadePerBand * std::abs(t.head - b);
        m_bands[size_t(b)] = offset > t.length ? 0 : InterpolateColours(fade, t.length, offset);
        if (b == runStart) break;
    }

    // Move: the head runs to the end, then the run fades out where it stands.
    if (down && t.head < m_desc.bandCount)
        t.head += t.step;
    else if (!down && t.head > t.step)
        t.head -= t.step;
    else
        t.fadeOffset += kTailFadePerBand * t.step;
    // With the head at rest, step 4 adds 20 to the offset per call. The paint at 420 is fully
    // black, the next value 440 passes the limit, and a new run begins with the next colour.
    if (t.fadeOffset > t.length + t.extraLength) {
        t.colourIndex = (t.colourIndex + 1) % std::max(m_desc.colourCount, 1);
        t.fadeOffset = 0;
        if (t.bounce) {
            t.direction = down ? BandDirection::Up : BandDirection::Down;
            // The turned run starts at the end this one was heading for, which is the new
            // direction's runStart.
            t.head = down ? last : 0;
        } else {
            t.head = runStart;
        }
    }
}

void PreviewAnimation::StepGradient() {
    PreviewDesc::Gradient& g = m_desc.gradient;
    const int n = m_desc.colourCount;
    if (n == 0) return;
    // The list rotated to start at the current colour; backwards for the other direction.
    std::array<Colour, PreviewDesc::kMaxColours> rotated{};
    const int sign = g.direction == BandDirection::Down ? -1 : 1;
    // One counter serves both directions. With first going from 2 to 3, the forward list 2, 3, 4
    // becomes 3, 4, 5, so colours move towards band 0; the backward list 2, 1, 0 becomes 3, 2, 1,
    // so they move away from it.
    for (int j = 0; j < n; ++j) rotated[size_t(j)] = ColourAt(g.first + sign * j);
    const std::span<const Colour> list(rotated.data(), size_t(n));
    for (int i = 0; i < m_desc.bandCount; ++i) {
        // Positions past the end wrap round: the gradient rotates.
        int position = i * m_desc.rowsPerBand;
        if (g.length > 0) position %= g.length;
        m_bands[size_t(i)] = InterpolateColours(list, g.length, position);
    }
    // The list advances by a whole colour per step, so the speed lies entirely in the period.
    g.first = (g.first + 1) % n;
}
