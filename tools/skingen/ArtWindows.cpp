// Window backgrounds: main window, message and progress dialogs, options, game aid, notice.
#include <QLinearGradient>
#include <QRadialGradient>

#include "Art.h"
#include "SkinManifest.h"

namespace skin {
namespace {

// Letters of the word mark on a 10 x 14 grid, as polylines (no font involved).
void WordMark(QPainter& p, QPointF origin, double scale, QColor colour) {
    struct Letter {
        std::initializer_list<QPointF> line;
        std::initializer_list<QPointF> line2;
    };
    // This is aggregate initialisation, so the arrays behind the initializer lists live as long as
    // letters does. A constructor on Letter taking the lists would leave them dangling.
    const Letter letters[] = {
        {{{0, 0}, {5, 14}, {10, 0}}, {}},                                                      // V
        {{{2, 0}, {8, 0}, {10, 2}, {10, 12}, {8, 14}, {2, 14}, {0, 12}, {0, 2}, {2, 0}}, {}},  // O
        {{{0, 14}, {0, 0}, {8, 0}, {10, 2}, {10, 5}, {8, 7}, {0, 7}}, {{4, 7}, {10, 14}}},     // R
        {{{0, 0}, {0, 14}, {10, 14}}, {}},                                                     // L
        {{{0, 0}, {5, 7}, {10, 0}}, {{5, 7}, {5, 14}}},                                        // Y
        {{{0, 14}, {0, 0}, {10, 14}, {10, 0}}, {}},                                            // N
    };
    QPainterPath path;
    double x = 0;
    for (const Letter& l : letters) {
        bool first = true;
        for (QPointF pt : l.line) {
            const QPointF q = origin + (pt + QPointF(x, 0)) * scale;
            first ? path.moveTo(q) : path.lineTo(q);
            first = false;
        }
        // Starting again with moveTo lifts the pen, so the second stroke isn't joined to the end
        // of the first.
        first = true;
        for (QPointF pt : l.line2) {
            const QPointF q = origin + (pt + QPointF(x, 0)) * scale;
            first ? path.moveTo(q) : path.lineTo(q);
            first = false;
        }
        x += 15;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

// A dialog body: chamfered panel, darker title band, accent rule under the title.
void DialogFrame(QPainter& p, const Theme& t, int w, int h, int band, bool lit = false) {
    const QPainterPath frame = ChamferPath(QRectF(0.5, 0.5, w - 1, h - 1), 14);
    Body(p, frame, t.bg1, t.bg0, lit ? t.accent : t.lineHi);
    p.save();
    // The clip keeps the square title fill and the dots out of the cut corners.
    p.setClipPath(frame);
    QLinearGradient title(0, 0, 0, band);
    title.setColorAt(0, t.bg2);
    title.setColorAt(1, t.bg1);
    p.fillRect(QRectF(0, 0, w, band), title);
    // Faint dot grid in the body.
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::white, 9));
    for (int y = band + 12; y < h - 6; y += 14)
        for (int x = 10; x < w - 6; x += 14) p.drawRect(QRectF(x, y, 1, 1));
    p.restore();
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, t.accent);
    rule.setColorAt(0.35, WithAlpha(t.accent, 90));
    rule.setColorAt(1, WithAlpha(t.accent, 0));
    p.fillRect(QRectF(1, band, w - 2, 1), rule);
    // A dark line directly below the accent rule gives it an engraved edge; with band 38 they
    // occupy rows 38 and 39.
    p.fillRect(QRectF(1, band + 1, w - 2, 1), WithAlpha(Qt::black, 80));
    // Corner brackets.
    p.setPen(QPen(t.accent, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Drawn after the restore because the slanted middle lies just outside the cut bottom-right
    // edge, where the clip would remove it.
    p.drawPolyline(QPolygonF({QPointF(w - 24, h - 3), QPointF(w - 3 - 7, h - 3),
                              QPointF(w - 3, h - 10), QPointF(w - 3, h - 24)}));
}

// The gradient runs from bg0 down to bg1, the reverse of DialogFrame, so the area looks sunken
// rather than raised.
void Trough(QPainter& p, const Theme& t, const QRectF& r) {
    Body(p, ChamferPath(r, 4), t.bg0, t.bg1, t.line);
}

QImage MainWindow(const Theme& t, int w, int h, bool heightPage) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath frame = ChamferPath(QRectF(0.5, 0.5, w - 1, h - 1), 16);
    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, QColor(0x15, 0x18, 0x1f));
    base.setColorAt(0.12, t.bg0);
    base.setColorAt(1, QColor(0x08, 0x09, 0x0c));
    p.setPen(QPen(t.lineHi, 1));
    p.setBrush(base);
    p.drawPath(frame);
    p.save();
    p.setClipPath(frame);

