// Glyph icons: navigation, device selectors, small tool buttons, list and macro icons.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "Art.h"

namespace skin {
namespace {

// Glyphs are drawn on a 24 x 24 grid; the caller maps that grid onto its box.
using Glyph = void (*)(QPainter&, QColor, double);

// The bulb and the parts around it are separate paths stroked with the same pen. In the second
// path each moveTo opens a new subpath, so one Stroke call draws the two base lines and the rays
// without joining them.
void GlyphLight(QPainter& p, QColor c, double w) {
    QPainterPath bulb;
    bulb.addEllipse(QPointF(12, 10), 5.5, 5.5);
    Stroke(p, bulb, c, w);
    QPainterPath base;
    base.moveTo(9.5, 17.5);
    base.lineTo(14.5, 17.5);
    base.moveTo(10.5, 20.5);
    base.lineTo(13.5, 20.5);
    // Five rays, 45 degrees apart, run from pi to 2 pi. Since y grows downwards, that is the upper
    // half: i = 0 points left, i = 2 straight up and i = 4 right. The top ray ends at y = 10 -
    // 10.5 = -0.5, slightly outside the grid, so the caller's box needs a little room above it.
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI + i * M_PI / 4;
        base.moveTo(12 + std::cos(a) * 8.5, 10 + std::sin(a) * 8.5);
        base.lineTo(12 + std::cos(a) * 10.5, 10 + std::sin(a) * 10.5);
    }
    Stroke(p, base, c, w);
}

// The four hairs run across the ring of radius 7 and stop 5 units short of the centre, which
// leaves space for the dot.
void GlyphDpi(QPainter& p, QColor c, double w) {
    QPainterPath path;
    path.addEllipse(QPointF(12, 12), 7, 7);
    path.moveTo(12, 1.5);
    path.lineTo(12, 7);
    path.moveTo(12, 17);
    path.lineTo(12, 22.5);
    path.moveTo(1.5, 12);
    path.lineTo(7, 12);
    path.moveTo(17, 12);
    path.lineTo(22.5, 12);
    Stroke(p, path, c, w);
    // Without a pen the dot keeps its radius of 1.6; an outline would widen it by half the pen
    // width.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
}

void GlyphGear(QPainter& p, QColor c, double w) {
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each flat piece reaches pi / 19.2, or 9.375 degrees, to either side of its middle. Piece
        // 0 ends at 9.375 and piece 1 starts at 13.125 degrees, so 3.75 degrees remain for the
        // slope. A divisor of 2 instead of 2.4 would make the flanks radial.
        const double a0 = i * M_PI / teeth - M_PI / (teeth * 2.4);
        const double a1 = i * M_PI / teeth + M_PI / (teeth * 2.4);
        const double r = (i % 2 == 0) ? 9.5 : 7.2;
        const QPointF p0(12 + std::cos(a0) * r, 12 + std::sin(a0) * r);
        const QPointF p1(12 + std::cos(a1) * r, 12 + std::sin(a1) * r);
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    // Closing joins the last gap to the first tooth. The hub ellipse then starts a subpath of its
    // own.
    gear.closeSubpath();
    gear.addEllipse(QPointF(12, 12), 3, 3);
    Stroke(p, gear, c, w);
}

void GlyphMacro(QPainter& p, QColor c, double w) {
    QPainterPath path;
    path.addRoundedRect(QRectF(2.5, 6.5, 19, 12), 2, 2);
    // The keys are dashes only 0.2 units long, at x = 6, 10, 14 and 18, so their look comes from
    // the pen rather than from their length.
    for (int i = 0; i < 4; ++i) {
        path.moveTo(6 + i * 4, 10);
        path.lineTo(6.2 + i * 4, 10);
    }
    path.moveTo(8, 14.5);
    path.lineTo(16, 14.5);
    Stroke(p, path, c, w);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(19.5, 4.5), 2.2, 2.2);
}

