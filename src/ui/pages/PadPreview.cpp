/*
 * Turns the pad page's settings into an animation description and advances it tick by tick.
 * BuildPadFrame lays the cells out in walk order and CellMap ties pixels to them; BuildPadPreview
 * needs only the band counts and fills the tables its type uses. PadAnimation keeps that
 * description as its running state: for the per-cell types Step changes colourIndex, level or
 * output, and UpdateCellColours then joins them into the colours to paint. Static, colour cycle
 * and breathing are passed on to the mouse's PreviewAnimation instead.
 */
#include "ui/pages/PadPreview.h"

#include <algorithm>
#include <chrono>

#include "core/GlobalVar.h"

namespace {

constexpr int kCell = PadFrame::kCellSize;
constexpr int kFillPeriodMs = 70;
constexpr int kFlashMs = 500;
constexpr int kFillRampCells = 21;
constexpr int kRampPairs = 16;

// Positions along a band of `length` pixels: whole cells, then the narrower rest.
std::vector<std::pair<int, int>> CellSpans(int length) {
    std::vector<std::pair<int, int>> spans;  // offset from the band's start, size
    length = std::max(length, 0);
    for (int i = 0; i < length / kCell; ++i) spans.push_back({i * kCell, kCell});
    // 8 pixels give {0, 3}, {3, 3} and the rest {6, 2}.
    if (length % kCell != 0) spans.push_back({length - length % kCell, length % kCell});
    // A band shorter than a cell still has one (empty) cell.
    if (spans.empty()) spans.push_back({0, 0});
    return spans;
}

template <size_t N>
int BySpeed(const std::array<int, N>& values, int speed) {
    return values[size_t(std::clamp(speed, 1, int(N)) - 1)];
}

// The stops followed by the first of them again.
std::vector<Colour> Closed(std::span<const Colour> colours) {
    std::vector<Colour> list(colours.begin(), colours.end());
    if (!list.empty()) list.push_back(list.front());
    return list;
}

int Wrap(int64_t value, int n) {
    if (n <= 0) return 0;
    // The % of C++ keeps the sign of its left side: -2 % 10 is -2, and adding 10 before the second
    // % gives 8.
    return int(((value % n) + n) % n);
}

// Gives cell i the output entry i and sizes the three tables. It must run before FillGradient,
// which writes output by index.
void IdentityCells(PadPreviewDesc& d) {
    d.colourIndex.resize(size_t(d.cells));
    for (int i = 0; i < d.cells; ++i) d.colourIndex[size_t(i)] = i;
    d.level.assign(size_t(d.cells), 0);
    d.output.assign(size_t(d.cells), 0);
}

// Stops blended over the n cells with e = n / (stops - 1), scaled by k.
void FillGradient(PadPreviewDesc& d, std::span<const Colour> stops) {
    for (int i = 0; i < d.cells; ++i)
        d.output[size_t(i)] = ScaleColour(InterpolateColours(stops, d.cells, i), d.k);
}

void FillLists(PadPreviewDesc& d, const std::array<int, 4>& bands) {
    // With bands of 10, 6, 10 and 6 cells, n is 32, b is 5 and e is 21. List A runs from 5 to 21,
    // down the left side to the bottom middle; list B runs from 5 to 0 and then from 31 back to
    // 22, down the right side. Cell b heads both lists, so both fills start at the same cell.
    const int n = d.cells;
    const int b = bands[PadFrame::kTop] / 2;
    const int e = bands[PadFrame::kTop] + bands[PadFrame::kLeft] + bands[PadFrame::kBottom] / 2;
    auto& f = d.fill;
    // Only cells of the frame: a capped frame may end before E.
    for (int c = b; c <= e && c < n; ++c) f.listA.push_back(c);
    for (int c = std::min(b, n - 1); c >= 0; --c) f.listB.push_back(c);
    for (int c = n - 1; c > e; --c) f.listB.push_back(c);
}

}  // namespace

