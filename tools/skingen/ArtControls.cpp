// Buttons, check boxes, drop-downs, level boxes, slider parts and menu rows.
#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "Art.h"

namespace skin {
namespace {

// The default margin of half a pixel lets an outline run through the centres of the outermost
// pixels: an 80 x 24 picture gives the rectangle from (0.5, 0.5) to (79.5, 23.5).
QRectF Inner(int w, int h, double margin = 0.5) {
    return QRectF(margin, margin, w - 2 * margin, h - 2 * margin);
}

// The common body of every rectangular control in its three looks.
void ControlBody(QPainter& p, const Theme& t, const QPainterPath& shape, State s) {
    // There is no default case: a value added to State would get the sheen below but no body until
    // it has its own case here.
    switch (s) {
        case State::Normal:
            Body(p, shape, t.bg2, t.bg1, t.lineHi);
            break;
        case State::Hover:
            Body(p, shape, t.bg3, t.bg2, WithAlpha(t.accent, 210));
            break;
        case State::Down:
            Body(p, shape, Mix(t.bg2, t.accent, 0.38), Mix(t.bg1, t.accent, 0.18), t.accent);
            break;
    }
    // A one-pixel sheen along the top edge makes the control read as raised.
    const QRectF box = shape.boundingRect();
    // Drawn after the body so that it lies on top of the fill. With the inset of Inner the box
    // starts at 0.5, so the line is centred on y = 2.0 and antialiasing spreads it over pixel rows
    // 1 and 2, below the outline.
    p.setPen(QPen(WithAlpha(Qt::white, s == State::Down ? 40 : 18), 1.0));
    p.drawLine(QPointF(box.left() + 4, box.top() + 1.5), QPointF(box.right() - 2, box.top() + 1.5));
}

QImage TextButton(const Theme& t, int w, int h, State s) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    // A quarter of the height, at most 6 pixels: a 20 pixel button is cut by 5, and from 24 pixels
    // up the cut stays at 6.
    const double cut = std::min(6.0, h / 4.0);
    ControlBody(p, t, ChamferPath(Inner(w, h), cut), s);
    if (s != State::Normal) {
        // Accent foot line.
        p.setPen(QPen(WithAlpha(t.accent, s == State::Down ? 255 : 160), 2.0));
        // The line takes the middle 40 percent of the width, 30 to 70 on a 100 pixel button. At h
        // - 2 the two-pixel pen covers h - 3 to h - 1, which leaves the last pixel row to the
        // outline.
        p.drawLine(QPointF(w * 0.3, h - 2.0), QPointF(w * 0.7, h - 2.0));
    }
    return img;
}

// The size is half the long side of the mark, which is centred on the given point: 3.5 gives a
// chevron 7 wide and 3.5 high. With down false it points right. The path stays open because only
// its two strokes are wanted.
void Chevron(QPainter& p, QPointF centre, double size, QColor colour, bool down = true) {
    QPainterPath path;
    if (down) {
        path.moveTo(centre.x() - size, centre.y() - size / 2);
        path.lineTo(centre.x(), centre.y() + size / 2);
        path.lineTo(centre.x() + size, centre.y() - size / 2);
    } else {
        path.moveTo(centre.x() - size / 2, centre.y() - size);
        path.lineTo(centre.x() + size / 2, centre.y());
        path.lineTo(centre.x() - size / 2, centre.y() + size);
    }
    Stroke(p, path, colour, 1.6);
}

QImage DropDown(const Theme& t, int w, int h, State s) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath shape = ChamferPath(Inner(w, h), std::min(5.0, h / 4.0));
    // Only Normal is told apart here and below, so Hover and Down come out as the same picture. A
    // separate pressed look needs a branch of its own in each of these choices.
    if (s == State::Normal)
        Body(p, shape, t.bg1, t.bg0, t.lineHi);
    else
        Body(p, shape, t.bg2, t.bg1, t.accent);
    // Arrow well on the right.
    const double well = std::min<double>(h, 22.0);
    // The well is as wide as the picture is high, up to 22 pixels. At 100 x 20 the separator
    // stands at x = 79.5 and the chevron is centred at 89.5, the middle of the well.
    p.setPen(QPen(s == State::Normal ? t.line : WithAlpha(t.accent, 140), 1.0));
    p.drawLine(QPointF(w - well - 0.5, 4), QPointF(w - well - 0.5, h - 4));
    Chevron(p, QPointF(w - well / 2 - 0.5, h / 2.0), 3.5,
            s == State::Normal ? t.glyph : t.accentHi);
    return img;
}