void GlyphTrajectory(QPainter& p, QColor c, double w) {
    QPainterPath curve;
    curve.moveTo(4, 20);
    curve.cubicTo(6, 8, 14, 16, 20, 4);
    Stroke(p, curve, c, w);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The dots are fixed coordinates, not computed from the curve. The inner two lie about one
    // unit below it (at x = 9.6 the curve is near y = 12.3, the dot at 13.4), which the radius of
    // 1.9 still covers. If the curve's control points change, these must move too.
    for (QPointF pt : {QPointF(4, 20), QPointF(9.6, 13.4), QPointF(15, 11), QPointF(20, 4)})
        p.drawEllipse(pt, 1.9, 1.9);
}

// The body floats above a surface line at y = 20.5, with a short mark in the gap between them. The
// scale ticks on the left are a path of their own because they use a thinner pen.
void GlyphLod(QPainter& p, QColor c, double w) {
    QPainterPath path;
    path.addRoundedRect(QRectF(8, 2.5, 8, 11.5), 4, 4);
    path.moveTo(12, 4.5);
    path.lineTo(12, 7);
    path.moveTo(2, 20.5);
    path.lineTo(22, 20.5);
    path.moveTo(12, 16.5);
    path.lineTo(12, 18.5);
    Stroke(p, path, c, w);
    QPainterPath ticks;
    for (int i = 0; i < 3; ++i) {
        ticks.moveTo(3, 16.5 - i * 4);
        ticks.lineTo(5, 16.5 - i * 4);
    }
    Stroke(p, ticks, c, w * 0.8);
}

void GlyphMouse(QPainter& p, QColor c, double w) {
    QPainterPath path;
    // The corner radius is half the width of 11, so both ends are semicircles. The top one ends at
    // y = 8, so the cross line at 9.5 meets straight sides.
    path.addRoundedRect(QRectF(6.5, 2.5, 11, 19), 5.5, 5.5);
    path.moveTo(12, 2.5);
    path.lineTo(12, 9);
    path.moveTo(6.5, 9.5);
    path.lineTo(17.5, 9.5);
    Stroke(p, path, c, w);
}

void GlyphKeyboard(QPainter& p, QColor c, double w) {
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 6.5, 21, 12), 2, 2);
    Stroke(p, path, c, w);
    QPainterPath keys;
    // Two rows of five short dashes stand for the keys; the last one ends at x = 20.2, inside the
    // case edge at 22.5. The long line below them is the space bar.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i) {
            keys.moveTo(4.5 + i * 3.8, 10 + row * 3.3);
            keys.lineTo(5 + i * 3.8, 10 + row * 3.3);
        }
    keys.moveTo(7.5, 16);
    keys.lineTo(16.5, 16);
    Stroke(p, keys, c, w);
}

void GlyphPad(QPainter& p, QColor c, double w) {
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 5.5, 21, 14), 3, 3);
    Stroke(p, path, c, w);
    QPainterPath rim;
    rim.addRoundedRect(QRectF(4, 8, 16, 9), 1.5, 1.5);
    // The inner rim is thinner and partly transparent, so that it stays secondary to the outline
    // at small sizes.
    Stroke(p, rim, WithAlpha(c, 120), w * 0.7);
}

// Maps the 24 x 24 grid onto the box and runs the glyph there. The glyph functions change pen and
// brush freely; save and restore keep those changes and the transform away from the caller. A box
// that is not square stretches the glyph.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, QColor c, double stroke) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The stroke is given in picture pixels, so it is divided by the scale that the painter will
    // apply again. For a box of 18 and a stroke of 1.5 the glyph gets 2.0 grid units, which come
    // out as 1.5 pixels.
    glyph(p, c, stroke * 24.0 / box.width());
    p.restore();
}