PadFrame BuildPadFrame(Point p1, Point p2, int w) {
    PadFrame frame;
    w = std::max(w, 0);
    // The top and bottom bands reach half the width past both corners, while the side bands run
    // only between them. Corners (10, 10) and (40, 30) with w 6 give a top band of 36 pixels, so
    // 12 cells, and a left band of 20 pixels, so 7 cells, the last one 2 pixels high.
    const int half = w / 2;
    struct BandRect {
        int left, top, right, bottom;
    };
    const std::array<BandRect, 4> bands{{
        {p1.x - half, p1.y - w, p2.x + half, p1.y},
        {p1.x - w, p1.y, p1.x, p2.y},
        {p1.x - half, p2.y, p2.x + half, p2.y + w},
        {p2.x, p1.y, p2.x + w, p2.y},
    }};
    for (int band = 0; band < 4; ++band) {
        const BandRect& r = bands[size_t(band)];
        const bool horizontal = band == PadFrame::kTop || band == PadFrame::kBottom;
        const int length = horizontal ? r.right - r.left : r.bottom - r.top;
        int count = 0;
        for (const auto& [offset, size] : CellSpans(length)) {
            // Tested before a cell is added, so a frame of exactly 820 cells is not marked as
            // capped. The break ends only this band; later bands run into the same test and count
            // 0.
            if (frame.Count() == PadFrame::kMaxCells) {
                frame.capped = true;
                break;
            }
            QRect cell;
            switch (band) {
                case PadFrame::kTop:  // from the right end leftwards
                    cell = QRect(r.right - offset - size, r.top, size, w);
                    break;
                case PadFrame::kLeft:  // from the top downwards
                    cell = QRect(r.left, r.top + offset, w, size);
                    break;
                case PadFrame::kBottom:  // from the left end rightwards
                    cell = QRect(r.left + offset, r.top, size, w);
                    break;
                default:  // right band, from the bottom upwards
                    cell = QRect(r.left, r.bottom - offset - size, w, size);
                    break;
            }
            frame.cells.push_back(cell);
            ++count;
        }
        frame.bandCells[size_t(band)] = count;
    }
    return frame;
}

PadFrame ConfiguredPadFrame() {
    return BuildPadFrame(gVar.pad.ptEft1, gVar.pad.ptEft2, gVar.pad.nEftGridW);
}

std::vector<int16_t> CellMap(const PadFrame& frame, QSize size) {
    std::vector<int16_t> map(size_t(std::max(size.width(), 0)) * size_t(std::max(size.height(), 0)),
                             -1);
    const QRect picture(QPoint(0, 0), size);
    for (int i = 0; i < frame.Count(); ++i) {
        // Cells are clipped to the picture: a frame placed partly outside lights what is inside.
        const QRect cell = frame.cells[size_t(i)].intersected(picture);
        // QRect's right() and bottom() are the last pixel inside, hence the <=. For a cell wholly
        // outside the picture the intersection is empty, its bottom lies above its top and nothing
        // is written.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                map[size_t(y) * size_t(size.width()) + size_t(x)] = int16_t(i);
    }
    return map;
}

int PadBrightnessFactor(int32_t brightness) {
    switch (brightness) {
        case 0x20:
            return 2;
        case 0x50:
            return 5;
        case 0x70:
            return 8;
        default:
            return 10;
    }
}

