/*
 * Lights a picture through its mask by rewriting only the pixels that can change. The constructor
 * copies the whole picture into the image once and records the lit pixels with the unlit share of
 * their blend already multiplied out. After that the Paint calls and ShowBase run over those
 * records and leave all other pixels alone. Input that does not fit together leaves the object in
 * its default state, in which painting does nothing.
 */
#include "ui/skin/LitPicture.h"

#include <algorithm>
#include <limits>

namespace {

// base already contains (255 - alpha) * channel. For alpha 128, led 255 and a picture value of 100
// it is 12700, and (32640 + 12700) / 255 gives 177. The result never passes 255, so the channels
// can be shifted together without masking.
uint32_t Lit(uint32_t alpha, uint32_t led, uint32_t base) {
    return (alpha * led + base) / 255;
}

}  // namespace

LitPicture::LitPicture(std::span<const uint8_t> baseRgb, const LightMask& mask, int groupCount,
                       const GroupOf& groupOf) {
    const size_t count = size_t(mask.width) * size_t(mask.height);
    if (mask.Empty() || mask.alpha.size() != count || baseRgb.size() != count * 3) return;
    // A record stores its group in 16 bits, so at most 65536 groups (0 to 65535) are allowed. A
    // negative count becomes 0, and then no pixel is lit.
    m_groupCount = std::clamp(groupCount, 0, int(std::numeric_limits<uint16_t>::max()) + 1);
    m_image = QImage(mask.width, mask.height, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(1.0);
    // Offsets count whole scan lines in pixels, so a frame can index from the image's first pixel
    // without computing rows.
    const int stride = int(m_image.bytesPerLine() / sizeof(QRgb));
    int left = mask.width, top = mask.height, right = -1, bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < mask.width; ++x) {
            const size_t i = size_t(y) * size_t(mask.width) + size_t(x);
            const uint8_t* rgb = &baseRgb[i * 3];
            row[x] = qRgb(rgb[0], rgb[1], rgb[2]);
            const uint8_t alpha = mask.alpha[i];
            if (alpha == 0) continue;
            const int group = groupOf(x, y);
            if (group < 0 || group >= m_groupCount) continue;
            // With alpha at least 1 the products reach at most 254 * 255 = 64770, which fits
            // uint16_t.
            const uint16_t rest = uint16_t(255 - alpha);
            m_pixels.push_back(
                {uint32_t(y * stride + x),
                 {uint16_t(rest * rgb[0]), uint16_t(rest * rgb[1]), uint16_t(rest * rgb[2])},
                 uint16_t(group),
                 alpha,
                 {rgb[0], rgb[1], rgb[2]}});
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    // right is still -1 when no pixel was recorded. QRect built from two points includes both
    // corners, so no 1 is added.
    if (right >= 0) m_litRect = QRect(QPoint(left, top), QPoint(right, bottom));
    m_groupColours.assign(size_t(m_groupCount), 0);
    m_litRegion = CellsOf(m_pixels, stride, m_image.rect());
}

// Sizes are rounded up so that partial cells at the edges count. In a 20 x 20 picture, a lit pixel
// at (17, 3) marks column 1 of row 0, and clipping to the bounds leaves a rectangle 4 wide and 16
// high.
QRegion LitPicture::CellsOf(const std::vector<Pixel>& pixels, int stride, const QRect& bounds) {
    const int columns = (bounds.width() + kRegionCell - 1) / kRegionCell;
    const int rows = (bounds.height() + kRegionCell - 1) / kRegionCell;
    std::vector<bool> lit(size_t(columns) * size_t(rows));
    for (const Pixel& p : pixels) {
        const int x = int(p.offset % uint32_t(stride)), y = int(p.offset / uint32_t(stride));
        lit[size_t(y / kRegionCell) * size_t(columns) + size_t(x / kRegionCell)] = true;
    }
    // One rectangle per run of lit cells in a row of cells; QRegion joins them further.
    QRegion region;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!lit[size_t(r) * size_t(columns) + size_t(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && lit[size_t(r) * size_t(columns) + size_t(c)]) ++c;
            region +=
                QRect(first * kRegionCell, r * kRegionCell, (c - first) * kRegionCell, kRegionCell)
                    .intersected(bounds);
        }
    return region;
}

LitPicture LitPicture::WithBands(std::span<const uint8_t> baseRgb, const LightMask& mask,
                                 int rowsPerBand, int bandCount) {
    // Both values are divisors in the lambda, so they must be at least 1. With 10 rows per band
    // and 3 bands, row 35 is in band 35 / 10 % 3 = 0.
    rowsPerBand = std::max(rowsPerBand, 1);
    bandCount = std::max(bandCount, 1);
    return LitPicture(baseRgb, mask, bandCount,
                      [=](int, int y) { return (y / rowsPerBand) % bandCount; });
}

void LitPicture::ShowBase() {
    if (m_image.isNull()) return;
    QRgb* bits = reinterpret_cast<QRgb*>(m_image.bits());
    for (const Pixel& p : m_pixels) bits[p.offset] = qRgb(p.picture[0], p.picture[1], p.picture[2]);
}

void LitPicture::Paint(Colour colour) {
    if (m_image.isNull()) return;
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // If a caller still holds a copy of Image(), bits() detaches first and that copy keeps the
    // earlier frame.
    QRgb* bits = reinterpret_cast<QRgb*>(m_image.bits());
    for (const Pixel& p : m_pixels)
        bits[p.offset] = 0xFF000000u | Lit(p.alpha, r, p.base[0]) << 16 |
                         Lit(p.alpha, g, p.base[1]) << 8 | Lit(p.alpha, b, p.base[2]);
}

void LitPicture::Paint(std::span<const Colour> groupColours) {
    if (m_image.isNull()) return;
    // Surplus colours are ignored. Two colours for four groups leave groups 2 and 3 black, which
    // dims their pixels according to alpha instead of showing the picture.
    const size_t known = std::min(groupColours.size(), m_groupColours.size());
    std::copy_n(groupColours.begin(), known, m_groupColours.begin());
    std::fill(m_groupColours.begin() + ptrdiff_t(known), m_groupColours.end(), 0);
    QRgb* bits = reinterpret_cast<QRgb*>(m_image.bits());
    for (const Pixel& p : m_pixels) {
        const Colour c = m_groupColours[p.group];
        bits[p.offset] = 0xFF000000u | Lit(p.alpha, c & 0xFF, p.base[0]) << 16 |
                         Lit(p.alpha, (c >> 8) & 0xFF, p.base[1]) << 8 |
                         Lit(p.alpha, (c >> 16) & 0xFF, p.base[2]);
    }
}
