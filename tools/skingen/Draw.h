#pragma once
// Drawing primitives of the skin art: panels, bevels, glows, glyphs, segment digits.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace skin {

// The colours of one skin. Everything else is derived from these.
struct Theme {
    QColor accent;                  // the skin's signature colour
    QColor accentHi;                // lighter accent for highlights
    QColor bg0{0x0b, 0x0d, 0x11};   // window base
    QColor bg1{0x12, 0x15, 0x1b};   // panels
    QColor bg2{0x19, 0x1d, 0x25};   // raised controls
    QColor bg3{0x22, 0x27, 0x31};   // hovered controls
    QColor line{0x2b, 0x31, 0x3d};  // hairlines
    QColor lineHi{0x3b, 0x43, 0x52};
    QColor glyph{0x86, 0x90, 0xa2};  // icons at rest
    QColor glyphHi{0xe6, 0xeb, 0xf2};
    // The page area of the main window (top and bottom of its gradient): the pages show it.
    QColor pageTop{0x11, 0x14, 0x1a};
    QColor pageBottom{0x0c, 0x0e, 0x12};
};

Theme DarkTheme();
Theme EmberTheme();

QImage NewImage(int w, int h);
void Antialias(QPainter& p);

QColor WithAlpha(QColor c, int alpha);
QColor Mix(QColor a, QColor b, double t);

// A rectangle with its corners cut at 45 degrees (the skin's shape language).
QPainterPath ChamferPath(const QRectF& r, double cut);
QPainterPath RoundPath(const QRectF& r, double radius);

// A control body: vertical gradient fill and a one-pixel outline aligned to the pixel grid.
void Body(QPainter& p, const QPainterPath& path, QColor top, QColor bottom, QColor outline);
// Soft light around a shape: widening strokes of falling alpha.
void Glow(QPainter& p, const QPainterPath& path, QColor colour, int radius);

// A stroked glyph path (round caps and joins) of the given width.
void Stroke(QPainter& p, const QPainterPath& path, QColor colour, double width);

// Seven-segment digits, so the art never depends on the fonts installed.
void DrawDigits(QPainter& p, const QRectF& box, int value, QColor colour, double stroke);

}  // namespace skin