std::optional<PadPreviewDesc> BuildPadPreview(const PadPreviewInputs& in) {
    if (in.showEffect == 0) return std::nullopt;
    PadPreviewDesc d;
    int n = 0;
    for (int c : in.bandCells) n += std::max(c, 0);
    d.cells = std::min(n, PadFrame::kMaxCells);
    d.k = PadBrightnessFactor(in.brightness);
    d.direction = in.rightDirection ? 4 : 3;
    const std::vector<Colour> rainbow = Closed(kPadPreviewColours);
    // Without cells the type stays None, so the cases below can rely on at least one cell.
    if (d.cells == 0) return d;
    switch (in.effect) {
        case 0:  // a brightness ramp over the rainbow
            d.type = PadPreviewType::Ramp;
            d.periodMs = 70;
            d.step = BySpeed(std::array{22, 28, 42}, in.speed);
            d.startCell = d.direction == 3 ? 0 : d.cells - 1;
            IdentityCells(d);
            FillGradient(d, rainbow);
            break;
        case 1: {
            if (in.swatches.empty()) return d;
            PreviewDesc single;
            single.type = PreviewType::Static;
            single.colours[0] = ScaleColour(in.swatches.front(), d.k);
            single.colourCount = 1;
            // periodMs stays 0: a single step sets the colour and no timer is needed.
            d.type = PadPreviewType::Static;
            d.single = single;
            break;
        }
        case 2:
            d.type = PadPreviewType::Shift;
            d.periodMs = BySpeed(std::array{70, 50, 40}, in.speed);
            d.step = BySpeed(std::array{8, 10, 16}, in.speed);
            IdentityCells(d);
            // The gradient is computed once, brightness included; StepShift only moves the indexes
            // into it.
            FillGradient(d, rainbow);
            break;
        case 3: {
            // The mouse's breathing over the shown swatches.
            PreviewInputs mouse;
            mouse.effect = 2;
            mouse.speed = in.speed;
            mouse.showEffect = 1;
            mouse.swatches = in.swatches;
            d.single = BuildStandardPreview(mouse);
            if (!d.single || d.single->type == PreviewType::None) return PadPreviewDesc{};
            d.type = PadPreviewType::Breathing;
            d.periodMs = d.single->periodMs;
            break;
        }
        case 4:
            d.type = PadPreviewType::Rotate;
            d.periodMs = BySpeed(std::array{1000, 500, 300}, in.speed);
            d.colours.assign(kPadPreviewColours.begin(), kPadPreviewColours.end());
            // Replaces the direction set above, so the rotation runs the same way for either
            // setting.
            d.direction = 3;
            IdentityCells(d);
            break;
        case 5: {
            // The mouse's colour cycle, over the pad's colours.
            PreviewInputs mouse;
            mouse.effect = 4;
            mouse.speed = in.speed;
            mouse.showEffect = 1;
            d.single = BuildStandardPreview(mouse);
            if (!d.single) return PadPreviewDesc{};
            // The rainbow has eight entries, the seven colours and the first again. The target
            // array must have room for them, as std::copy checks nothing.
            d.single->colourCount = int32_t(rainbow.size());
            std::copy(rainbow.begin(), rainbow.end(), d.single->colours.begin());
            d.type = PadPreviewType::ColourCycle;
            d.periodMs = d.single->periodMs;
            break;
        }
        case 6: {
            d.type = PadPreviewType::Samples;
            d.periodMs = 80;
            d.colours = rainbow;
            d.step = BySpeed(std::array{2, 4, 7}, in.speed);
            // With 100 cells the samples start at 0, 20, 40, 60 and 0. The first and the last
            // start and move alike, so they stay equal and the gradient's two end stops keep the
            // same colour.
            const int q = d.cells / 5;
            d.samples = {0, q, 2 * q, 3 * q, 0};
            IdentityCells(d);
            break;
        }
        case 7: {
            d.type = PadPreviewType::Fill;
            d.periodMs = kFillPeriodMs;
            d.step = BySpeed(std::array{10, 18, 24}, in.speed);
            IdentityCells(d);
            FillLists(d, in.bandCells);
            static constexpr std::array<Colour, 9> kFillStops{0x000000FF, 0x000000FF, 0x000000FF,
                                                              0x00FF00FF, 0x0000FF00, 0x00FF00FF,
                                                              0x0000FF00, 0x00FF00FF, 0x000000FF};
            FillGradient(d, kFillStops);
            break;
        }
        case 8:
            d.type = PadPreviewType::RandomBlend;
            d.periodMs = BySpeed(std::array{1000, 500, 200}, in.speed);
            d.colours.assign(kPadPreviewColours.begin(), kPadPreviewColours.end());
            IdentityCells(d);
            break;
        case 9:
            d.type = PadPreviewType::Blink;
            d.periodMs = BySpeed(std::array{800, 400, 300}, in.speed);
            // A zero colour after each pad colour makes fourteen entries: at speed 1 a colour
            // shows for 800 ms, then zero for 800 ms.
            for (Colour c : kPadPreviewColours) {
                d.colours.push_back(c);
                d.colours.push_back(0);
            }
            d.colourIndex.assign(size_t(d.cells), 0);
            d.level.assign(size_t(d.cells), 0);
            d.output.assign(1, 0);
            break;
        default:  // the off effect
            break;
    }
    return d;
}

