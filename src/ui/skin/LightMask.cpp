/*
 * Turns mask pictures into per-pixel strengths and lights a base picture with them. LoadLightMask
 * compares the mask's size with the device picture before MaskFromImage keeps its alpha bytes.
 * BaseRgb lays the picture out in the same row order, so entry i of the mask belongs to bytes 3i
 * to 3i + 2 of the base, and PaintLight walks both with one running index.
 */
#include "ui/skin/LightMask.h"

#include "core/TextUtil.h"
#include "ui/skin/SkinImage.h"

std::vector<uint8_t> BaseRgb(const QImage& picture) {
    std::vector<uint8_t> rgb;
    if (picture.isNull()) return rgb;
    // The conversion makes the QRgb cast below valid for any source format and gives channels that
    // are not premultiplied by alpha.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    rgb.reserve(size_t(argb.width()) * argb.height() * 3);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            rgb.push_back(uint8_t(qRed(row[x])));
            rgb.push_back(uint8_t(qGreen(row[x])));
            rgb.push_back(uint8_t(qBlue(row[x])));
        }
    }
    return rgb;
}

LightMask MaskFromImage(const QImage& mask) {
    LightMask out;
    if (mask.isNull()) return out;
    const QImage argb = mask.convertToFormat(QImage::Format_ARGB32);
    out.width = argb.width();
    out.height = argb.height();
    out.alpha.reserve(size_t(out.width) * out.height);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) out.alpha.push_back(uint8_t(qAlpha(row[x])));
    }
    return out;
}

MaskResult LoadLightMask(const std::string& baseName, const QImage& picture, bool showEffect) {
    MaskResult result;
    const QImage mask = LoadFixedSkinImage(baseName + ".skn");
    if (mask.isNull()) {
        result.status = MaskStatus::Missing;
        if (showEffect) result.message = baseName + " is not exist";
        return result;
    }
    // A null picture has size 0 x 0, so an existing mask is then a mismatch. Unlike a missing
    // mask, a mismatch sets its message whatever showEffect says.
    if (mask.size() != picture.size()) {
        result.status = MaskStatus::SizeMismatch;
        result.message = Format("the size of %s is not equals m_imgNormal", baseName.c_str());
        return result;
    }
    result.status = MaskStatus::Loaded;
    result.mask = MaskFromImage(mask);
    return result;
}

// The operands promote to int and the sum is at most 255 * 255, so the quotient fits a byte. Alpha
// 128, led 255 and base 0 give 32640 / 255 = 128.
uint8_t BlendChannel(uint8_t alpha, uint8_t led, uint8_t base) {
    // In integers: floating point loses the exact value, e.g. alpha 5 over led = picture = 5
    // would give 4.
    return uint8_t((alpha * led + (255 - alpha) * base) / 255);
}

QImage PaintLight(const std::vector<uint8_t>& baseRgb, const LightMask& mask, Colour led) {
    if (mask.Empty() || baseRgb.size() != mask.alpha.size() * 3) return {};
    QImage out(mask.width, mask.height, QImage::Format_RGB32);
    const uint8_t l[3] = {uint8_t(led & 0xFF), uint8_t((led >> 8) & 0xFF),
                          uint8_t((led >> 16) & 0xFF)};
    size_t i = 0;
    for (int y = 0; y < mask.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < mask.width; ++x, ++i) {
            const uint8_t a = mask.alpha[i];
            const uint8_t* b = &baseRgb[i * 3];
            // Alpha 0 would blend to the base value anyway; the test only saves the arithmetic.
            row[x] = a == 0 ? qRgb(b[0], b[1], b[2])
                            : qRgb(BlendChannel(a, l[0], b[0]), BlendChannel(a, l[1], b[1]),
                                   BlendChannel(a, l[2], b[2]));
        }
    }
    return out;
}
