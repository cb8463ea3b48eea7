#pragma once
// A device picture lit through its light mask, for the lighting previews. Built once from the
// picture's red, green, blue copy and the mask: every pixel whose mask alpha is above 0 (and
// that belongs to a group) becomes one record of a table. A frame lights each record with the
// colour of its group, blending into one persistent image; pixels outside the mask never change
// and a frame allocates nothing. Groups are the bands of the mouse picture (rows from the top,
// a number of rows per band) or the cells of the pad's frame.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/Geometry.h"
#include "ui/skin/LightMask.h"

// How a picture shows a new frame: through a posted update (edits, starts), or painted at once
// (the animation's ticks: a posted update would wake the event loop a second time per frame).
enum class FrameRepaint { Posted, Now };

class LitPicture {
public:
    // Group of the pixel at (x, y): 0 to groupCount - 1, or -1 to leave the pixel unlit.
    using GroupOf = std::function<int(int x, int y)>;

    LitPicture() = default;
    // baseRgb: the picture as red, green, blue bytes, row by row, of the mask's size; a picture
    // of another size gives an empty lit picture.
    LitPicture(std::span<const uint8_t> baseRgb, const LightMask& mask, int groupCount,
               const GroupOf& groupOf);
    // Bands of rowsPerBand rows counted from the top, wrapping after bandCount bands.
    static LitPicture WithBands(std::span<const uint8_t> baseRgb, const LightMask& mask,
                                int rowsPerBand, int bandCount);

    // No picture (the lit image is null).
    bool Null() const { return m_image.isNull(); }
    // The picture with the last frame; device pixel ratio 1.
    const QImage& Image() const { return m_image; }
    // Bounding rectangle of the lit pixels (empty when none).
    QRect LitRect() const { return m_litRect; }
    // The squares of kRegionCell x kRegionCell pixels (on a grid from the top-left corner)
    // that hold lit pixels: what a frame changes, for repainting less than the rectangle.
    static constexpr int kRegionCell = 16;
    const QRegion& LitRegion() const { return m_litRegion; }
    size_t LitPixels() const { return m_pixels.size(); }
    int GroupCount() const { return m_groupCount; }

    // Every lit pixel back to the picture.
    void ShowBase();
    // Every lit pixel lit by one colour (0x00BBGGRR).
    void Paint(Colour colour);
    // Every lit pixel lit by its group's colour; groups past the end of the list get black.
    void Paint(std::span<const Colour> groupColours);

private:
    // One lit pixel. base holds (255 - alpha) * channel of the picture, so that a frame computes
    // (alpha * led + base) / 255 per channel: the exact value of
    // trunc(alpha/255 * led + (1 - alpha/255) * picture).
    struct Pixel {
        uint32_t offset;   // in pixels from the image's first pixel
        uint16_t base[3];  // red, green, blue
        uint16_t group;
        uint8_t alpha;
        uint8_t picture[3];  // the picture's red, green, blue
    };
    static_assert(sizeof(Pixel) == 16);

    static QRegion CellsOf(const std::vector<Pixel>& pixels, int stride, const QRect& bounds);

    QImage m_image;
    std::vector<Pixel> m_pixels;
    std::vector<Colour> m_groupColours;  // the frame's colour of each group
    QRect m_litRect;
    QRegion m_litRegion;
    int m_groupCount = 0;
};