// ---------------------------------------------------------------------------------------------

PadAnimation::PadAnimation() : PadAnimation(PadPreviewDesc{}) {}

PadAnimation::PadAnimation(PadPreviewDesc desc)
    : m_desc(std::move(desc)),
      m_random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())) {
    if (m_desc.single) m_single = PreviewAnimation(*m_desc.single);
    // The per-cell tables hold one entry per cell whatever the description said.
    const size_t n = size_t(std::clamp(m_desc.cells, 0, PadFrame::kMaxCells));
    m_desc.cells = int32_t(n);
    if (PerCell()) {
        m_desc.colourIndex.resize(n, 0);
        m_desc.level.resize(n, 0);
        if (m_desc.output.empty()) m_desc.output.assign(1, 0);
        for (int32_t& c : m_desc.colourIndex) c = Wrap(c, int(m_desc.output.size()));
    }
    m_cellColours.assign(n, 0);
    m_desc.picks[0] = -1;  // no colour picked before the first tick
}

bool PadAnimation::PerCell() const {
    switch (m_desc.type) {
        case PadPreviewType::None:
        case PadPreviewType::Static:
        case PadPreviewType::ColourCycle:
        case PadPreviewType::Breathing:
            return false;
        default:
            return m_desc.cells > 0;
    }
}

void PadAnimation::Step() {
    switch (m_desc.type) {
        case PadPreviewType::None:
            return;
        case PadPreviewType::Static:
        case PadPreviewType::ColourCycle:
        case PadPreviewType::Breathing:
            m_single.Step();
            return;
        default:
            break;
    }
    // The steps below write to tables that the constructor sizes only for a per-cell description.
    if (!PerCell()) return;
    switch (m_desc.type) {
        case PadPreviewType::Shift:
            StepShift();
            break;
        case PadPreviewType::Rotate:
            StepRotate();
            break;
        case PadPreviewType::RandomBlend:
            StepRandomBlend();
            break;
        case PadPreviewType::Fill:
            StepFill();
            break;
        case PadPreviewType::Samples:
            StepSamples();
            break;
        case PadPreviewType::Ramp:
            StepRamp();
            break;
        case PadPreviewType::Blink:
            StepBlink();
            break;
        default:
            break;
    }
    UpdateCellColours();
}

void PadAnimation::StepShift() {
    const int n = m_desc.cells, g = m_desc.step;
    for (int32_t& c : m_desc.colourIndex) {
        int64_t next = 0;
        // With n 100 and g 8, direction 3 moves index 50 to 58, but 95 to 95 + 16 - 100 = 11.
        // Direction 4 moves 3 to 3 - 16 + 100 = 87.
        if (m_desc.direction == 3)
            next = c + g >= n ? int64_t(c) + 2 * g - n : c + g;
        else
            next = c - g < 0 ? int64_t(c) - 2 * g + n : c - g;
        // The double jump at the wrap leaves a small frame (n below 2g): bring it back.
        c = Wrap(next, n);
    }
}

