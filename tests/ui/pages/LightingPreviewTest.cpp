// The lighting preview of the mouse picture: the builder of the standard lighting page, the
// animation steps of every description type, the guards of the colour arithmetic, the exact
// blend of the lit picture, and the picture running it in the real window (timer only while
// the picture can be seen, paused while busy, nothing without ShowEffect).
#include <QImage>
#include <QScreen>

#include "PageFixture.h"
#include "ui/controls/BusyGuard.h"
#include "ui/pages/PreviewDesc.h"
#include "ui/skin/LitPicture.h"

namespace {

using namespace pagetest;

// Colours hold red in the lowest byte, then green, then blue, the reverse of QRgb, so pixel checks
// further down go through qRgb.
constexpr Colour kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;

// The defaults describe a preview that can run: middle speed, brightness 4, which leaves colours
// unscaled, and three swatches. With msFw 0x13 both tail effects are available. The zero among the
// tail colours is there to be dropped, leaving red, blue and green in that order.
PreviewInputs Inputs(int effect, int speed = 2, int brightness = 4,
                     std::vector<Colour> swatches = {kRed, kGreen, kBlue}) {
    PreviewInputs in;
    in.effect = effect;
    in.speed = speed;
    in.brightness = brightness;
    in.swatches = std::move(swatches);
    in.msFw = 0x13;
    in.showEffect = 1;
    in.tailColours = {kRed, 0, kBlue, kGreen};
    return in;
}

// A missing description is reported as a failure, and an empty one is returned in its place, so
// the caller can go on without reading an empty optional.
PreviewDesc Build(const PreviewInputs& in) {
    const std::optional<PreviewDesc> d = BuildStandardPreview(in);
    EXPECT_TRUE(d.has_value());
    return d.value_or(PreviewDesc{});
}

// ---------------------------------------------------------------------------------------------
// Builder

TEST(PreviewBuilder, EffectAndSpeedGiveTypeAndPeriod) {
    using T = PreviewType;
    // One row holds the three periods for speeds 1 to 3. In the rows for effects 3 and 7 the tail
    // appears where the low four bits of msFw are 3 (0x13, 0x103) and not where they are 4, 0 or
    // 2.
    struct Case {
        int effect;
        int32_t msFw;
        T type;
        std::array<int, 3> periods;
    } cases[] = {
        {0, 0x13, T::BandWave, {20, 20, 20}},
        {1, 0x13, T::Static, {0, 0, 0}},
        {2, 0x13, T::Breathing, {70, 50, 30}},
        {3, 0x13, T::Tail, {18, 18, 18}},
        {3, 0x103, T::Tail, {18, 18, 18}},
        {3, 0x14, T::None, {0, 0, 0}},
        {3, 0x30, T::None, {0, 0, 0}},
        {4, 0x13, T::ColourCycle, {200, 100, 30}},
        {5, 0x13, T::None, {0, 0, 0}},
        {6, 0x13, T::ColourSteps, {350, 250, 150}},
        {7, 0x13, T::Tail, {18, 18, 18}},
        {7, 0x12, T::None, {0, 0, 0}},
        {8, 0x13, T::RotatingGradient, {600, 400, 150}},
        {9, 0x13, T::None, {0, 0, 0}},
        {-1, 0x13, T::None, {0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int speed = 1; speed <= 3; ++speed) {
            PreviewInputs in = Inputs(c.effect, speed);
            in.msFw = c.msFw;
            // An unknown effect such as 9 or -1 still yields a description, of type None with
            // period 0. That differs from a missing ShowEffect, where the builder returns no
            // description at all.
            const PreviewDesc d = Build(in);
            EXPECT_EQ(d.type, c.type) << "effect " << c.effect << " MsFw " << c.msFw;
            EXPECT_EQ(d.periodMs, c.periods[size_t(speed - 1)])
                << "effect " << c.effect << " speed " << speed;
        }
}

TEST(PreviewBuilder, NothingWithoutShowEffect) {
    for (int effect = 0; effect <= 8; ++effect) {
        PreviewInputs in = Inputs(effect);
        in.showEffect = 0;
        EXPECT_FALSE(BuildStandardPreview(in).has_value()) << effect;
    }
}

TEST(PreviewBuilder, BrightnessScalesTheColoursThatAreScaled) {
    // The factor counts tenths. Levels outside 1 to 4 fall back to 9, so a stray setting gives a
    // slightly dimmed picture instead of a black one.
    EXPECT_EQ(BrightnessFactor(1), 2);
    EXPECT_EQ(BrightnessFactor(2), 5);
    EXPECT_EQ(BrightnessFactor(3), 8);
    EXPECT_EQ(BrightnessFactor(4), 10);
    EXPECT_EQ(BrightnessFactor(0), 9);
    EXPECT_EQ(BrightnessFactor(5), 9);

    // Band wave at level 1: the start colours and the first again, at 2/10.
    const PreviewDesc wave = Build(Inputs(0, 2, 1));
    // Scaling works per channel and cuts off the fraction: a full channel gives 255 * 2 / 10 = 51,
    // which is 0x33. The swatches passed in play no part in the wave.
    const std::array<Colour, 8> wantWave{0x00000033, 0x00330000, 0x00333333, 0x00003300,
                                         0x00330019, 0x00150032, 0x00002732, 0x00000033};
    ASSERT_EQ(wave.colourCount, 8);
    for (size_t i = 0; i < wantWave.size(); ++i) EXPECT_EQ(wave.colours[i], wantWave[i]) << i;

    // Static at level 3: 8/10 of the first swatch.
    const PreviewDesc still = Build(Inputs(1, 2, 3, {0x00FF8040, kGreen}));
    ASSERT_EQ(still.colourCount, 1);
    // Per channel at 8/10: 0x40 is 64 and gives 51 (0x33), 0x80 is 128 and gives 102 (0x66), 0xFF
    // gives 204 (0xCC), fractions cut off.
    EXPECT_EQ(still.colours[0], 0x00CC6633u);

    // Gradient and tail scale, breathing, colour cycle and colour steps do not.
    EXPECT_EQ(Build(Inputs(8, 2, 2)).colours[0], 0x0000007Fu);
    const PreviewDesc tail = Build(Inputs(3, 2, 2));
    ASSERT_EQ(tail.colourCount, 3);  // the zero colour is left out
    // Half of 255 is 127.5 and is cut to 127, 0x7F. The order follows tailColours, not the
    // swatches, which is why blue comes before green.
    EXPECT_EQ(tail.colours[0], 0x0000007Fu);
    EXPECT_EQ(tail.colours[1], 0x007F0000u);
    EXPECT_EQ(tail.colours[2], 0x00007F00u);
    EXPECT_EQ(Build(Inputs(2, 2, 1)).colours[0], kRed);
    EXPECT_EQ(Build(Inputs(4, 2, 1)).colours[0], kRed);
    EXPECT_EQ(Build(Inputs(6, 2, 1)).colours[1], kGreen);
}

TEST(PreviewBuilder, ColoursAndParametersPerEffect) {
    // Breathing takes every visible swatch, from level 255 downwards.
    for (const std::vector<Colour>& swatches :
         {std::vector<Colour>{kGreen}, std::vector<Colour>{kRed, kGreen, kBlue}}) {
        const PreviewDesc d = Build(Inputs(2, 2, 4, swatches));
        ASSERT_EQ(d.colourCount, int(swatches.size()));
        for (size_t i = 0; i < swatches.size(); ++i) EXPECT_EQ(d.colours[i], swatches[i]);
        EXPECT_EQ(d.breathing.level, 255);
        // Level 255 with rising off makes the first step a fall, to 250. Starting with rising on
        // would push the level past its upper bound.
        EXPECT_FALSE(d.breathing.rising);
        EXPECT_EQ(d.breathing.lower, 20);
        EXPECT_EQ(d.breathing.upper, 255);
    }
    // Colour steps: the first two swatches.
    const PreviewDesc steps = Build(Inputs(6));
    // Three swatches went in, and the third is ignored.
    EXPECT_EQ(steps.colourCount, 2);
    EXPECT_EQ(steps.colours[0], kRed);
    EXPECT_EQ(steps.colours[1], kGreen);
    // Colour cycle: the start colours closed on themselves over 200 positions.
    const PreviewDesc cycle = Build(Inputs(4));
    EXPECT_EQ(cycle.colourCount, 8);
    // The last entry repeats the first, so the wrap from the end of the list to its start shows no
    // jump in colour.
    EXPECT_EQ(cycle.colours[7], cycle.colours[0]);
    EXPECT_EQ(cycle.cycle.length, 200);
    // Band wave: 146 bands of 3 rows, cycle 1000, step by speed.
    for (int speed = 1; speed <= 3; ++speed) {
        const PreviewDesc wave = Build(Inputs(0, speed));
        EXPECT_EQ(wave.rowsPerBand, 3);
        EXPECT_EQ(wave.bandCount, 146);
        EXPECT_EQ(wave.wave.cycle, 1000);
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping: the commas of the array would otherwise split the macro arguments.
        EXPECT_EQ(wave.wave.step, (std::array{5, 10, 18}[size_t(speed - 1)]));
    }
    // Tail: step 2/4/6 bands, length 420, bounce for effect 3 only, head where the run starts.
    for (int speed = 1; speed <= 3; ++speed) {
        PreviewInputs in = Inputs(3, speed);
        in.direction = DirectionButton::Second;
        const PreviewDesc tail = Build(in);
        EXPECT_EQ(tail.tail.step, 2 * speed);
        EXPECT_EQ(tail.tail.length, 420);
        EXPECT_EQ(tail.tail.extraLength, 0);
        EXPECT_TRUE(tail.tail.bounce);
        EXPECT_EQ(tail.tail.direction, BandDirection::Down);
        EXPECT_EQ(tail.tail.head, 0);
    }
    const PreviewDesc up = Build(Inputs(7));
    EXPECT_FALSE(up.tail.bounce);
    EXPECT_EQ(up.tail.direction, BandDirection::Up);
    // Inputs() leaves the direction at its default, which acts like the first button: the run goes
    // up and starts at the last band, 146 - 1 = 145.
    EXPECT_EQ(up.tail.head, 145);
    // Gradient: the 7 start colours, 60 units each.
    const PreviewDesc gradient = Build(Inputs(8));
    EXPECT_EQ(gradient.colourCount, 7);
    EXPECT_EQ(gradient.gradient.length, 420);
    EXPECT_EQ(gradient.gradient.unitsPerColour, 60);
    EXPECT_EQ(gradient.gradient.direction, BandDirection::Up);
    EXPECT_EQ(gradient.rowsPerBand, 3);
    EXPECT_EQ(gradient.bandCount, 146);
}

TEST(PreviewBuilder, BandWavePhasesStartFromTheFirstOrTheLastBand) {
    PreviewInputs in = Inputs(0);
    const PreviewDesc first = Build(in);
    in.direction = DirectionButton::Second;
    const PreviewDesc second = Build(in);
    // Neighbouring bands are 2 units of the 1000-unit cycle apart. Band 145 starts at 290 in one
    // direction and at 0 in the other, so the second direction is the mirror image of the first.
    for (int b : {0, 1, 2, 72, 145}) {
        EXPECT_EQ(first.wave.phases[size_t(b)], 2 * b);
        EXPECT_EQ(second.wave.phases[size_t(b)], 2 * (145 - b));
    }
}

// ---------------------------------------------------------------------------------------------
// Steps

TEST(PreviewSteps, BreathingFallsToTwentyAndRisesWithTheNextColourAtEachLowPoint) {
    PreviewAnimation a(Build(Inputs(2)));
    // The level moves by 5 a step: 47 steps from 255 down to 20, then 47 up again. The colour
    // changes on the first rising step, so green shows from step 48, blue from 142 (48 + 94), and
    // red returns at 236.
    struct Row {
        int step;
        int level;
        Colour output;
    } rows[] = {
        {1, 250, kRed},    {2, 245, kRed},    {47, 20, kRed},    {48, 25, kGreen},
        {93, 250, kGreen}, {94, 255, kGreen}, {95, 250, kGreen}, {141, 20, kGreen},
        {142, 25, kBlue},  {235, 20, kBlue},  {236, 25, kRed},
    };
    int step = 0;
    int low = 255, high = 0;
    for (const Row& r : rows) {
        // The animation is carried on from row to row, so the rows must be in rising step order.
        // The extremes are collected on every step, including those between the rows.
        while (step < r.step) {
            a.Step();
            ++step;
            low = std::min(low, a.Level());
            high = std::max(high, a.Level());
        }
        EXPECT_EQ(a.Level(), r.level) << "step " << r.step;
        EXPECT_EQ(a.Output(), r.output) << "step " << r.step;
        EXPECT_EQ(a.SingleColour(), ApplyLevel(r.output, r.level));
    }
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 255);
    // The last row left the level at 25 with red as the colour, and red sits in the low byte.
    EXPECT_EQ(a.SingleColour() & 0xFF, 255u * 25 / 255);

    // One swatch: the same colour, fading between 20 and 255.
    PreviewAnimation one(Build(Inputs(2, 2, 4, {kGreen})));
    // 200 steps pass the low point at 47 and 141, so the change to the next colour happens twice
    // and has to land on the same single swatch.
    for (int i = 0; i < 200; ++i) {
        one.Step();
        EXPECT_EQ(one.Output(), kGreen);
        EXPECT_GE(one.Level(), 20);
    }
}

TEST(PreviewSteps, ColourStepsAlternateAndStaticHoldsItsColour) {
    PreviewAnimation steps(Build(Inputs(6)));
    // The first step shows the first colour: a step outputs the current entry and then moves on.
    // After the second entry it returns to the first.
    for (Colour want : {kRed, kGreen, kRed, kGreen, kRed}) {
        steps.Step();
        EXPECT_EQ(steps.SingleColour(), want);
    }
    PreviewAnimation still(Build(Inputs(1, 2, 4, {kBlue})));
    EXPECT_FALSE(still.Banded());
    for (int i = 0; i < 3; ++i) {
        still.Step();
        EXPECT_EQ(still.SingleColour(), kBlue);
    }
}

TEST(PreviewSteps, ColourCycleWalksItsGradientAndWraps) {
    PreviewAnimation a(Build(Inputs(4)));
    const PreviewDesc& d = a.State();
    const std::span<const Colour> colours(d.colours.data(), 8);
    // Step n outputs position n - 1, as the output is taken before the position advances.
    for (int position : {0, 1, 2}) {
        a.Step();
        EXPECT_EQ(a.Output(), InterpolateColours(colours, 200, position));
    }
    while (a.State().cycle.position != 199) a.Step();
    a.Step();
    // Position 199 is followed by 0, so 200 is not visited. Nothing is lost by that, since both
    // ends of the closed list hold the same colour.
    EXPECT_EQ(a.State().cycle.position, 0);
}

TEST(PreviewSteps, BandWavePhasesRunFromTheFirstOrTheLastBand) {
    for (DirectionButton button : {DirectionButton::First, DirectionButton::Second}) {
        PreviewInputs in = Inputs(0, 2);  // step 10
        in.direction = button;
        PreviewAnimation a(Build(in));
        const std::span<const Colour> colours(a.State().colours.data(), 8);
        const auto start = [&](int b) {
            return button == DirectionButton::First ? 2 * b : 2 * (145 - b);
        };
        // A step paints the bands with the phases as they stand and then adds 10 to each. The
        // colours therefore match start(b), while the state is already one step ahead.
        a.Step();
        for (int b : {0, 1, 2, 145}) {
            EXPECT_EQ(a.Bands()[size_t(b)], InterpolateColours(colours, 1000, start(b))) << b;
            EXPECT_EQ(a.State().wave.phases[size_t(b)], start(b) + 10);
        }
        a.Step();
        for (int b : {0, 1, 145})
            EXPECT_EQ(a.Bands()[size_t(b)], InterpolateColours(colours, 1000, start(b) + 10));
    }
    // A phase passing the cycle starts over; one that reaches it exactly shows the last colour.
    PreviewDesc d = Build(Inputs(0, 2));
    // The three phases sit around the wrap with a step of 10: 995 goes to 1005 and wraps to 5,
    // 1000 is painted as the end of the list before it moves, and 990 lands on exactly 1000 and
    // stays there.
    d.wave.phases[0] = 995;
    d.wave.phases[1] = 1000;
    d.wave.phases[2] = 990;
    PreviewAnimation a(d);
    a.Step();
    EXPECT_EQ(a.State().wave.phases[0], 5);
    EXPECT_EQ(a.Bands()[1], d.colours[7]);
    EXPECT_EQ(a.State().wave.phases[2], 1000);
}

// Expected state after the given number of steps, counted from a new animation. The head is where
// the next tick will paint, not what the bands show at that moment.
struct TailRow {
    int step;
    int head;
    int fade;
    int colour;
    BandDirection direction;
};

// The count starts at 0, so the animation must not have been stepped before, and the rows must be
// in rising order: a smaller step number after a larger one would be compared without stepping.
void ExpectTail(PreviewAnimation& a, std::span<const TailRow> rows) {
    int step = 0;
    for (const TailRow& r : rows) {
        while (step < r.step) {
            a.Step();
            ++step;
        }
        const PreviewDesc::Tail& t = a.State().tail;
        EXPECT_EQ(t.head, r.head) << "step " << r.step;
        EXPECT_EQ(t.fadeOffset, r.fade) << "step " << r.step;
        EXPECT_EQ(t.colourIndex, r.colour) << "step " << r.step;
        EXPECT_EQ(t.direction, r.direction) << "step " << r.step;
    }
}

TEST(PreviewSteps, TailRunsFadesAndBouncesOrStartsOver) {
    using D = BandDirection;
    PreviewInputs in = Inputs(3, 3);  // bounce, 6 bands a tick
    in.direction = DirectionButton::Second;
    PreviewAnimation bounce(Build(in));
    // Down to band 150 in 25 ticks, fading by 30 a tick until the offset passes 420, then
    // back up with the next colour from the last band; up stops at band 1 (the head goes back
    // only while it is above the step).
    const TailRow bounceRows[] = {
        {1, 6, 0, 0, D::Down},     {24, 144, 0, 0, D::Down},   {25, 150, 0, 0, D::Down},
        {26, 150, 30, 0, D::Down}, {39, 150, 420, 0, D::Down}, {40, 145, 0, 1, D::Up},
        {41, 139, 0, 1, D::Up},    {63, 7, 0, 1, D::Up},       {64, 1, 0, 1, D::Up},
        {65, 1, 30, 1, D::Up},     {78, 1, 420, 1, D::Up},     {79, 0, 0, 2, D::Down},
        {80, 6, 0, 2, D::Down},    {119, 145, 0, 0, D::Up},
    };
    // A run down takes 40 ticks: 25 to bring the head from 0 to 150, 14 of fading (14 * 30 = 420)
    // and one to start the next run. A run up takes 39, as 145 to 1 is only 24 moves of 6. That
    // gives the turns at 40, 79 and 119.
    ExpectTail(bounce, bounceRows);

    in.effect = 7;  // no bounce: every run takes 40 ticks from band 0
    PreviewAnimation again(Build(in));
    const TailRow againRows[] = {
        {25, 150, 0, 0, D::Down}, {39, 150, 420, 0, D::Down}, {40, 0, 0, 1, D::Down},
        {41, 6, 0, 1, D::Down},   {79, 150, 420, 1, D::Down}, {80, 0, 0, 2, D::Down},
        {120, 0, 0, 0, D::Down},
    };
    // With three colours the index returns to 0 at tick 120, after three runs of 40.
    ExpectTail(again, againRows);
}

TEST(PreviewSteps, TailPaintsTheHeadFadingBackToTheStartAndLeavesTheRestBlack) {
    PreviewInputs in = Inputs(3, 3);
    in.direction = DirectionButton::Second;
    PreviewAnimation a(Build(in));
    const Colour c = a.State().colours[0];
    // The tail is a fade from its colour to black over 420 units, and a band counts 5 units for
    // its distance from the head. Band 0 with the head at 6 is thus at 30.
    const std::array<Colour, 2> fade{c, 0};
    a.Step();  // paints head 0, moves to 6
    EXPECT_EQ(a.Bands()[0], c);
    EXPECT_EQ(a.Bands()[1], 0u);
    a.Step();  // paints head 6 and bands 5..0
    EXPECT_EQ(a.Bands()[6], c);
    EXPECT_EQ(a.Bands()[5], InterpolateColours(fade, 420, 5));
    EXPECT_EQ(a.Bands()[0], InterpolateColours(fade, 420, 30));
    EXPECT_EQ(a.Bands()[7], 0u);
    // Bands more than 84 behind the head are black: their offset is above the length.
    while (a.State().tail.head < 120) a.Step();
    a.Step();
    // The head reaches 120 exactly, as 20 moves of 6. Band 36 is 84 behind it, 84 * 5 = 420, the
    // black end of the fade. Band 37 is at 415 and still keeps 255 * 5 / 420, about 3, of its red.
    EXPECT_EQ(a.Bands()[120 - 84], 0u);
    EXPECT_NE(a.Bands()[120 - 83], 0u);

    // Upwards the run starts at the last band.
    PreviewAnimation up(Build(Inputs(7, 3)));
    up.Step();
    up.Step();  // head 139
    EXPECT_EQ(up.Bands()[139], c);
    EXPECT_EQ(up.Bands()[145], InterpolateColours(fade, 420, 30));
    // Band 138 lies ahead of the head in this direction, so no light has reached it yet.
    EXPECT_EQ(up.Bands()[138], 0u);
}

TEST(PreviewSteps, GradientRotatesOneColourPerTick) {
    PreviewAnimation a(Build(Inputs(8)));
    // A copy taken before the first step, so the expected colours do not depend on what the
    // animation does to its own state.
    const PreviewDesc d = a.State();
    // Nine ticks run past the seven colours, so ticks 7 and 8 show that the rotation starts again
    // at the first one.
    for (int tick = 0; tick < 9; ++tick) {
        a.Step();
        const int first = tick % 7;
        EXPECT_EQ(a.Bands()[0], d.colours[size_t(first)]) << tick;
        // Band 10 sits at position 30 of the first 70-unit segment, towards the next colour.
        const std::array<Colour, 2> next{d.colours[size_t(first)],
                                         d.colours[size_t((first + 1) % 7)]};
        // Seven colours make six segments, 420 / 6 = 70 units each. Band 10 with 3 rows per band
        // is at 30, inside the first segment.
        EXPECT_EQ(a.Bands()[10], InterpolateColours(next, 70, 30)) << tick;
        // Band 140 sits at position 420, the end of the gradient: it wraps to band 0's.
        EXPECT_EQ(a.Bands()[140], a.Bands()[0]);
    }
    // The other direction takes the list backwards from the same first colour.
    PreviewDesc back = Build(Inputs(8));
    back.gradient.direction = BandDirection::Down;
    PreviewAnimation down(back);
    for (int first : {0, 1, 2, 3}) {
        down.Step();
        // Adding 6 modulo 7 is one step back without a negative index: from colour 0 the neighbour
        // is colour 6.
        const std::array<Colour, 2> previous{back.colours[size_t(first)],
                                             back.colours[size_t((first + 6) % 7)]};
        EXPECT_EQ(down.Bands()[0], back.colours[size_t(first)]);
        EXPECT_EQ(down.Bands()[10], InterpolateColours(previous, 70, 30));
    }
}

// ---------------------------------------------------------------------------------------------
// Guards

TEST(PreviewGuards, InterpolationStaysInsideTheList) {
    const std::array<Colour, 2> two{0x000000FF, 0};
    // An empty list gives black, a single colour is returned whatever the position, and a length
    // of 0 gives the first colour, so no segment length is divided by in these cases.
    EXPECT_EQ(InterpolateColours({}, 100, 5), 0u);
    EXPECT_EQ(InterpolateColours(std::span(two).first(1), 100, 50), 0x000000FFu);
    EXPECT_EQ(InterpolateColours(two, 0, 5), 0x000000FFu);
    EXPECT_EQ(InterpolateColours(two, 420, 210), 0x0000007Fu);  // 127.5 truncated
    EXPECT_EQ(InterpolateColours(two, 420, 420), 0u);
    EXPECT_EQ(InterpolateColours(two, 420, 421), 0u);
    // Positions outside 0 to the length are held at the ends: -3 gives the first colour, 421 the
    // last.
    EXPECT_EQ(InterpolateColours(two, 420, -3), 0x000000FFu);
    // The segment length is a real number: 8 colours over 200 make segments of 28.57 units;
    // position 29 lies 3/200 into segment 1 (from blue to white), not 1/28.
    std::array<Colour, 8> cycle{};
    std::copy(kPreviewColours.begin(), kPreviewColours.end(), cycle.begin());
    cycle[7] = cycle[0];
    // Segment 1 begins at 200 / 7 = 28.57. Position 29 is 0.43 units in, a share of 0.015, and 255
    // * 0.015 = 3.8 is cut to 3. A whole-number segment of 28 would give 9 instead.
    EXPECT_EQ(InterpolateColours(cycle, 200, 29), 0x00FF0303u);
    EXPECT_EQ(InterpolateColours(cycle, 200, 200), cycle[7]);
}

TEST(PreviewGuards, NoVisibleSwatchBuildsNothingToShow) {
    // These effects take their colours from the swatches. Without one the builder still returns a
    // description, but of type None and with no period, so nothing would be timed.
    for (int effect : {1, 2, 6}) {
        const PreviewDesc d = Build(Inputs(effect, 2, 4, {}));
        EXPECT_EQ(d.type, PreviewType::None) << effect;
        EXPECT_EQ(d.periodMs, 0);
    }
    PreviewInputs in = Inputs(3);
    // Zero entries are dropped from the tail colours, so a list of zeros counts as empty even
    // though the swatches are filled.
    in.tailColours = {0, 0};
    EXPECT_EQ(Build(in).type, PreviewType::None);
}

TEST(PreviewGuards, DescriptionsWithoutColoursOrLengthsDoNotBreakTheSteps) {
    // Hand-made descriptions the builder never makes: every step runs and shows black or the
    // only colour.
    PreviewDesc steps;
    steps.type = PreviewType::ColourSteps;
    PreviewAnimation a(steps);
    a.Step();
    EXPECT_EQ(a.Output(), 0u);

    PreviewDesc cycle;
    cycle.type = PreviewType::ColourCycle;
    cycle.colours[0] = kGreen;
    cycle.colourCount = 1;
    cycle.cycle.length = 0;
    PreviewAnimation b(cycle);
    b.Step();
    // The second step runs from whatever position the first one left behind, so the wrap is
    // exercised with a length of 0 as well as the colour lookup.
    b.Step();
    EXPECT_EQ(b.Output(), kGreen);

    PreviewDesc wave = Build(Inputs(0));
    wave.rowsPerBand = 0;
    wave.bandCount = 100000;
    wave.colourCount = 99;
    PreviewAnimation c(wave);
    // Out-of-range sizes are limited before the first step: 0 rows become 1 and 100000 bands
    // become kMaxBands, so stepping stays inside the band array.
    EXPECT_EQ(c.RowsPerBand(), 1);
    EXPECT_EQ(c.BandCount(), PreviewDesc::kMaxBands);
    c.Step();

    PreviewDesc gradient = Build(Inputs(8));
    gradient.colourCount = 0;
    PreviewAnimation g(gradient);
    g.Step();
    EXPECT_EQ(g.Bands()[0], 0u);
}

TEST(PreviewGuards, GradientBand145AndTailOffsetAtTheLength) {
    PreviewAnimation a(Build(Inputs(8)));
    const PreviewDesc d = a.State();
    a.Step();
    // 145 x 3 = 435 lies past the length of 420: it wraps to 15.
    EXPECT_EQ(a.Bands()[145], InterpolateColours(std::span(d.colours).first(7), 420, 15));

    PreviewDesc tail = Build(Inputs(3, 3));
    // The fade offset is added to the distance from the head. At 420 even the head, band 145 in
    // the upward run, is at the end of the fade and paints black.
    tail.tail.fadeOffset = 420;
    PreviewAnimation t(tail);
    t.Step();
    EXPECT_EQ(t.Bands()[145], 0u);
}

// ---------------------------------------------------------------------------------------------
// Blend

struct Picture {
    // Three bytes per pixel, red, green, blue, row by row. The mask holds one alpha per pixel in
    // the same order, so pixel i starts at rgb[3 * i].
    std::vector<uint8_t> rgb;
    LightMask mask;
};

// One row: pixel i has mask alpha alphas[i] over the picture colour `base`.
Picture Row(std::span<const uint8_t> alphas, std::array<uint8_t, 3> base) {
    Picture p;
    p.mask.width = int(alphas.size());
    p.mask.height = 1;
    p.mask.alpha.assign(alphas.begin(), alphas.end());
    for (size_t i = 0; i < alphas.size(); ++i) p.rgb.insert(p.rgb.end(), base.begin(), base.end());
    return p;
}

TEST(PreviewBlend, LitPixelsTakeTheExactBlendAndUnlitOnesKeepThePicture) {
    // Alpha equals the column number, so one row covers the 256 possible values.
    std::vector<uint8_t> alphas(256);
    for (int a = 0; a < 256; ++a) alphas[size_t(a)] = uint8_t(a);
    for (const auto& [led, base] :
         {std::pair{MakeColour(5, 200, 255), std::array<uint8_t, 3>{5, 7, 0}},
          std::pair{MakeColour(0, 0, 0), std::array<uint8_t, 3>{255, 128, 1}},
          std::pair{MakeColour(255, 255, 255), std::array<uint8_t, 3>{255, 255, 255}}}) {
        const Picture p = Row(alphas, base);
        LitPicture lit = LitPicture::WithBands(p.rgb, p.mask, 3, 146);
        // Pixels with alpha 0 are not counted as lit, which leaves 255 of the 256.
        EXPECT_EQ(lit.LitPixels(), 255u);
        lit.Paint(led);
        const std::array<uint32_t, 3> l{led & 0xFF, (led >> 8) & 0xFF, (led >> 16) & 0xFF};
        for (int a = 0; a < 256; ++a) {
            const QRgb px = lit.Image().pixel(a, 0);
            const std::array<int, 3> got{qRed(px), qGreen(px), qBlue(px)};
            for (size_t ch = 0; ch < 3; ++ch) {
                // Both products are added before the single division, and the fraction is cut off.
                // Dividing each part on its own could lose one: 128 * 5 / 255 and 127 * 5 / 255
                // give 2 + 2 = 4, while together they give 5.
                const int exact = int((a * l[ch] + (255 - a) * base[ch]) / 255);
                EXPECT_EQ(got[ch], exact) << "alpha " << a << " channel " << ch;
                EXPECT_EQ(BlendChannel(uint8_t(a), uint8_t(l[ch]), base[ch]), exact);
            }
        }
    }
    // 255 gives the LED colour, 128 about half, 0 the picture; a colour over itself stays.
    const std::array<uint8_t, 4> four{255, 128, 0, 5};
    const Picture p = Row(four, {5, 5, 5});
    LitPicture lit = LitPicture::WithBands(p.rgb, p.mask, 1, 1);
    lit.Paint(MakeColour(255, 5, 0));
    EXPECT_EQ(lit.Image().pixel(0, 0), qRgb(255, 5, 0));
    EXPECT_EQ(lit.Image().pixel(1, 0), qRgb(130, 5, 2));  // (128*255 + 127*5)/255, (127*5)/255
    EXPECT_EQ(lit.Image().pixel(2, 0), qRgb(5, 5, 5));
    EXPECT_EQ(lit.Image().pixel(3, 0), qRgb(9, 5, 4));  // green: 5 over 5 stays 5
    // Going back to the picture must restore the original values. Undoing the blend could not,
    // since at alpha 255 nothing of the picture remains in the pixel.
    lit.ShowBase();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(lit.Image().pixel(x, 0), qRgb(5, 5, 5));
}

TEST(PreviewBlend, BandsFollowTheRowsAndWrap) {
    // 2 x 7 picture, fully masked except (1, 3); bands of 2 rows, 3 bands.
    Picture p;
    p.mask.width = 2;
    p.mask.height = 7;
    p.mask.alpha.assign(14, 255);
    // Row 3, column 1 in a width of 2, index 7. It is the one pixel that keeps the grey of the
    // picture in the loop below.
    p.mask.alpha[3 * 2 + 1] = 0;
    p.rgb.assign(14 * 3, 9);
    LitPicture lit = LitPicture::WithBands(p.rgb, p.mask, 2, 3);
    EXPECT_EQ(lit.LitPixels(), 13u);
    EXPECT_EQ(lit.LitRect(), QRect(0, 0, 2, 7));
    const std::array<Colour, 3> bands{kRed, kGreen, kBlue};
    lit.Paint(bands);
    const QRgb want[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 2; ++x) {
            // Two rows share a band and the band number wraps at 3: rows 4 and 5 are blue, and row
            // 6 would be band 3 and is red again.
            const QRgb expected = (y == 3 && x == 1) ? qRgb(9, 9, 9) : want[(y / 2) % 3];
            EXPECT_EQ(lit.Image().pixel(x, y), expected) << x << "," << y;
        }
    // Bands without a colour in the list are black.
    lit.Paint(std::span(bands).first(1));
    EXPECT_EQ(lit.Image().pixel(0, 2), qRgb(0, 0, 0));
    EXPECT_EQ(lit.Image().pixel(0, 6), qRgb(255, 0, 0));
}

TEST(PreviewBlend, GroupsLeaveOutPixelsAndTheRectangleBoundsTheLitOnes) {
    Picture p;
    p.mask.width = 6;
    p.mask.height = 5;
    p.mask.alpha.assign(30, 0);
    p.mask.alpha[1 * 6 + 2] = 200;
    p.mask.alpha[3 * 6 + 4] = 200;
    p.mask.alpha[4 * 6 + 5] = 200;  // left out by its group
    p.rgb.assign(30 * 3, 0);
    // The function names the group of a pixel, and -1 takes the pixel out although its alpha is
    // 200. Without that, the bounding rectangle would reach to (5, 4).
    LitPicture lit(p.rgb, p.mask, 2, [](int x, int) { return x == 5 ? -1 : x % 2; });
    EXPECT_EQ(lit.LitPixels(), 2u);
    EXPECT_EQ(lit.LitRect(), QRect(QPoint(2, 1), QPoint(4, 3)));
    // The repainted squares hold every lit pixel, and only squares that have one.
    EXPECT_EQ(lit.LitRegion(), QRegion(0, 0, 6, 5));
    Picture big;
    big.mask.width = 40;
    big.mask.height = 40;
    big.mask.alpha.assign(1600, 0);
    big.mask.alpha[3 * 40 + 3] = 1;
    big.mask.alpha[35 * 40 + 20] = 1;
    big.rgb.assign(1600 * 3, 0);
    const LitPicture corners = LitPicture::WithBands(big.rgb, big.mask, 3, 146);
    // The region is made of 16 x 16 squares cut at the picture edge. Pixel (3, 3) needs the square
    // at the origin, and (20, 35) the one at (16, 32), of which 8 rows remain in a height of 40.
    EXPECT_EQ(corners.LitRegion(), QRegion(0, 0, 16, 16) + QRegion(16, 32, 16, 8));
    // A picture of another size than the mask lights nothing.
    EXPECT_EQ(
        LitPicture(std::vector<uint8_t>(5), p.mask, 1, [](int, int) { return 0; }).LitPixels(), 0u);
}

// ---------------------------------------------------------------------------------------------
// The mouse picture in the window

class LightingPreviewWindow : public PageTest {
protected:
    // The tests start from the DPI page because the picture is hidden while the lift-off panel
    // shows. Those that change gVar do so before calling this.
    void OpenOnDpi() {
        Open();
        ShowPage(B::Dpi);
        ASSERT_NE(Container().MousePicture(), nullptr);
        ASSERT_TRUE(Picture().HasMask());
    }
    CKeyMarkDlg& Picture() { return *Container().MousePicture(); }

    // A pixel with the mask alpha, in picture coordinates.
    QPoint MaskPixel(bool (*test)(uint8_t)) {
        // Returns the first match in row order. If none exists the failure is recorded and (0, 0)
        // returned, so the test runs on and is still reported as failed.
        const LightMask& m = Picture().Mask();
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (test(m.alpha[size_t(y * m.width + x)])) return {x, y};
        ADD_FAILURE() << "no such mask pixel";
        return {0, 0};
    }
    uint8_t AlphaAt(QPoint p) {
        return Picture().Mask().alpha[size_t(p.y() * Picture().Mask().width + p.x())];
    }
    QRgb NormalAt(QPoint p) {
        const std::vector<uint8_t>& rgb = Picture().NormalRgb();
        const size_t i = size_t(p.y() * Picture().Mask().width + p.x()) * 3;
        return qRgb(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

TEST_F(LightingPreviewWindow, StaticColourLightsTheMaskedPixelsAlsoUnderTheMarks) {
    OpenOnDpi();
    const QPoint full = MaskPixel([](uint8_t a) { return a == 255; });
    const QPoint part = MaskPixel([](uint8_t a) { return a > 0 && a < 255; });
    const QPoint none = MaskPixel([](uint8_t a) { return a == 0; });
    Picture().StartPreview(Build(Inputs(1, 2, 4, {kGreen})));
    EXPECT_FALSE(Picture().PreviewTimerActive());  // static: no timer
    const QImage& frame = Picture().Lit().Image();
    EXPECT_EQ(frame.pixel(full), qRgb(0, 255, 0));
    const uint32_t a = AlphaAt(part);
    const QRgb base = NormalAt(part);
    // The light is pure green, so red and blue keep just the picture's share, (255 - a) / 255, and
    // green alone gets a part from the light.
    EXPECT_EQ(frame.pixel(part), qRgb(int((255 - a) * qRed(base) / 255),
                                      int((a * 255 + (255 - a) * qGreen(base)) / 255),
                                      int((255 - a) * qBlue(base) / 255)));
    EXPECT_EQ(frame.pixel(none), NormalAt(none));

    // What the screen shows: every lit pixel, the ones under the button marks as well.
    Settle();
    // Grabbing the widget draws its child marks too, unlike the frame checked above, which is the
    // lit picture by itself.
    const QImage shown = Picture().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const LightMask& m = Picture().Mask();
    int checked = 0;
    for (int i = 0; i < CKeyMarkDlg::kMarks; ++i) {
        const CPngBtn& mark = Picture().Mark(i);
        if (!mark.isVisible()) continue;
        // Marks are children of the picture, so their geometry is in the same coordinates as the
        // mask. QRect's bottom() and right() are the last row and column inside, hence the <=.
        for (int y = mark.geometry().top(); y <= mark.geometry().bottom(); ++y)
            for (int x = mark.geometry().left(); x <= mark.geometry().right(); ++x)
                if (m.alpha[size_t(y * m.width + x)] == 255) {
                    EXPECT_EQ(shown.pixel(x, y), qRgb(0, 255, 0)) << "mark " << i;
                    ++checked;
                }
    }
    // Without this the loops would also pass if no visible mark lay over a fully lit pixel.
    EXPECT_GT(checked, 0);

    // Effect 5 has no preview: the plain picture again.
    Picture().StartPreview(Build(Inputs(5)));
    EXPECT_EQ(Picture().Preview().Type(), PreviewType::None);
    Settle();
    EXPECT_EQ(Picture().grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(full),
              NormalAt(full));
}

TEST_F(LightingPreviewWindow, AHighlightedMarkCoversTheLightUntilItIsClearAgain) {
    OpenOnDpi();
    Picture().StartPreview(Build(Inputs(1, 2, 4, {kGreen})));
    const LightMask& m = Picture().Mask();
    // The search ends at the first visible mark that covers a pixel with alpha 255. A mark away
    // from the light could not show whether it hides it.
    int mark = -1;
    for (int i = 0; i < CKeyMarkDlg::kMarks && mark < 0; ++i)
        if (Picture().Mark(i).isVisible())
            for (int y = Picture().Mark(i).y(); y <= Picture().Mark(i).geometry().bottom(); ++y)
                for (int x = Picture().Mark(i).x(); x <= Picture().Mark(i).geometry().right(); ++x)
                    if (m.alpha[size_t(y * m.width + x)] == 255) mark = i;
    ASSERT_GE(mark, 0);
    const QRect area = Picture().Mark(mark).geometry();
    // What the window shows on the screen.
    const auto greenPixels = [&] {
        Settle();
        QWidget& window = *Picture().window();
        // The pixels are read back from the screen, so what reached the window is compared and not
        // a separate rendering of the widget. The crop below brings them into picture coordinates,
        // where the mask can be indexed directly.
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        const QImage shown =
            screen.copy(QRect(Picture().mapTo(&window, QPoint(0, 0)), Picture().size()))
                .convertToFormat(QImage::Format_RGB32);
        int lit = 0, green = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (m.alpha[size_t(y * m.width + x)] == 255) {
                    ++lit;
                    green += shown.pixel(x, y) == qRgb(0, 255, 0);
                }
        return std::pair{lit, green};
    };
    Picture().HighlightMark(mark);
    const auto [lit, greenWhileHighlighted] = greenPixels();
    EXPECT_LT(greenWhileHighlighted, lit);  // the highlight picture is drawn over the light
    Picture().HighlightMark(-1);
    // Clearing the highlight has to bring back the full count. A partly repainted mark would leave
    // fewer green pixels than lit ones.
    EXPECT_EQ(greenPixels().second, lit);
}

TEST_F(LightingPreviewWindow, BreathingLevelDimsTheColourBeforeTheBlend) {
    OpenOnDpi();
    const QPoint full = MaskPixel([](uint8_t a) { return a == 255; });
    const QPoint part = MaskPixel([](uint8_t a) { return a > 0 && a < 255; });
    Picture().StartPreview(Build(Inputs(2, 3, 4, {0x00C8FF64})));  // first frame: level 250
    while (Picture().Preview().Level() != 20) Picture().Tick();
    // The level falls by 5 from 250, so the loop above meets 20 exactly after 46 ticks. The
    // fractions are cut here, 7.8 to 7 and 15.7 to 15, and the blend below works on these cut
    // values, so the order of dimming and blending matters.
    const Colour dim = ApplyLevel(0x00C8FF64, 20);  // 100*20/255, 255*20/255, 200*20/255
    EXPECT_EQ(dim, MakeColour(7, 20, 15));
    const QImage& frame = Picture().Lit().Image();
    EXPECT_EQ(frame.pixel(full), qRgb(7, 20, 15));
    const uint32_t a = AlphaAt(part);
    const QRgb base = NormalAt(part);
    EXPECT_EQ(frame.pixel(part), qRgb(int((a * 7 + (255 - a) * qRed(base)) / 255),
                                      int((a * 20 + (255 - a) * qGreen(base)) / 255),
                                      int((a * 15 + (255 - a) * qBlue(base)) / 255)));
}

TEST_F(LightingPreviewWindow, TimerRunsOnlyWhileThePictureCanBeSeen) {
    OpenOnDpi();
    Picture().StartPreview(Build(Inputs(0, 3)));
    EXPECT_TRUE(Picture().PreviewTimerActive());
    EXPECT_EQ(Picture().PreviewTimerPeriod(), 20);
    // The timer drives the steps.
    const int before = Picture().Counters().ticks;
    // The macro keeps the event loop running while it waits, which the timer needs in order to
    // fire.
    QTRY_VERIFY_WITH_TIMEOUT(Picture().Counters().ticks > before, 2000);

    // Each case hides the picture in another way and then undoes it. The page case comes back
    // through Settings and not DPI, so the picture has to run there as well.
    struct Case {
        const char* what;
        std::function<void()> hide, show;
    } cases[] = {
        {"lift-off panel", [&] { ShowPage(B::LiftOff); }, [&] { ShowPage(B::Dpi); }},
        {"another page", [&] { ShowPage(B::Macro); }, [&] { ShowPage(B::Settings); }},
        {"minimised",
         [&] {
             Dlg().showMinimized();
             Settle();
         },
         [&] {
             Dlg().showNormal();
             Settle();
         }},
        {"window hidden",
         [&] {
             Dlg().hide();
             Settle();
         },
         [&] {
             Dlg().show();
             Settle();
         }},
        {"container hidden",
         [&] {
             Container().hide();
             Settle();
         },
         [&] {
             Container().show();
             Settle();
         }},
    };
    for (const Case& c : cases) {
        c.hide();
        EXPECT_FALSE(Picture().PreviewTimerActive()) << c.what;
        // A new description while hidden waits for the picture to show.
        Picture().StartPreview(Build(Inputs(2, 1)));
        EXPECT_FALSE(Picture().PreviewTimerActive()) << c.what;
        // Copied while hidden, to compare with the state after the picture shows again.
        const PreviewDesc state = Picture().Preview().State();
        c.show();
        EXPECT_TRUE(Picture().PreviewTimerActive()) << c.what;
        // 70 ms belongs to the breathing description handed over while hidden. The wave that ran
        // before had 20, so the period shows that the new description took over.
        EXPECT_EQ(Picture().PreviewTimerPeriod(), 70) << c.what;
        // It goes on where it stood.
        EXPECT_EQ(Picture().Preview().State(), state) << c.what;
        // Puts the 20 ms wave back, so the next case again starts from a running timer with a
        // different period.
        Picture().StartPreview(Build(Inputs(0, 3)));
    }
    Picture().StopPreview();
    EXPECT_FALSE(Picture().PreviewTimerActive());
}

TEST_F(LightingPreviewWindow, BusyFreezesTheAnimation) {
    OpenOnDpi();
    Picture().StartPreview(Build(Inputs(0, 3)));
    const PreviewDesc state = Picture().Preview().State();
    // A separate copy of the pixels, which stays as it is when the picture paints its next frame.
    const QImage frame = Picture().Lit().Image().copy();
    const CKeyMarkDlg::PreviewCounters before = Picture().Counters();
    {
        // The guard makes the DPI page busy until the closing brace. Ticks are called directly and
        // no event loop runs in this block, so the timer cannot add one and the skipped count is
        // exactly 3.
        BusyGuard busy(&Dpi());
        for (int i = 0; i < 3; ++i) Picture().Tick();
        EXPECT_EQ(Picture().Preview().State(), state);
        EXPECT_EQ(Picture().Lit().Image(), frame);
        EXPECT_EQ(Picture().Counters().skipped - before.skipped, 3);
        EXPECT_EQ(Picture().Counters().frames, before.frames);
        // Busy does not stop the timer. Ticks keep coming and are dropped one by one, so the
        // animation resumes by itself with the first tick after the guard.
        EXPECT_TRUE(Picture().PreviewTimerActive());
    }
    Picture().Tick();
    EXPECT_NE(Picture().Preview().State().wave.phases[0], state.wave.phases[0]);
    EXPECT_NE(Picture().Lit().Image(), frame);
    EXPECT_EQ(Picture().Counters().skipped - before.skipped, 3);
    // A tick paints its frame before it returns, not through a posted update.
    EXPECT_EQ(Picture().Counters().frames, before.frames + 1);
}

TEST_F(LightingPreviewWindow, WithoutShowEffectThePictureNeverAnimates) {
    gVar.ms.nShowEffect = 0;
    OpenOnDpi();
    const QPoint full = MaskPixel([](uint8_t a) { return a == 255; });
    // Inputs() sets its own showEffect to 1, so this is a complete, running wave. It is the
    // picture that turns it down, by the value in gVar, and stays at type None.
    PreviewDesc d = Build(Inputs(0, 3));
    Picture().StartPreview(d);
    EXPECT_FALSE(Picture().PreviewTimerActive());
    EXPECT_EQ(Picture().Preview().Type(), PreviewType::None);
    Settle();
    EXPECT_EQ(Picture().grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(full),
              NormalAt(full));
}

}  // namespace