    // Accent light spilling from the top-left behind the brand.
    QRadialGradient spill(QPointF(60, 20), 420);
    spill.setColorAt(0, WithAlpha(t.accent, 38));
    spill.setColorAt(1, WithAlpha(t.accent, 0));
    p.fillRect(QRectF(0, 0, w, 95), spill);

    // Brand: logo mark and word mark.
    DrawLogoMark(p, QRectF(26, 22, 46, 46), t, true);
    WordMark(p, QPointF(86, 36), 1.3, t.glyphHi);
    p.fillRect(QRectF(86, 60, 40, 2), t.accent);

    // Device selector tray behind the three device slots (280..483, 32..58).
    Body(p, ChamferPath(QRectF(272.5, 26.5, 219, 38), 8), t.bg0, QColor(0x09, 0x0a, 0x0d), t.line);

    // Navigation rail under the six page slots (553 + 65 * i).
    const QRectF rail(533.5, 16.5, 405, 68);
    Body(p, ChamferPath(rail, 10), WithAlpha(t.bg2, 150), WithAlpha(t.bg0, 150), t.line);

    const QRectF page(2, 95, 1063, 665);
    QLinearGradient pageFill(0, page.top(), 0, page.bottom());
    pageFill.setColorAt(0, t.pageTop);
    pageFill.setColorAt(1, t.pageBottom);
    p.fillRect(page, pageFill);
    p.setPen(Qt::NoPen);
    p.setBrush(WithAlpha(Qt::white, 8));
    for (int y = 107; y < 755; y += 16)
        for (int x = 14; x < 1060; x += 16) p.drawRect(QRectF(x, y, 1, 1));
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, WithAlpha(t.accent, 0));
    rule.setColorAt(0.5, t.accent);
    rule.setColorAt(1, WithAlpha(t.accent, 0));
    p.fillRect(QRectF(2, 93, w - 4, 2), rule);
    QLinearGradient shade(0, 95, 0, 110);
    shade.setColorAt(0, WithAlpha(Qt::black, 110));
    shade.setColorAt(1, WithAlpha(Qt::black, 0));
    p.fillRect(QRectF(2, 95, w - 4, 15), shade);
    // Frame of the profile list (37,171 .. 257,331): a trough 4 pixels around it, which the
    // list fills with LstBox_bkg_clr (the trough's colour, bg0).
    Trough(p, t, QRectF(33.5, 167.5, 227, 167));

    if (heightPage) {
        // Lift-off page: the mouse seen from the side above its surface, with a height gauge,
        // all above the lower band (which starts at y 569) where the panel's controls sit.
        const double surface = 500.5;
        p.fillRect(QRectF(330, surface, 440, 2), t.line);
        QPainterPath side;
        side.moveTo(400, 470);
        side.cubicTo(420, 400, 560, 360, 660, 410);
        side.cubicTo(700, 430, 700, 470, 680, 470);
        side.closeSubpath();
        p.setPen(QPen(t.lineHi, 1.5));
        p.setBrush(WithAlpha(t.accent, 28));
        p.drawPath(side);
        p.setPen(QPen(WithAlpha(t.accent, 160), 1, Qt::DashLine));
        p.drawLine(QPointF(540, 470.5), QPointF(540, surface));
        p.setPen(QPen(t.line, 1));
        for (int i = 0; i <= 10; ++i) {
            const double y = surface - i * 14;
            p.drawLine(QPointF(i % 5 == 0 ? 728 : 736, y), QPointF(746, y));
        }
        p.fillRect(QRectF(747, surface - 140, 3, 141), WithAlpha(t.accent, 140));
    }

    // Bottom bar (760..800) with the restore and apply buttons drawn in place.
    p.fillRect(QRectF(0, 760, w, 40), QColor(0x07, 0x08, 0x0b));
    p.fillRect(QRectF(2, 760, w - 4, 1), t.line);
    const QRectF restore(800.5, 769.5, 119, 26);
    const QRectF apply(935.5, 769.5, 109, 26);
    Body(p, ChamferPath(restore, 6), t.bg2, t.bg1, t.lineHi);
    Glow(p, ChamferPath(apply, 6), WithAlpha(t.accent, 90), 2);
    Body(p, ChamferPath(apply, 6), Mix(t.accent, t.bg1, 0.35), Mix(t.accent, t.bg0, 0.6),
         t.accentHi);
    p.restore();
    return img;
}