void PadAnimation::StepRotate() {
    const int count = int(m_desc.colours.size());
    if (count == 0) return;
    std::array<Colour, 8> stops{};
    // With offset 5 the stops are colours 5, 6, 0, 1, 2, 3, 4 and then 5 again. The repeated first
    // stop closes the gradient where the last cell meets the first.
    for (int j = 0; j < 7; ++j)
        stops[size_t(j)] = m_desc.colours[size_t(Wrap(m_desc.offset + j, count))];
    stops[7] = stops[0];
    for (int i = 0; i < m_desc.cells; ++i)
        m_desc.output[size_t(i)] =
            ScaleColour(InterpolateColours(stops, m_desc.cells, i), m_desc.k);
    m_desc.offset = m_desc.direction == 3 ? (m_desc.offset + 1 > 6 ? 0 : m_desc.offset + 1)
                                          : (m_desc.offset - 1 < 0 ? 6 : m_desc.offset - 1);
}

void PadAnimation::StepRandomBlend() {
    const int count = int(m_desc.colours.size());
    // With a single colour the loop in pickOtherThan could run for ever, since each new draw would
    // equal the pick before it.
    if (count < 2) return;
    // Each pick differs from the one before it; the first from the first of the last tick.
    auto pickOtherThan = [&](int before) {
        std::uniform_int_distribution<int> any(0, count - 1);
        int pick = any(m_random);
        while (pick == before) pick = any(m_random);
        return pick;
    };
    int before = m_desc.picks[0];
    for (int m = 0; m < 4; ++m) {
        m_desc.picks[size_t(m)] = pickOtherThan(before);
        before = m_desc.picks[size_t(m)];
    }
    std::array<Colour, 5> stops{};
    for (int m = 0; m < 4; ++m) stops[size_t(m)] = m_desc.colours[size_t(m_desc.picks[size_t(m)])];
    // Closes the gradient round the frame. The fourth pick may equal the first: 2, 5, 1, 2 ends on
    // a stretch of one colour.
    stops[4] = stops[0];
    for (int i = 0; i < m_desc.cells; ++i)
        m_desc.output[size_t(i)] =
            ScaleColour(InterpolateColours(stops, m_desc.cells, i), m_desc.k);
}

void PadAnimation::StepFill() {
    auto& f = m_desc.fill;
    // The positions stand still while the flash lasts. At 70 ms a tick, seven ticks make 490 ms
    // and the eighth 560, so it takes eight ticks.
    if (f.flash) {
        std::fill(m_desc.level.begin(), m_desc.level.end(), 255);
        f.flashTime += m_desc.periodMs;
        if (f.flashTime >= kFlashMs) {
            f.flashTime = 0;
            f.flash = false;
        }
        return;
    }
    const int lengthA = int(f.listA.size());
    // List A alone decides when to turn. With 17 entries and step 10 the position goes 10, 20, and
    // after the flash 10, 0, -10, then forwards again from 0. The turning tick still draws its own
    // levels; the flash begins with the next one.
    if (!f.backward) {
        f.positionA += m_desc.step;
        f.positionB += m_desc.step;
        if (f.positionA >= lengthA) {
            f.flash = true;
            f.backward = true;
        }
    } else {
        f.positionA -= m_desc.step;
        f.positionB -= m_desc.step;
        if (f.positionA < 0) f.backward = false;
    }
    // Cleared first, because light writes only the entries up to the position.
    std::fill(m_desc.level.begin(), m_desc.level.end(), 0);
    auto light = [&](const std::vector<int32_t>& list, int position) {
        // From the position back to the first entry: a ramp of 21 cells, then full.
        for (int j = position, reached = 0; j >= 0; --j, ++reached) {
            // Entries past the end are skipped but still counted in reached, so the ramp runs off
            // the list smoothly: at position 20 of 17 entries the last one gets 12 * 4 = 48.
            if (j >= int(list.size())) continue;
            const int cell = list[size_t(j)];
            if (cell < 0 || cell >= m_desc.cells) continue;
            m_desc.level[size_t(cell)] = reached < kFillRampCells ? 12 * reached : 255;
        }
    };
    light(f.listA, f.positionA);
    light(f.listB, f.positionB);
}

