/*
 * Supplies the colour themes and the painting helpers from which the skin pictures are built. A
 * picture function typically gets a transparent canvas from NewImage, turns on smoothing, builds a
 * path and hands it to Body, Glow or Stroke. Those helpers share the caller's painter and leave
 * their own pen and brush set on it, so callers must set both again before drawing directly.
 * Digits are drawn as line segments, which keeps them independent of fonts.
 */
#include "Draw.h"

#include <QLinearGradient>
#include <string>

namespace skin {

// Sets only the two accents, which have no default in Theme; the other colours come from its
// member initialisers.
Theme DarkTheme() {
    Theme t;
    t.accent = QColor(0x36, 0xa9, 0xe1);
    t.accentHi = QColor(0x8f, 0xd8, 0xff);
    return t;
}

Theme EmberTheme() {
    Theme t;
    t.accent = QColor(0xff, 0x5a, 0x36);
    t.accentHi = QColor(0xff, 0xb0, 0x8a);
    // A warmer ground under the pages.
    t.pageTop = QColor(0x1a, 0x14, 0x13);
    t.pageBottom = QColor(0x12, 0x0d, 0x0c);
    return t;
}

QImage NewImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so without this fill the unpainted areas would hold
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

void Antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// At t = 0 the result is a, at t = 1 it is b. Nothing is clamped, so t must stay within 0 to 1.
// For example, red 54 and 18 at 0.35 give 54 - 36 * 0.35 = 41.4.
QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Only the top-left and bottom-right corners are cut; the other two stay square. The cut must not
// exceed the width or the height, or the edges would cross.
QPainterPath ChamferPath(const QRectF& r, double cut) {
    QPainterPath path;
    path.moveTo(r.left() + cut, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - cut);
    path.lineTo(r.right() - cut, r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + cut);
    path.closeSubpath();
    return path;
}

QPainterPath RoundPath(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void Body(QPainter& p, const QPainterPath& path, QColor top, QColor bottom, QColor outline) {
    const QRectF box = path.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    // A fully transparent outline colour means no outline at all.
    if (outline.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(outline, 1.0));
        p.drawPath(path);
    }
}

void Glow(QPainter& p, const QPainterPath& path, QColor colour, int radius) {
    p.setBrush(Qt::NoBrush);
    for (int i = radius; i >= 1; --i) {
        // For radius 3 and alpha 140 the strokes are 6, 4 and 2 wide with alpha 15, 31 and 46.
        // They overlap, so the light builds up towards the path. A radius of 0 skips the loop and
        // with it the division.
        const int alpha = colour.alpha() * (radius - i + 1) / (radius * 3);
        p.setPen(
            QPen(WithAlpha(colour, alpha), i * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
}

void Stroke(QPainter& p, const QPainterPath& path, QColor colour, double width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

namespace {

// Segment bits: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g
// middle.
constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                         0x6d, 0x7d, 0x07, 0x7f, 0x6f};

void DrawDigit(QPainter& p, const QRectF& r, int digit, QColor colour, double stroke) {
    const double l = r.left(), t = r.top(), w = r.width(), h = r.height();
    const QPointF tl(l, t), tr(l + w, t), ml(l, t + h / 2), mr(l + w, t + h / 2), bl(l, t + h),
        br(l + w, t + h);
    // The order must match the segment bits, as bit i selects seg[i].
    const QLineF seg[7] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}};
    QPainterPath path;
    for (int i = 0; i < 7; ++i) {
        if (kSegments[digit] & (1u << i)) {
            path.moveTo(seg[i].p1());
            path.lineTo(seg[i].p2());
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

}  // namespace

void DrawDigits(QPainter& p, const QRectF& box, int value, QColor colour, double stroke) {
    const std::string text = std::to_string(value);
    const double gap = box.width() * 0.18;
    const int n = static_cast<int>(text.size());
    // The digits share what the gaps leave: a box 100 wide with two digits gives 41 + 18 + 41.
    // From seven digits on, the gaps alone would exceed the box.
    const double digitW = (box.width() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        const QRectF r(box.left() + i * (digitW + gap), box.top(), digitW, box.height());
        // The value must not be negative, because a minus sign would give an index below zero.
        DrawDigit(p, r, text[i] - '0', colour, stroke);
    }
}

}  // namespace skin