// A page selector: the glyph at rest, lit with a soft halo under the pointer, and in the accent
// with a foot bar while its page is shown.
// Fills `area` with a glow of `colour` that fades from `alpha` at `centre` to nothing at
// `radius`; leaves the pen off.
void FillHalo(QPainter& p, const QRectF& area, QPointF centre, qreal radius, const QColor& colour,
              int alpha) {
    QRadialGradient halo(centre, radius);
    halo.setColorAt(0, WithAlpha(colour, alpha));
    halo.setColorAt(1, WithAlpha(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawRect(area);
}

QImage NavIcon(const Theme& t, int w, int h, Glyph glyph, State s) {
    const bool down = s == State::Down;
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QRectF box((w - 22) / 2.0, 3, 22, 22);
    if (s == State::Hover) {
        FillHalo(p, QRectF(0, 0, w, h), box.center(), 16, t.glyphHi, 34);
        p.setBrush(WithAlpha(t.accent, 120));
        p.drawRoundedRect(QRectF(12, h - 3, w - 24, 2), 1, 1);
        DrawGlyph(p, glyph, box, t.glyphHi, 1.7);
        return img;
    }
    if (down) {
        FillHalo(p, QRectF(0, 0, w, h), box.center(), 18, t.accent, 70);
        p.setBrush(t.accent);
        p.drawRoundedRect(QRectF(8, h - 3, w - 16, 2.5), 1.2, 1.2);
    }
    DrawGlyph(p, glyph, box, down ? t.accentHi : t.glyph, 1.7);
    return img;
}

// A device selector: at rest, raised with a lit outline under the pointer, accent while chosen.
QImage DeviceIcon(const Theme& t, int w, int h, Glyph glyph, State s) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath pill = ChamferPath(QRectF(0.5, 0.5, w - 1, h - 1), 6);
    QColor glyphColour = t.glyph;
    switch (s) {
        case State::Down:
            Body(p, pill, Mix(t.bg2, t.accent, 0.35), Mix(t.bg1, t.accent, 0.15), t.accent);
            glyphColour = t.accentHi;
            break;
        case State::Hover:
            Body(p, pill, t.bg3, t.bg1, WithAlpha(t.accent, 150));
            glyphColour = t.glyphHi;
            break;
        case State::Normal:
            Body(p, pill, t.bg1, t.bg0, t.line);
            break;
    }
    DrawGlyph(p, glyph, QRectF((w - 18) / 2.0, (h - 18) / 2.0, 18, 18), glyphColour, 1.5);
    return img;
}

// Kind 0 is a line near the bottom, kind 1 a cross and any other kind the reset arrow; AddIconArt
// passes the index into its title array. On hover the cross turns red, while the others take the
// highlight colour.
QImage TitleGlyph(const Theme& t, int w, int h, int kind, bool hover) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QColor c = hover ? (kind == 1 ? QColor(0xff, 0x55, 0x5a) : t.accentHi) : t.glyph;
    QPainterPath path;
    if (kind == 0) {
        path.moveTo(3.5, h - 4.5);
        path.lineTo(w - 3.5, h - 4.5);
    } else if (kind == 1) {
        path.moveTo(3.5, 3.5);
        path.lineTo(w - 3.5, h - 3.5);
        path.moveTo(w - 3.5, 3.5);
        path.lineTo(3.5, h - 3.5);
    } else {
        // Reset: an open circle with an arrow head.
        const QRectF r(3, 3.5, w - 6, h - 6.5);
        // arcTo draws a line from the current position to the start of the arc, so arcMoveTo goes
        // there first. The arc runs counter-clockwise from 60 to 350 degrees and leaves a 70
        // degree opening at the upper right.
        path.arcMoveTo(r, 60);
        path.arcTo(r, 60, 290);
        // The end of the arc has to be read before the next moveTo changes it. Both barbs are
        // offsets from this point, so the head follows the arc when the picture size changes.
        const QPointF end = path.currentPosition();
        path.moveTo(end + QPointF(-4, -0.5));
        path.lineTo(end);
        path.lineTo(end + QPointF(0.5, -4));
    }
    // The glow goes under the stroke; in the other order it would tint the line.
    if (hover) Glow(p, path, WithAlpha(c, 110), 2);
    Stroke(p, path, c, 1.8);
    return img;
}