void PadAnimation::StepSamples() {
    const int n = m_desc.cells;
    std::array<Colour, 5> stops{};
    for (size_t m = 0; m < stops.size(); ++m) {
        // Read before the sample moves, so the first tick shows the start positions. Brightness is
        // left to the last loop, or it would be applied twice.
        stops[m] = InterpolateColours(m_desc.colours, n, m_desc.samples[m]);
        m_desc.samples[m] += m_desc.step;
        // The overshoot is dropped: with 100 cells and step 7, 98 goes to 0 and not to 5.
        if (m_desc.samples[m] >= n) m_desc.samples[m] = 0;
    }
    for (int i = 0; i < n; ++i)
        m_desc.output[size_t(i)] = ScaleColour(InterpolateColours(stops, n, i), m_desc.k);
}

void PadAnimation::StepRamp() {
    const int n = m_desc.cells, g = m_desc.step;
    const bool forwards = m_desc.direction == 3;
    // Sixteen pairs rise from 10 to 250 forwards and from 50 to 245 backwards, over 32 cells.
    const int first = forwards ? 10 : 50, rise = forwards ? 16 : 13;
    int cell = Wrap(m_desc.startCell, n);
    auto set = [&](int level) {
        m_desc.level[size_t(cell)] = level;
        cell = Wrap(cell + (forwards ? 1 : -1), n);
    };
    for (int pair = 0; pair < kRampPairs; ++pair) {
        set(first + rise * pair);
        set(first + rise * pair);
    }
    // The 32 cells above go right round a frame of up to 30, and with n - 30 more they do so for
    // larger ones. Each cell thus gets a level on each tick, and level needs no clearing as in
    // StepFill.
    if (n > 30) {
        // Further pairs at full level, one less per pair, until n - 30 more cells are set.
        for (int done = 0, level = 255; done < n - 30; --level) {
            // With 100 cells the 70 further ones take 35 pairs, from 255 down to 221. With 820
            // cells the last pair would reach 255 - 394, hence the std::max.
            for (int inPair = 0; inPair < 2 && done < n - 30; ++inPair, ++done)
                set(std::max(level, 0));
        }
    }
    // The start moves against the order in which the levels are set. Forwards with n 100 and g 22
    // it goes 0, 56, 34, 12, 68: passing the end costs a second g, as in StepShift.
    int64_t f = m_desc.startCell;
    if (forwards)
        f = f - g < 0 ? f - g + n - g : f - g;
    else
        f = f + g >= n ? f + g - n + g : f + g;
    m_desc.startCell = Wrap(f, n);
}

void PadAnimation::StepBlink() {
    const int count = int(m_desc.colours.size());
    if (count == 0) return;
    m_desc.entry = Wrap(m_desc.entry, count);
    // The entry is read first and moved on afterwards, so the first tick shows the first colour.
    m_desc.output[0] = m_desc.colours[size_t(m_desc.entry)];
    m_desc.entry = (m_desc.entry + 1) % count;
    std::fill(m_desc.colourIndex.begin(), m_desc.colourIndex.end(), 0);
}

void PadAnimation::UpdateCellColours() {
    // Only these two types keep level up to date. Shift and the others leave it at the 0 it was
    // filled with, so their colours must bypass it.
    const bool levelled =
        m_desc.type == PadPreviewType::Fill || m_desc.type == PadPreviewType::Ramp;
    const int outputs = int(m_desc.output.size());
    for (int i = 0; i < m_desc.cells; ++i) {
        const int index = m_desc.colourIndex[size_t(i)];
        const Colour c = index >= 0 && index < outputs ? m_desc.output[size_t(index)] : 0;
        m_cellColours[size_t(i)] = levelled ? ApplyLevel(c, m_desc.level[size_t(i)]) : c;
    }
}