// State::Down means checked here, not held down. Hover changes only the outline of the empty box,
// so a checked box has a single look.
QImage CheckBox(const Theme& t, int w, int h, State s) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath box = RoundPath(QRectF(1.5, 1.5, w - 3, h - 3), 3);
    if (s == State::Down) {
        // The glow goes down first, so that the body then covers its inner part and the light
        // shows around the box only.
        Glow(p, box, WithAlpha(t.accent, 120), 1);
        Body(p, box, t.accentHi, t.accent, t.accent);
        QPainterPath tick;
        // The tick's points are fractions of the picture and scale with it: at 20 x 20 they are
        // (5.4, 10.4), (8.8, 13.8) and (14.8, 6.6). The stroke width of 2.2 is fixed.
        tick.moveTo(w * 0.27, h * 0.52);
        tick.lineTo(w * 0.44, h * 0.69);
        tick.lineTo(w * 0.74, h * 0.33);
        Stroke(p, tick, t.bg0, 2.2);
    } else {
        Body(p, box, t.bg0, t.bg1, s == State::Hover ? t.accent : t.lineHi);
    }
    return img;
}

QImage Radio(const Theme& t, int w, int h, State s) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    QPainterPath ring;
    ring.addEllipse(QRectF(1.5, 1.5, w - 3, h - 3));
    Body(p, ring, t.bg0, t.bg1, s == State::Normal ? t.lineHi : t.accent);
    // As with the check box, Down is the chosen state. The ring is the same as for Hover, and the
    // dot alone tells the two apart.
    if (s == State::Down) {
        QPainterPath dot;
        dot.addEllipse(QPointF(w / 2.0, h / 2.0), w * 0.22, h * 0.22);
        Glow(p, dot, t.accent, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(t.accentHi);
        p.drawPath(dot);
    }
    return img;
}

QImage Switch(const Theme& t, int w, int h, bool on) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QRectF r(1.5, 2.5, w - 3, h - 5);
    const QPainterPath pill = RoundPath(r, r.height() / 2);
    if (on)
        Body(p, pill, Mix(t.accent, t.bg1, 0.25), Mix(t.accent, t.bg0, 0.45), t.accent);
    else
        Body(p, pill, t.bg0, t.bg1, t.lineHi);
    // The knob keeps 2 pixels clear of the pill all round, so its diameter is h - 9 and the
    // picture must be higher than 9 pixels. At 44 x 22 it is 13 wide, centred at x = 10 when off
    // and x = 34 when on.
    const double d = r.height() - 4;
    const QPointF c(on ? r.right() - 2 - d / 2 : r.left() + 2 + d / 2, r.center().y());
    QPainterPath knob;
    knob.addEllipse(c, d / 2, d / 2);
    Body(p, knob, on ? Qt::white : t.glyph, on ? t.accentHi : Mix(t.glyph, t.bg1, 0.4),
         Qt::transparent);
    return img;
}

QImage Arrow(const Theme& t, int w, int h, bool down,
             int direction /*0 up 1 down 2 left 3 right*/) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    ControlBody(p, t, ChamferPath(Inner(w, h), 4), down ? State::Down : State::Normal);
    const QPointF c(w / 2.0, h / 2.0);
    // Half the base of the triangle. The tip lies one pixel further from the centre than the base
    // does: an up arrow at 20 x 20 has a = 4.4, its base at y = 12.2 and its tip at y = 6.8.
    const double a = std::min(w, h) * 0.22;
    QPainterPath tri;
    switch (direction) {
        case 0:
            tri.moveTo(c.x() - a, c.y() + a / 2);
            tri.lineTo(c.x(), c.y() - a / 2 - 1);
            tri.lineTo(c.x() + a, c.y() + a / 2);
            break;
        case 1:
            tri.moveTo(c.x() - a, c.y() - a / 2);
            tri.lineTo(c.x(), c.y() + a / 2 + 1);
            tri.lineTo(c.x() + a, c.y() - a / 2);
            break;
        case 2:
            tri.moveTo(c.x() + a / 2, c.y() - a);
            tri.lineTo(c.x() - a / 2 - 1, c.y());
            tri.lineTo(c.x() + a / 2, c.y() + a);
            break;
        default:
            tri.moveTo(c.x() - a / 2, c.y() - a);
            tri.lineTo(c.x() + a / 2 + 1, c.y());
            tri.lineTo(c.x() - a / 2, c.y() + a);
            break;
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(down ? t.accentHi : t.glyph);
    p.drawPath(tri);
    return img;
}