QImage ToolButton(const Theme& t, int w, int h, int kind, bool hover) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath shape = ChamferPath(QRectF(0.5, 0.5, w - 1, h - 1), 5);
    if (hover)
        Body(p, shape, t.bg3, t.bg2, t.accent);
    else
        Body(p, shape, t.bg2, t.bg1, t.lineHi);
    const QColor c = hover ? t.accentHi : t.glyph;
    // Half the width serves as the middle on both axes, so plus and minus are centred vertically
    // only when the picture is square.
    const double m = w / 2.0;
    QPainterPath g;
    // The glyphs are measured inwards from the picture's edges, so they grow with it while the
    // margins stay fixed. At a width of 24 the plus runs from 6 to 18. The bin's handle runs from
    // 9 to w - 9 and therefore needs a width above 18.
    switch (kind) {
        case 0:  // add
            g.moveTo(m, 6);
            g.lineTo(m, h - 6);
            g.moveTo(6, m);
            g.lineTo(w - 6, m);
            break;
        case 1:  // sub
            g.moveTo(6, m);
            g.lineTo(w - 6, m);
            break;
        case 2:  // delete: a bin
            g.moveTo(6, 7.5);
            g.lineTo(w - 6, 7.5);
            g.moveTo(9, 7.5);
            g.lineTo(9, 5.5);
            g.lineTo(w - 9, 5.5);
            g.lineTo(w - 9, 7.5);
            g.moveTo(7.5, 9);
            g.lineTo(8.5, h - 5.5);
            g.lineTo(w - 8.5, h - 5.5);
            g.lineTo(w - 7.5, 9);
            break;
        default:  // edit: a pencil
            g.moveTo(6, h - 6);
            g.lineTo(6.8, h - 9);
            g.lineTo(w - 8, 6.5);
            g.lineTo(w - 6, 8.5);
            g.lineTo(9, h - 6.8);
            g.closeSubpath();
            break;
    }
    Stroke(p, g, c, 1.7);
    return img;
}

