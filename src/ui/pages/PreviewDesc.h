#pragma once
// The lighting preview of the mouse picture, without widgets: the preview description (what the
// standard lighting page selected, translated into one of a few animation types), its builder,
// the colour operations it uses, and the state machine that runs one description tick by tick.
//
// The description is the typed form of a packed list of 32-bit words. The comment of each field
// gives the word index [n] of that packed form, so that both can be told apart when reading
// older notes or logs; nothing here reads or writes the packed form.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/Geometry.h"

enum class PreviewType : int32_t {
    None = 0,              // the picture shows no effect
    Static = 1,            // one colour
    ColourCycle = 2,       // a gradient walked position by position
    Breathing = 3,         // colours fading down to a low level and up again
    ColourSteps = 4,       // colours shown one after another
    BandWave = 5,          // a gradient running over the bands
    Tail = 8,              // a fading tail running along the bands
    RotatingGradient = 9,  // a gradient over the bands, rotated by one colour per tick
};

// Direction of the band animations. Up: the tail runs from the last band towards band 0, the
// gradient's colours move towards band 0. Down: the other way.
enum class BandDirection : int32_t { Up = 1, Down = 2 };

struct PreviewDesc {
    static constexpr int kMaxColours = 10;
    // Bands are counted from the top of the picture; the output table holds one colour each.
    static constexpr int kMaxBands = 500;

    PreviewType type = PreviewType::None;       // [1]
    int32_t periodMs = 0;                       // [2] timer period; 0: no timer
    std::array<Colour, kMaxColours> colours{};  // [3]..[12], 0x00BBGGRR
    // Colours in use: [13] for colour cycle, breathing and colour steps, [23] for the band
    // types.
    int32_t colourCount = 0;

    struct Cycle {
        int32_t length = 0;    // [14] positions in one cycle
        int32_t position = 0;  // [15] position shown next
        friend bool operator==(const Cycle&, const Cycle&) = default;
    } cycle;

    struct Breathing {
        bool rising = false;      // [14]
        int32_t lower = 20;       // [15] lowest level; the colour changes there
        int32_t upper = 255;      // [16] highest level
        int32_t level = 255;      // [17] 0..255, applied to the colour
        bool random = false;      // [18] next colour by chance instead of in order
        int32_t lastRandom = 0;   // [19] the colour drawn by chance last time
        int32_t colourIndex = 0;  // [20]
        friend bool operator==(const Breathing&, const Breathing&) = default;
    } breathing;

    int32_t stepIndex = 0;  // [14] colour steps: the colour shown next

    // Bands of the band types: every rowsPerBand rows start the next band, wrapping after
    // bandCount bands. Band wave: [24], [25]; tail and gradient: [25], [26].
    int32_t rowsPerBand = 0;
    int32_t bandCount = 0;

    struct Wave {
        int32_t cycle = 0;                        // [426] units in one cycle of the gradient
        int32_t step = 0;                         // [427] units each band moves per tick
        std::array<int32_t, kMaxBands> phases{};  // [26].. position of each band
        friend bool operator==(const Wave&, const Wave&) = default;
    } wave;

    struct Tail {
        int32_t colourIndex = 0;  // [24] colour of the current run
        int32_t length = 0;       // [27] units over which a band fades to black
        int32_t extraLength = 0;  // [28] fading goes on this much longer at the end of a run
        BandDirection direction = BandDirection::Down;  // [29]
        bool bounce = false;     // [30] reverse at the end instead of starting over
        int32_t step = 0;        // [31] bands per tick
        int32_t head = 0;        // [32] head band
        int32_t fadeOffset = 0;  // [33] fade offset of the head band
        friend bool operator==(const Tail&, const Tail&) = default;
    } tail;

    struct Gradient {
        int32_t first = 0;                            // [24] colour the rotated list starts with
        int32_t length = 0;                           // [27] units of the whole gradient
        int32_t unitsPerColour = 0;                   // [28]
        BandDirection direction = BandDirection::Up;  // [29]
        friend bool operator==(const Gradient&, const Gradient&) = default;
    } gradient;