QImage LevelBox(const Theme& t, int w, int h, bool selected) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPainterPath shape = ChamferPath(Inner(w, h), 5);
    if (selected) {
        Body(p, shape, Mix(t.bg2, t.accent, 0.45), Mix(t.bg1, t.accent, 0.22), t.accent);
        p.setPen(Qt::NoPen);
        p.setBrush(t.accentHi);
        // The selection mark leaves 8 pixels free on either side, so it runs from 8 to 52 on a box
        // 60 wide and needs a box wider than 16.
        p.drawRect(QRectF(8, 0.5, w - 16, 2));
    } else {
        Body(p, shape, t.bg2, t.bg1, t.lineHi);
    }
    return img;
}

QImage Track(const Theme& t, int w, int h, bool filled, bool rgb = false) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    // The groove takes 36 percent of the height but at least 4 pixels, centred: height 20 gives
    // 7.2 pixels from y = 6.4, while height 10 would give 3.6 and is raised to 4.
    const double gh = std::max(4.0, h * 0.36);
    const QRectF groove(0.5, (h - gh) / 2, w - 1, gh);
    const QPainterPath path = RoundPath(groove, gh / 2);
    // This test comes first, so rgb wins over filled. The light end of the gradient is a fixed
    // colour and does not follow the theme.
    if (rgb) {
        QLinearGradient g(groove.topLeft(), groove.topRight());
        g.setColorAt(0, t.bg0);
        g.setColorAt(1, QColor(0xe8, 0xec, 0xf2));
        p.setPen(QPen(t.lineHi, 1));
        p.setBrush(g);
        p.drawPath(path);
    } else if (filled) {
        QLinearGradient g(groove.topLeft(), groove.topRight());
        g.setColorAt(0, Mix(t.accent, t.bg0, 0.35));
        g.setColorAt(1, t.accent);
        Glow(p, path, WithAlpha(t.accent, 90), 2);
        p.setPen(QPen(WithAlpha(t.accentHi, 160), 1));
        p.setBrush(g);
        p.drawPath(path);
    } else {
        Body(p, path, t.bg0, t.bg1, t.line);
    }
    return img;
}

QImage Knob(const Theme& t, int w, int h, int kind) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPointF c(w / 2.0, h / 2.0);
    QPainterPath shape;
    // Kind 0 is a round knob and 1 a diamond; any other value gives the upright bar, but the
    // neutral colours below are tied to exactly 2.
    if (kind == 0) {
        shape.addEllipse(c, w / 2.0 - 1, h / 2.0 - 1);
    } else if (kind == 1) {
        shape.moveTo(c.x(), 0.8);
        shape.lineTo(w - 0.8, c.y());
        shape.lineTo(c.x(), h - 0.8);
        shape.lineTo(0.8, c.y());
        shape.closeSubpath();
    } else {
        shape = RoundPath(QRectF(3.5, 0.5, w - 7, h - 1), 2.5);
    }
    // The centre is moved 1.5 pixels up and left, so the highlight looks lit from the top left.
    // The radius reaches past the half width (10 for a knob 16 wide), so the edge towards the
    // light stops short of the last colour.
    QRadialGradient g(c.x() - 1.5, c.y() - 1.5, w / 1.6);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.55, kind == 2 ? QColor(0xd8, 0xde, 0xe8) : t.accentHi);
    g.setColorAt(1, kind == 2 ? t.glyph : t.accent);
    p.setPen(QPen(kind == 2 ? t.bg0 : Mix(t.accent, t.bg0, 0.4), 1));
    p.setBrush(g);
    p.drawPath(shape);
    return img;
}

QImage MenuRow(const Theme& t, int w, int h, bool hover, bool sub) {
    // This format has no alpha channel and a new QImage holds undefined pixels, so the fill on the
    // next line must cover the whole row before anything else is drawn.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(hover ? Mix(t.bg2, t.accent, 0.28) : t.bg1);
    QPainter p(&img);
    Antialias(p);
    if (hover) {
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, Mix(t.bg2, t.accent, 0.45));
        g.setColorAt(1, Mix(t.bg1, t.accent, 0.12));
        p.fillRect(QRect(0, 0, w, h), g);
        // The accent bar comes after the gradient, which would otherwise paint over it.
        p.fillRect(QRect(0, 0, 3, h), t.accent);
    }
    p.setPen(QPen(hover ? WithAlpha(t.accent, 120) : t.line, 1));
    // At h - 0.5 the line fills exactly the last pixel row, so rows stacked without a gap show one
    // separator between them.
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    if (sub) Chevron(p, QPointF(w - 10, h / 2.0), 3.5, hover ? t.accentHi : t.glyph, false);
    return img;
}