// Draws on a 16 x 16 grid scaled by the width alone, so a square picture is expected. Unlike in
// DrawGlyph the stroke scales as well: 1.4 units become 2.8 pixels at a width of 32. Each case
// fills g and may replace the colour c; the shared Stroke at the end draws them.
QImage SmallIcon(const Theme& t, int w, int h, int kind) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const double s = w / 16.0;
    p.scale(s, s);
    QPainterPath g;
    QColor c = t.glyphHi;
    switch (kind) {
        case 0:    // key release: arrow up out of a key
        case 1: {  // key press: arrow down into a key
            QPainterPath key;
            key.addRoundedRect(QRectF(1.5, 6.5, 13, 8), 2, 2);
            // The key is painted at once, while the arrow waits in g for the final Stroke and so
            // lies on top of it.
            Body(p, key, t.bg3, t.bg2, kind == 1 ? t.accent : t.lineHi);
            const bool down = kind == 1;
            g.moveTo(8, down ? 1 : 5);
            g.lineTo(8, down ? 5 : 1);
            // The barbs start at y = 3 in both directions; only the tip moves, to 5.5 for down or
            // 0.5 for up.
            g.moveTo(5.5, down ? 3 : 3);
            g.lineTo(8, down ? 5.5 : 0.5);
            g.lineTo(10.5, 3);
            c = down ? t.accentHi : t.glyph;
            break;
        }
        case 2:  // delay: a clock
            g.addEllipse(QPointF(8, 8), 6.3, 6.3);
            g.moveTo(8, 4);
            g.lineTo(8, 8);
            g.lineTo(11, 9.5);
            c = QColor(0xf0, 0xc0, 0x40);
            break;
        case 3:  // pointer movement: four arrows
            g.moveTo(8, 1.5);
            g.lineTo(8, 14.5);
            g.moveTo(1.5, 8);
            g.lineTo(14.5, 8);
            // d is the unit direction of an arrow. Swapping its components gives a vector at right
            // angles, because one of them is always zero here. For d = (0, -1) the tip is (8, 1.5)
            // and the barbs start at (5.8, 3.7) and (10.2, 3.7).
            for (QPointF d : {QPointF(0, -1), QPointF(0, 1), QPointF(-1, 0), QPointF(1, 0)}) {
                const QPointF tip(8 + d.x() * 6.5, 8 + d.y() * 6.5);
                const QPointF side(d.y() * 2.2, d.x() * 2.2);
                g.moveTo(tip - d * 2.2 + side);
                g.lineTo(tip);
                g.lineTo(tip - d * 2.2 - side);
            }
            c = QColor(0x6c, 0xd8, 0x8a);
            break;
        case 4:  // scroll: wheel with arrows
            // The two arrow heads mirror each other about y = 8, the middle of the grid.
            g.addRoundedRect(QRectF(5.5, 3.5, 5, 9), 2.5, 2.5);
            g.moveTo(8, 5.5);
            g.lineTo(8, 7.5);
            g.moveTo(6, 1.8);
            g.lineTo(8, 0.5);
            g.lineTo(10, 1.8);
            g.moveTo(6, 14.2);
            g.lineTo(8, 15.5);
            g.lineTo(10, 14.2);
            c = QColor(0xb0, 0x8c, 0xff);
            break;
        default:  // profile: stacked layers
            // Only the top layer is a closed diamond. The two below are open V shapes, each 3
            // units lower than the last, since their upper edges would be hidden by the layer
            // above.
            g.moveTo(8, 2);
            g.lineTo(14.5, 5.5);
            g.lineTo(8, 9);
            g.lineTo(1.5, 5.5);
            g.closeSubpath();
            g.moveTo(1.5, 8.5);
            g.lineTo(8, 12);
            g.lineTo(14.5, 8.5);
            g.moveTo(1.5, 11.5);
            g.lineTo(8, 15);
            g.lineTo(14.5, 11.5);
            c = t.accent;
            break;
    }
    Stroke(p, g, c, 1.4);
    return img;
}

// Only the record button is drawn here: a ring just inside the edge and a red dot of half the
// picture's width. The other kinds return a ToolButton picture.
QImage MacroTool(const Theme& t, int w, int h, int kind) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPointF c(w / 2.0, h / 2.0);
    if (kind == 0) {  // record
        QPainterPath ring;
        ring.addEllipse(c, w / 2.0 - 1.5, h / 2.0 - 1.5);
        Stroke(p, ring, t.glyphHi, 1.6);
        QPainterPath dot;
        dot.addEllipse(c, w / 4.0, h / 4.0);
        Glow(p, dot, QColor(0xff, 0x40, 0x40, 160), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x45, 0x45));
        p.drawPath(dot);
        return img;
    }
    // The tool glyphs at icon size: add, delete, edit share the tool button drawings.
    QImage tool = ToolButton(t, w, h, kind == 1 ? 0 : (kind == 2 ? 2 : 3), true);
    return tool;
}

QImage MessageIcon(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    QPainterPath hex;
    for (int i = 0; i < 6; ++i) {
        // Starting at 30 degrees puts corners at the top and bottom and gives upright sides. At 48
        // x 48 the radius is 22, so the corners reach y = 2 and y = 46.
        const double a = M_PI / 6 + i * M_PI / 3;
        const QPointF pt(w / 2.0 + std::cos(a) * (w / 2.0 - 2),
                         h / 2.0 + std::sin(a) * (h / 2.0 - 2));
        if (i == 0)
            hex.moveTo(pt);
        else
            hex.lineTo(pt);
    }
    hex.closeSubpath();
    Glow(p, hex, WithAlpha(t.accent, 120), 2);
    Body(p, hex, Mix(t.bg2, t.accent, 0.3), t.bg1, t.accent);
    p.setPen(Qt::NoPen);
    p.setBrush(t.accentHi);
    // The exclamation mark is placed by shares of the height but has a fixed thickness: at a
    // height of 48 the bar runs from about 11.5 to 27.8 and the dot is centred near 34.6.
    p.drawRoundedRect(QRectF(w / 2.0 - 2, h * 0.24, 4, h * 0.34), 2, 2);
    p.drawEllipse(QPointF(w / 2.0, h * 0.72), 2.4, 2.4);
    return img;
}

