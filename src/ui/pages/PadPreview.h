#pragma once
// The pad picture's animation, without widgets: the cells of the lit frame, the description the
// pad lighting page builds from its controls, and the state machine that runs it tick by tick.
// Static, colour cycle and breathing run the mouse preview's own animation (PreviewAnimation);
// the other types belong to the pad and give every cell of the frame its own colour.
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/Geometry.h"
#include "ui/pages/PreviewDesc.h"

// The lit frame: four bands of 3-pixel cells, numbered in one walk that starts at the top-right
// corner (top band leftwards, left band down, bottom band rightwards, right band up).
struct PadFrame {
    static constexpr int kMaxCells = 820;
    static constexpr int kCellSize = 3;
    enum Band { kTop, kLeft, kBottom, kRight };

    std::vector<QRect> cells;        // in walk order; parts outside the picture never light
    std::array<int, 4> bandCells{};  // cells of each band, after capping
    bool capped = false;             // the frame had more than kMaxCells cells

    int Count() const { return int(cells.size()); }
};

// The frame of the corners p1, p2 and the width w. Cells past kMaxCells are dropped from the end
// of the walk, and the band counts say how many of each band are left.
PadFrame BuildPadFrame(Point p1, Point p2, int width);
// The frame of the PAD section of cfg.ini.
PadFrame ConfiguredPadFrame();
// The cell under each pixel of a picture of `size` (-1: none), row by row.
std::vector<int16_t> CellMap(const PadFrame& frame, QSize size);

enum class PadPreviewType : int32_t {
    None = 0,
    Static = 1,
    ColourCycle = 2,
    Breathing = 3,
    Shift = 5,        // the colour indexes of the cells move along the frame
    Rotate = 7,       // a gradient over the frame, its colours rotated each tick
    RandomBlend = 8,  // a gradient through colours picked by chance each tick
    Fill = 9,         // fills from the top middle down both sides, a flash, back
    Samples = 10,     // a gradient through five moving samples of a gradient
    Ramp = 11,        // a brightness ramp travelling over a fixed rainbow
    Blink = 12,       // the whole frame through a list of colours
};

// The pad's colour list.
inline constexpr std::array<Colour, 7> kPadPreviewColours{0x000000FF, 0x0000FF00, 0x00FF0000, 0x000080FF,
                                                   0x00FF00FF, 0x00FFFF00, 0x00FFFFFF};

struct PadPreviewDesc {
    PadPreviewType type = PadPreviewType::None;
    int32_t periodMs = 0;   // 0: no timer
    int32_t cells = 0;      // n, the cells of the frame
    int32_t k = 10;         // brightness factor of ScaleColour
    int32_t direction = 3;  // 3 or 4
    int32_t step = 0;
    std::vector<Colour> colours;       // the type's colour list
    int32_t offset = 0;                // rotate: the colour the stops start with
    std::array<int32_t, 4> picks{};    // random blend: the last picks
    std::array<int32_t, 5> samples{};  // samples: positions
    int32_t startCell = 0;             // ramp: F
    int32_t entry = 0;                 // blink: the colour shown next
    struct FillState {
        bool flash = false;
        bool backward = false;
        int32_t flashTime = 0;
        int32_t positionA = 0, positionB = 0;
        std::vector<int32_t> listA, listB;  // cell numbers, both from the top middle
        friend bool operator==(const FillState&, const FillState&) = default;
    } fill;
    // Per cell: which output entry it shows and its level (fill and ramp).
    std::vector<int32_t> colourIndex;
    std::vector<int32_t> level;
    std::vector<Colour> output;
    // Static, colour cycle, breathing: the mouse preview's description.
    std::optional<PreviewDesc> single;
};

struct PadPreviewInputs {
    int effect = 0;
    std::vector<Colour> swatches;  // colours of the shown swatches, in swatch order
    int speed = 1;                 // 1 to 3
    int32_t brightness = 0x100;    // the stored brightness value
    bool rightDirection = false;
    int32_t showEffect = 0;
    std::array<int, 4> bandCells{};  // the frame's bands (top, left, bottom, right)
};

// 0x20 -> 2, 0x50 -> 5, 0x70 -> 8, any other -> 10.
int PadBrightnessFactor(int32_t brightness);
// Nothing without ShowEffect; type None for the off effect and effects without a builder.
std::optional<PadPreviewDesc> BuildPadPreview(const PadPreviewInputs& in);

// Runs one pad description. After a step, either every lit pixel shows SingleColour() (PerCell()
// false) or each cell shows its entry of CellColours().
class PadAnimation {
public:
    PadAnimation();
    explicit PadAnimation(PadPreviewDesc desc);

    void Step();

    const PadPreviewDesc& State() const { return m_desc; }
    PadPreviewType Type() const { return m_desc.type; }
    bool PerCell() const;
    Colour SingleColour() const { return m_single.SingleColour(); }
    std::span<const Colour> CellColours() const { return m_cellColours; }

private:
    void StepShift();
    void StepRotate();
    void StepRandomBlend();
    void StepFill();
    void StepSamples();
    void StepRamp();
    void StepBlink();
    void UpdateCellColours();

    PadPreviewDesc m_desc;
    PreviewAnimation m_single;
    std::vector<Colour> m_cellColours;
    std::minstd_rand m_random;
};