QImage Dots(const Theme& t, int w, int h, State s) {
    // Starts from the finished button picture and opens a second painter on it, which works
    // because the first one ended with TextButton. The dots sit 7 pixels apart: 13, 20 and 27 on a
    // button 40 wide.
    QImage img = TextButton(t, w, h, s);
    QPainter p(&img);
    Antialias(p);
    p.setPen(Qt::NoPen);
    p.setBrush(s == State::Normal ? t.glyph : t.accentHi);
    for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(w / 2.0 + i * 7, h / 2.0), 1.7, 1.7);
    return img;
}

QImage Expander(const Theme& t, int w, int h, bool expanded) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    Chevron(p, QPointF(w / 2.0, h / 2.0), 3.2, expanded ? t.accentHi : t.glyph, expanded);
    return img;
}

QImage ColourWheel(const Theme&, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    const QPointF c(w / 2.0, h / 2.0);
    QConicalGradient hue(c, 0);
    // Seven stops for six hue steps: the last one, hue 1.0, is red again like the first, so the
    // circle closes without a seam. Between neighbouring stops only one of red, green and blue
    // changes, so straight blending gives the true hues.
    for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsvF(i / 6.0, 1.0, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(hue);
    p.drawEllipse(c, w / 2.0 - 0.5, h / 2.0 - 0.5);
    // White over the hues, opaque in the centre and fading to nothing at the rim, turns distance
    // from the centre into saturation: halfway out the colour is about half white.
    QRadialGradient white(c, w / 2.0);
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(c, w / 2.0 - 0.5, h / 2.0 - 0.5);
    return img;
}

QImage ColourRing(const Theme& t, int w, int h) {
    QImage img = NewImage(w, h);
    QPainter p(&img);
    Antialias(p);
    // Centred on the wheel, which sits 11, 9 pixels into the ring picture.
    const QPointF c(11 + 58, 9 + 58);
    // The ring is laid out in fixed pixels and does not scale with the picture. Its outer line
    // ends 67.5 from the centre (69, 67), so a picture smaller than about 137 x 135 cuts it off.
    // The 58 above is half the wheel's side, so a wheel other than 116 pixels needs a new centre.
    const double r = 64;
    p.setPen(QPen(t.line, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(t.lineHi, 1));
    p.drawEllipse(c, r + 3, r + 3);
    // 24 ticks, one every 15 degrees. Those with i divisible by 6 fall on the four quarter points
    // and are drawn longer, thicker and in the accent colour, from radius 61 instead of 62.5 out
    // to 66.5.
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        const double inner = (i % 6 == 0) ? r - 3 : r - 1.5;
        p.setPen(QPen(i % 6 == 0 ? t.accent : t.glyph, i % 6 == 0 ? 2 : 1));
        p.drawLine(QPointF(c.x() + std::cos(a) * inner, c.y() + std::sin(a) * inner),
                   QPointF(c.x() + std::cos(a) * (r + 2.5), c.y() + std::sin(a) * (r + 2.5)));
    }
    (void)w;
    (void)h;
    return img;
}

}  // namespace