// Only the horizontal centre follows the picture size. The vertical coordinates are fixed between
// 6 and 58, so a picture lower than that cuts off the flame.
QImage FireLogo(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPointF c(w / 2.0, h / 2.0);
    QPainterPath flame;
    flame.moveTo(c.x(), 6);
    flame.cubicTo(c.x() + 22, 24, c.x() + 18, 50, c.x(), 58);
    flame.cubicTo(c.x() - 18, 50, c.x() - 22, 24, c.x(), 6);
    QLinearGradient g(0, 6, 0, 58);
    g.setColorAt(0, QColor(0xff, 0xd0, 0x60));
    g.setColorAt(0.5, QColor(0xff, 0x70, 0x30));
    g.setColorAt(1, QColor(0xd0, 0x20, 0x30));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(flame);
    QPainterPath cross;
    cross.addEllipse(QPointF(c.x(), 38), 11, 11);
    cross.moveTo(c.x(), 22);
    cross.lineTo(c.x(), 32);
    cross.moveTo(c.x(), 44);
    cross.lineTo(c.x(), 54);
    cross.moveTo(c.x() - 16, 38);
    cross.lineTo(c.x() - 6, 38);
    cross.moveTo(c.x() + 6, 38);
    cross.lineTo(c.x() + 16, 38);
    // The sight is stroked in the darkest background colour, so it reads as cut out of the flame.
    // Its hairs cross the ring of radius 11 and leave 6 pixels free around the centre.
    Stroke(p, cross, t.bg0, 2.4);
    (void)w;
    return img;
}

}  // namespace

// Draws the mark on a 64 x 64 grid mapped onto the box, on top of whatever transform and opacity
// the painter already has; PaintMouse relies on both. Without the plate only accent and accentHi
// are used. MouseMask sets just these two to white to get a white mark, so another theme colour in
// the blade would show up in the mask.
void DrawLogoMark(QPainter& p, const QRectF& box, const Theme& t, bool withPlate) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 64.0, box.height() / 64.0);
    if (withPlate) {
        const QPainterPath plate = ChamferPath(QRectF(2, 2, 60, 60), 14);
        QLinearGradient g(0, 2, 0, 62);
        g.setColorAt(0, QColor(0x1f, 0x24, 0x2e));
        g.setColorAt(1, QColor(0x0a, 0x0c, 0x10));
        p.setPen(QPen(t.accent, 2.5));
        p.setBrush(g);
        p.drawPath(plate);
    }
    // The chevron "V" with a cut notch: two blades meeting at the bottom.
    QPainterPath v;
    v.moveTo(12, 16);
    v.lineTo(24, 16);
    v.lineTo(32, 38);
    v.lineTo(40, 16);
    v.lineTo(52, 16);
    v.lineTo(36, 50);
    v.lineTo(28, 50);
    v.closeSubpath();
    // The gradient spans exactly the height of the V, from 16 to 50, so both end colours are
    // reached.
    QLinearGradient blade(0, 16, 0, 50);
    blade.setColorAt(0, t.accentHi);
    blade.setColorAt(1, t.accent);
    p.setPen(Qt::NoPen);
    p.setBrush(blade);
    p.drawPath(v);
    p.restore();
}