    friend bool operator==(const PreviewDesc&, const PreviewDesc&) = default;
};

// Bands of every band description the builder makes.
inline constexpr int kPreviewRowsPerBand = 3;
inline constexpr int kPreviewBands = 146;

// Each channel multiplied by k / 10 (integer division); k is 0 to 10.
Colour ScaleColour(Colour colour, int k);
// Each channel multiplied by level / 255 (integer division); level is clamped to 0..255.
Colour ApplyLevel(Colour colour, int level);
// The colour at `position` of a gradient through `colours` spread evenly over `length` units:
// segment length e = length / (n - 1) as an exact fraction, segment s = the whole part of
// position / e clamped to 0..n - 2, per-channel linear blend from colour s to colour s + 1 at
// fraction (position - e * s) / e clamped to 0..1, channels truncated. One colour gives that
// colour, none gives black, a length of 0 or less gives the first colour.
Colour InterpolateColours(std::span<const Colour> colours, int length, int position);

// The colours the band wave, colour cycle and gradient start from.
inline constexpr std::array<Colour, 7> kPreviewColours{
    0x000000FF, 0x00FF0000, 0x00FFFFFF, 0x0000FF00, 0x00FF0080, 0x006A03FA, 0x0003C6FA};

enum class DirectionButton { First, Second };

// What the standard lighting page shows, as the builder needs it.
struct PreviewInputs {
    int effect = 0;
    std::vector<Colour> swatches;  // colours of the visible swatches, in swatch order
    int speed = 1;                 // speed slider, 1 to 3
    int brightness = 4;            // brightness slider, 1 to 4
    DirectionButton direction = DirectionButton::First;
    int32_t msFw = 0;                 // MsFw: the tail effects exist when its low 4 bits are 3
    int32_t showEffect = 0;           // ShowEffect of the mouse description
    std::vector<Colour> tailColours;  // clrEffectTail of the mouse description
};

// Inputs with msFw, showEffect and tailColours taken from the configuration (gVar); the page
// fills in the rest.
PreviewInputs ConfiguredPreviewInputs();

// Brightness slider level (1 to 4) to the factor of ScaleColour: 2, 5, 8, 10; any other: 9.
int BrightnessFactor(int brightness);

// The preview description of the standard lighting page's current effect. Nothing when
// showEffect is 0; type None for an effect without a builder or a builder without colours.
std::optional<PreviewDesc> BuildStandardPreview(const PreviewInputs& in);

// Runs one description: Step() is one tick of the preview timer. After a step, the picture shows
// SingleColour() on every lit pixel (static, colour cycle, breathing, colour steps) or the colour
// of each pixel's band from Bands() (band wave, tail, gradient); type None shows nothing.
class PreviewAnimation {
public:
    PreviewAnimation();
    explicit PreviewAnimation(const PreviewDesc& desc);

    void Step();

    // The description with its counters as they stand.
    const PreviewDesc& State() const { return m_desc; }
    PreviewType Type() const { return m_desc.type; }
    bool Banded() const;
    // Single output colour and the breathing level (255 for every other type).
    Colour Output() const { return m_output; }
    int Level() const;
    // The output colour with the breathing level applied.
    Colour SingleColour() const { return ApplyLevel(m_output, Level()); }
    // One colour per band (BandCount() entries); black until a step paints them.
    std::span<const Colour> Bands() const { return {m_bands.data(), size_t(m_desc.bandCount)}; }
    int RowsPerBand() const { return m_desc.rowsPerBand; }
    int BandCount() const { return m_desc.bandCount; }

private:
    std::span<const Colour> Colours() const {
        return {m_desc.colours.data(), size_t(m_desc.colourCount)};
    }
    Colour ColourAt(int index) const;
    void StepBreathing();
    void StepBandWave();
    void StepTail();
    void StepGradient();

    PreviewDesc m_desc;
    Colour m_output = 0;
    std::array<Colour, PreviewDesc::kMaxBands> m_bands{};
    std::minstd_rand m_random;
};