// Fills the table with functions that run later, at the size their caller passes. Keys are
// compared with case, so each must match the picture's file name exactly, and a name assigned
// twice keeps the later function.
void AddControlArt(ArtTable& a) {
    auto text = [](State s) {
        // The state is captured by value because the stored function outlives this call; a
        // reference would dangle.
        return [s](const Theme& t, int w, int h) { return TextButton(t, w, h, s); };
    };
    a["button_nr.png"] = text(State::Normal);
    a["button_ov.png"] = text(State::Hover);
    a["btn_nr.png"] = text(State::Normal);
    a["btn_ov.png"] = text(State::Hover);
    a["button3_nr.png"] = text(State::Normal);
    a["button3_ov.png"] = text(State::Hover);
    auto drop = [](State s) {
        return [s](const Theme& t, int w, int h) { return DropDown(t, w, h, s); };
    };
    for (const char* base : {"keymenu", "levels", "combo", "Ledmenu"}) {
        a[std::string(base) + "_nr.png"] = drop(State::Normal);
        a[std::string(base) + "_ov.png"] = drop(State::Hover);
    }
    a["dot_nr.png"] = [](const Theme& t, int w, int h) { return Dots(t, w, h, State::Normal); };
    a["dot_ov.png"] = [](const Theme& t, int w, int h) { return Dots(t, w, h, State::Hover); };
    a["check_nr.png"] = [](const Theme& t, int w, int h) {
        return CheckBox(t, w, h, State::Normal);
    };
    a["check_ov.png"] = [](const Theme& t, int w, int h) {
        return CheckBox(t, w, h, State::Hover);
    };
    a["check_dn.png"] = [](const Theme& t, int w, int h) { return CheckBox(t, w, h, State::Down); };
    a["radio_nr.png"] = [](const Theme& t, int w, int h) { return Radio(t, w, h, State::Normal); };
    a["radio_ov.png"] = [](const Theme& t, int w, int h) { return Radio(t, w, h, State::Hover); };
    a["radio_dn.png"] = [](const Theme& t, int w, int h) { return Radio(t, w, h, State::Down); };
    // The lift-off page shows "sw_on.png" while its switch is unchecked (the function is off)
    // and "sw_off.png" while it is checked: each file is named for what a press on it does.
    a["sw_on.png"] = [](const Theme& t, int w, int h) { return Switch(t, w, h, false); };
    a["sw_off.png"] = [](const Theme& t, int w, int h) { return Switch(t, w, h, true); };
    // This pair goes by the state it shows, the reverse of the sw_ pair: open.png has the knob on
    // the right, close.png on the left.
    a["open.png"] = [](const Theme& t, int w, int h) { return Switch(t, w, h, true); };
    a["close.png"] = [](const Theme& t, int w, int h) { return Switch(t, w, h, false); };
    const char* dirs[] = {"lightup", "lightdown", "lightleft", "lightright"};
    // The index doubles as the direction argument of Arrow, so the order of dirs must stay up,
    // down, left, right. It is captured by value because the loop changes it.
    for (int d = 0; d < 4; ++d) {
        a[std::string(dirs[d]) + "_nr.png"] = [d](const Theme& t, int w, int h) {
            return Arrow(t, w, h, false, d);
        };
        a[std::string(dirs[d]) + "_dn.png"] = [d](const Theme& t, int w, int h) {
            return Arrow(t, w, h, true, d);
        };
    }
    a["dpigrid_nr.png"] = [](const Theme& t, int w, int h) { return LevelBox(t, w, h, false); };
    a["dpigrid_dn.png"] = [](const Theme& t, int w, int h) { return LevelBox(t, w, h, true); };
    // Copies of the entries just above, so these lines must stay below them: indexing a missing
    // key would insert an empty function, which throws when called.
    a["DpiGridXY_nr.png"] = a["dpigrid_nr.png"];
    a["DpiGridXY_dn.png"] = a["dpigrid_dn.png"];
    auto track = [](bool fill) {
        return [fill](const Theme& t, int w, int h) { return Track(t, w, h, fill); };
    };
    a["dpi-bar.png"] = track(false);
    a["dpi-bar-ov.png"] = track(true);
    a["bar.png"] = track(false);
    a["bar_ov.png"] = track(true);
    a["bar-ov.png"] = track(true);
    a["rgb_bar.png"] = [](const Theme& t, int w, int h) { return Track(t, w, h, false, true); };
    a["bar_dot.png"] = [](const Theme& t, int w, int h) {
        QImage img = NewImage(w, h);
        QPainter p(&img);
        Antialias(p);
        p.setPen(Qt::NoPen);
        p.setBrush(t.lineHi);
        // The dot fills the picture to its edges, which is why it has no pen: an outline would
        // spill over the border and be cut.
        p.drawEllipse(QRectF(0, 0, w, h));
        return img;
    };
    a["slider.png"] = [](const Theme& t, int w, int h) { return Knob(t, w, h, 0); };
    a["slider2.png"] = [](const Theme& t, int w, int h) { return Knob(t, w, h, 1); };
    a["rgbslider.png"] = [](const Theme& t, int w, int h) { return Knob(t, w, h, 2); };
    // These two already have the signature of ArtFn and need no lambda.
    a["Colorwheel.png"] = ColourWheel;
    a["ColorRing.png"] = ColourRing;
    a["menu_nr.bmp"] = [](const Theme& t, int w, int h) { return MenuRow(t, w, h, false, false); };
    a["menu_ov.bmp"] = [](const Theme& t, int w, int h) { return MenuRow(t, w, h, true, false); };
    a["menusub_nr.bmp"] = [](const Theme& t, int w, int h) {
        return MenuRow(t, w, h, false, true);
    };
    a["menusub_ov.bmp"] = [](const Theme& t, int w, int h) { return MenuRow(t, w, h, true, true); };
    a["tree_expanded.png"] = [](const Theme& t, int w, int h) { return Expander(t, w, h, true); };
    a["tree_collapsed.png"] = [](const Theme& t, int w, int h) { return Expander(t, w, h, false); };
}

}  // namespace skin