QImage MessageBackground(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    DialogFrame(p, t, w, h, 38);
    return img;
}

// Both variants share the frame and the trough and differ only inside the bar, so their pixels
// line up exactly. The bar position is fixed and doesn't follow w or h.
QImage Progress(const Theme& t, int w, int h, bool filled) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    DialogFrame(p, t, w, h, 44);
    const QRectF bar(45, 101, 441, 22);
    // Growing the rectangle by half a pixel puts the trough outline just outside the bar, in
    // column 44 on the left and 486 on the right.
    Trough(p, t, bar.adjusted(-0.5, -0.5, 0.5, 0.5));
    if (filled) {
        const QRectF fill = bar.adjusted(2, 2, -2, -2);
        QLinearGradient g(fill.topLeft(), fill.topRight());
        g.setColorAt(0, Mix(t.accent, t.bg0, 0.4));
        g.setColorAt(1, t.accentHi);
        p.fillRect(fill, g);
        p.save();
        p.setClipRect(fill);
        p.setPen(QPen(WithAlpha(Qt::white, 28), 5));
        // Each stripe leans 14 pixels to the right on its way up, so the first starts 20 pixels
        // early to cover the top-left corner. The clip trims the overhang on all sides.
        for (double x = fill.left() - 20; x < fill.right() + 20; x += 14)
            p.drawLine(QPointF(x, fill.bottom() + 2), QPointF(x + 14, fill.top() - 2));
        p.restore();
    }
    return img;
}

QImage Options(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    DialogFrame(p, t, w, h, 38);
    // Section rules above the sound, language and skin groups.
    for (int y : {92, 146, 221}) p.fillRect(QRectF(30, y, w - 60, 1), t.line);
    return img;
}

QImage GameAid(const Theme& t, int w, int h, bool lit) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    DialogFrame(p, t, w, h, 38, lit);
    // At 560 x 400 the trough ends at y 328.5, which leaves about 71 rows free below it.
    Trough(p, t, QRectF(20.5, 58.5, w - 41, h - 130));
    if (lit) {
        QRadialGradient g(QPointF(w / 2.0, 58 + (h - 130) / 2.0), w / 2.0);
        g.setColorAt(0, WithAlpha(t.accent, 40));
        g.setColorAt(1, WithAlpha(t.accent, 0));
        // The rectangle stays inside the trough outline and needs no clip at the cut corners: they
        // are about 288 pixels or more from the centre, beyond the radius of 280, where the light
        // has already faded to nothing.
        p.fillRect(QRectF(21, 59, w - 42, h - 131), g);
    }
    return img;
}

QImage Notice(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    // The 6.5 pixel margin leaves room for the glow, whose widest stroke reaches 3 pixels beyond
    // the shape.
    const QPainterPath body = RoundPath(QRectF(6.5, 6.5, w - 13, h - 13), 28);
    Glow(p, body, WithAlpha(t.accent, 140), 3);
    Body(p, body, QColor(0x1a, 0x1e, 0x27, 235), QColor(0x0c, 0x0e, 0x12, 235), t.accent);
    QPainterPath ring;
    ring.addEllipse(QPointF(w / 2.0, h / 2.0 - 8), 48, 48);
    Stroke(p, ring, WithAlpha(t.accent, 70), 6);
    return img;
}

}  // namespace

// The keys must match the names in kPictures letter for letter, because WriteSkin looks them up as
// they stand and reports a picture without an entry as an error. Functions that take just theme,
// width and height are stored directly; the lambdas bind the extra flag.
void AddWindowArt(ArtTable& a) {
    a["main_nr.png"] = [](const Theme& t, int w, int h) { return MainWindow(t, w, h, false); };
    a["height_nr.png"] = [](const Theme& t, int w, int h) { return MainWindow(t, w, h, true); };
    a["msg_nr.png"] = MessageBackground;
    a["progress_nr.png"] = [](const Theme& t, int w, int h) { return Progress(t, w, h, false); };
    a["progress_ov.png"] = [](const Theme& t, int w, int h) { return Progress(t, w, h, true); };
    a["pickfundlg.png"] = Options;
    a["chiji_nr.png"] = [](const Theme& t, int w, int h) { return GameAid(t, w, h, false); };
    a["chiji_ov.png"] = [](const Theme& t, int w, int h) { return GameAid(t, w, h, true); };
    a["notify.png"] = Notice;
}

}  // namespace skin