QImage DrawKeyNumber(const Theme& t, int number, int size) {
    QImage img = NewImage(size, size);
    QPainter p(&img);
    Antialias(p);
    QPainterPath badge = ChamferPath(QRectF(0.5, 0.5, size - 1, size - 1), 4);
    Body(p, badge, t.bg3, t.bg2, WithAlpha(t.accent, 170));
    // The digit box is 5 pixels wide for one digit and 9 for two, and is centred either way: in a
    // badge of 20 it starts at x = 7.5 or 5.5. Numbers from 100 up would still get the two-digit
    // width.
    const int digits = number >= 10 ? 2 : 1;
    const double dw = digits == 1 ? 5 : 9;
    DrawDigits(p, QRectF((size - dw) / 2.0, 4.5, dw, size - 9), number, t.glyphHi, 1.3);
    return img;
}

QImage DrawAppIcon(const Theme& t, int size) {
    QImage img = NewImage(size, size);
    QPainter p(&img);
    Antialias(p);
    DrawLogoMark(p, QRectF(0, 0, size, size), t, true);
    return img;
}

void AddIconArt(ArtTable& a) {
    struct Nav {
        const char* base;
        Glyph glyph;
    };
    const Nav nav[] = {{"light", GlyphLight},           {"DPI", GlyphDpi},
                       {"setting", GlyphGear},          {"mac", GlyphMacro},
                       {"trajectory", GlyphTrajectory}, {"LOD", GlyphLod}};
    const std::pair<const char*, State> states[] = {
        {"_nr.png", State::Normal}, {"_ov.png", State::Hover}, {"_dn.png", State::Down}};
    for (const Nav& n : nav) {
        for (auto [suffix, s] : states) {
            a[std::string(n.base) + suffix] = [g = n.glyph, s](const Theme& t, int w, int h) {
                return NavIcon(t, w, h, g, s);
            };
        }
    }
    const Nav dev[] = {{"dev_ms", GlyphMouse}, {"dev_kb", GlyphKeyboard}, {"dev_pad", GlyphPad}};
    for (const Nav& n : dev) {
        for (auto [suffix, s] : states) {
            a[std::string(n.base) + suffix] = [g = n.glyph, s](const Theme& t, int w, int h) {
                return DeviceIcon(t, w, h, g, s);
            };
        }
    }
    const char* title[] = {"min", "exit", "reset"};
    for (int k = 0; k < 3; ++k) {
        a[std::string(title[k]) + "_nr.png"] = [k](const Theme& t, int w, int h) {
            return TitleGlyph(t, w, h, k, false);
        };
        a[std::string(title[k]) + "_ov.png"] = [k](const Theme& t, int w, int h) {
            return TitleGlyph(t, w, h, k, true);
        };
    }
    const char* tools[] = {"add", "sub", "del", "edit"};
    for (int k = 0; k < 4; ++k) {
        a[std::string(tools[k]) + "_nr.png"] = [k](const Theme& t, int w, int h) {
            return ToolButton(t, w, h, k, false);
        };
        a[std::string(tools[k]) + "_ov.png"] = [k](const Theme& t, int w, int h) {
            return ToolButton(t, w, h, k, true);
        };
    }
    const char* small[] = {"mac_keyup.png", "mac_keydn.png", "mac_delay.png",
                           "MV_N.png",      "SR_N.png",      "proico.png"};
    for (int k = 0; k < 6; ++k)
        a[small[k]] = [k](const Theme& t, int w, int h) { return SmallIcon(t, w, h, k); };
    const char* macroTools[] = {"mac_rec_nr.png", "mac_add_nr.png", "mac_del_nr.png",
                                "mac_edit_nr.png"};
    for (int k = 0; k < 4; ++k)
        a[macroTools[k]] = [k](const Theme& t, int w, int h) { return MacroTool(t, w, h, k); };
    a["msgico.png"] = MessageIcon;
    a["firekeylogo.png"] = FireLogo;
}

}  // namespace skin
