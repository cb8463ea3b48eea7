// The mouse and pad pictures with their named parts, and the light masks that go with them.
#include <QLinearGradient>
#include <QRadialGradient>

#include "Art.h"
#include "MouseParts.h"
#include "SkinManifest.h"

namespace skin {
namespace {

// The mouse is drawn on a 460 x 560 design canvas and scaled into its picture, so that it fits
// between the top of the mouse container and the lower band of its panels.
constexpr qreal kDesignWidth = 460;
constexpr qreal kDesignHeight = 560;

QRectF DesignRect(MousePart part) {
    switch (part) {
        case MousePart::Left:
            return QRectF(120, 38, 96, 200);
        case MousePart::Right:
            return QRectF(244, 38, 96, 200);
        case MousePart::Wheel:
            return QRectF(219, 88, 22, 66);
        case MousePart::Dpi:
            return QRectF(221, 170, 18, 30);
        case MousePart::Forward:
            return QRectF(92, 252, 22, 44);
        case MousePart::Back:
            return QRectF(92, 304, 22, 44);
    }
    return {};
}

void ScaleToPicture(QPainter& p, int w, int h) {
    p.scale(w / kDesignWidth, h / kDesignHeight);
}

QPainterPath MouseBody() {
    QPainterPath b;
    b.moveTo(230, 38);
    b.cubicTo(300, 38, 335, 80, 340, 150);
    b.cubicTo(345, 230, 365, 300, 362, 380);
    b.cubicTo(358, 470, 310, 522, 230, 524);
    b.cubicTo(150, 522, 102, 470, 98, 380);
    b.cubicTo(95, 300, 115, 230, 120, 150);
    b.cubicTo(125, 80, 160, 38, 230, 38);
    b.closeSubpath();
    return b;
}

// The button shells: everything of the body in front of the rear seam.
QPainterPath FrontZone() {
    QPainterPath f;
    f.moveTo(0, 0);
    f.lineTo(460, 0);
    f.lineTo(460, 212);
    f.quadTo(230, 262, 0, 212);
    f.closeSubpath();
    return f;
}

QPainterPath RectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

QPainterPath Part(MousePart part) {
    const QRectF r = DesignRect(part);
    QPainterPath path;
    switch (part) {
        case MousePart::Left:
            return MouseBody()
                .intersected(FrontZone())
                .intersected(RectPath(QRectF(0, 0, 216, 560)));
        case MousePart::Right:
            return MouseBody()
                .intersected(FrontZone())
                .intersected(RectPath(QRectF(244, 0, 216, 560)));
        case MousePart::Wheel:
            path.addRoundedRect(r, 10, 10);
            return path;
        case MousePart::Dpi:
            path.addRoundedRect(r, 5, 5);
            return path;
        default:
            path.addRoundedRect(r, 8, 8);
            return path;
    }
}

QPainterPath RearStrip() {
    QPainterPath strip;
    strip.moveTo(100, 410);
    strip.cubicTo(112, 480, 160, 516, 230, 517);
    strip.cubicTo(300, 516, 348, 480, 360, 410);
    return strip;
}

const QRectF kLogo(200, 372, 60, 60);

void PaintMouse(QPainter& p, const Theme& t, bool highlighted) {
    Antialias(p);
    const QPainterPath body = MouseBody();
    // Ground shadow.
    QRadialGradient shadow(QPointF(230, 300), 260);
    shadow.setColorAt(0.55, WithAlpha(Qt::black, 110));
    shadow.setColorAt(1, WithAlpha(Qt::black, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(232, 296), 160, 258);

    QLinearGradient shell(100, 40, 360, 520);
    shell.setColorAt(0, QColor(0x3a, 0x40, 0x4c));
    shell.setColorAt(0.35, QColor(0x20, 0x24, 0x2c));
    shell.setColorAt(1, QColor(0x0e, 0x10, 0x14));
    p.setPen(QPen(t.lineHi, 1.2));
    p.setBrush(shell);
    p.drawPath(body);

    // Buttons: slightly lighter shells with seams.
    for (MousePart part : {MousePart::Left, MousePart::Right}) {
        QLinearGradient g(0, 40, 0, 240);
        g.setColorAt(0, QColor(0x44, 0x4b, 0x58));
        g.setColorAt(1, QColor(0x24, 0x28, 0x30));
        p.setPen(QPen(QColor(0x08, 0x09, 0x0c), 1.5));
        p.setBrush(g);
        p.drawPath(Part(part));
    }
    // Centre channel.
    QPainterPath channel;
    channel.addRoundedRect(QRectF(216, 70, 28, 150), 12, 12);
    p.setPen(QPen(QColor(0x08, 0x09, 0x0c), 1.2));
    p.setBrush(QColor(0x0d, 0x0f, 0x13));
    p.drawPath(channel);

    // Wheel with ribs.
    const QPainterPath wheel = Part(MousePart::Wheel);
    QLinearGradient wg(219, 0, 241, 0);
    wg.setColorAt(0, QColor(0x1c, 0x1f, 0x26));
    wg.setColorAt(0.5, QColor(0x4a, 0x52, 0x60));
    wg.setColorAt(1, QColor(0x1c, 0x1f, 0x26));
    p.setPen(QPen(QColor(0x08, 0x09, 0x0c), 1));
    p.setBrush(wg);
    p.drawPath(wheel);
    p.setPen(QPen(WithAlpha(Qt::black, 140), 1));
    for (int y = 94; y < 152; y += 5) p.drawLine(QPointF(222, y + 0.5), QPointF(238, y + 0.5));
    // DPI button.
    p.setPen(QPen(QColor(0x08, 0x09, 0x0c), 1));
    p.setBrush(QColor(0x2c, 0x31, 0x3b));
    p.drawPath(Part(MousePart::Dpi));
    p.fillRect(QRectF(226, 178, 8, 2), t.accent);
    p.fillRect(QRectF(226, 184, 8, 2), WithAlpha(t.accent, 150));
    p.fillRect(QRectF(226, 190, 8, 2), WithAlpha(t.accent, 80));
    // Side buttons on the left flank.
    for (MousePart part : {MousePart::Forward, MousePart::Back}) {
        p.setPen(QPen(QColor(0x08, 0x09, 0x0c), 1.2));
        p.setBrush(QColor(0x33, 0x39, 0x44));
        p.drawPath(Part(part));
    }
    // Specular sheen over the shell.
    QRadialGradient sheen(QPointF(175, 110), 160);
    sheen.setColorAt(0, WithAlpha(Qt::white, 34));
    sheen.setColorAt(1, WithAlpha(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawPath(body);

    // Unlit logo and rear light strip.
    p.setOpacity(0.35);
    DrawLogoMark(p, kLogo, t, false);
    p.setOpacity(1.0);
    Stroke(p, RearStrip(), WithAlpha(t.accent, 60), 5);

    if (highlighted) {
        for (int i = 0; i < kMousePartCount; ++i) {
            const QPainterPath path = Part(static_cast<MousePart>(i));
            Glow(p, path, WithAlpha(t.accent, 150), 3);
            p.setPen(QPen(t.accentHi, 1.5));
            p.setBrush(WithAlpha(t.accent, 110));
            p.drawPath(path);
        }
    }
}

QImage Mouse(const Theme& t, int w, int h, bool highlighted) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    ScaleToPicture(p, w, h);
    PaintMouse(p, t, highlighted);
    return img;
}

// Mask: white with the light's strength as alpha; only the alpha channel is read.
QImage MouseMask(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    ScaleToPicture(p, w, h);
    Glow(p, RearStrip(), QColor(255, 255, 255, 255), 4);
    Stroke(p, RearStrip(), Qt::white, 5);
    Theme white = t;
    white.accent = Qt::white;
    white.accentHi = Qt::white;
    DrawLogoMark(p, kLogo, white, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(Part(MousePart::Wheel));
    return img;
}

// The pad's outline, and its edge strip along the middle of the lit frame: the frame's bands lie
// outside the rectangle of (66, 31) and (454, 304), 18 pixels wide, so that every cell of the
// frame has light under it.
const QRectF kPad(38.5, 3.5, 443, 329);
const QRectF kPadStrip(57, 22, 406, 291);

QImage Pad(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath pad = RoundPath(kPad, 18);
    QLinearGradient cloth(0, kPad.top(), 0, kPad.bottom());
    cloth.setColorAt(0, QColor(0x1b, 0x1e, 0x25));
    cloth.setColorAt(1, QColor(0x0f, 0x11, 0x15));
    p.setPen(QPen(QColor(0x05, 0x06, 0x08), 2));
    p.setBrush(cloth);
    p.drawPath(pad);
    // Weave: fine diagonal hatching.
    p.save();
    p.setClipPath(RoundPath(kPad.adjusted(8, 8, -8, -8), 12));
    p.setPen(QPen(WithAlpha(Qt::white, 7), 1));
    for (int x = -h; x < w; x += 4) p.drawLine(QPointF(x, 0), QPointF(x + h, h));
    p.restore();
    // Light strip along the edge, shown unlit.
    Stroke(p, RoundPath(kPadStrip, 15), WithAlpha(t.accent, 55), 4);
    DrawLogoMark(p, QRectF(398, 250, 40, 40), t, false);
    return img;
}

QImage PadMask(const Theme&, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath strip = RoundPath(kPadStrip, 15);
    Glow(p, strip, Qt::white, 3);
    Stroke(p, strip, Qt::white, 4);
    return img;
}

}  // namespace

QRectF MousePartRect(MousePart part) {
    const QRectF r = DesignRect(part);
    const qreal sx = kMouseWidth / kDesignWidth, sy = kMouseHeight / kDesignHeight;
    return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
}

void AddDeviceArt(ArtTable& a) {
    a["mouse/mouse_nr.png"] = [](const Theme& t, int w, int h) { return Mouse(t, w, h, false); };
    a["mouse/mouse_dn.png"] = [](const Theme& t, int w, int h) { return Mouse(t, w, h, true); };
    a["ms_mk.skn"] = MouseMask;
    a["pad_nr.png"] = Pad;
    a["pd_mk.skn"] = PadMask;
}

}  // namespace skin
