#pragma once
// The skin's pictures, one drawing function per file name.
#include <QImage>
#include <functional>
#include <map>
#include <string>

#include "Draw.h"

namespace skin {

using ArtFn = std::function<QImage(const Theme&, int width, int height)>;
using ArtTable = std::map<std::string, ArtFn>;

void AddControlArt(ArtTable& table);
void AddIconArt(ArtTable& table);
void AddWindowArt(ArtTable& table);
void AddDeviceArt(ArtTable& table);

// "mouse/number%d.png" badges and the application icon's square pictures.
QImage DrawKeyNumber(const Theme& theme, int number, int size);
QImage DrawAppIcon(const Theme& theme, int size);
// The brand mark (a chevron in a cut square), used by the icon and the window art.
void DrawLogoMark(QPainter& p, const QRectF& box, const Theme& theme, bool withPlate);

// The icons of the navigation bar, shared by the window art for the caption-free gallery.
enum class State { Normal, Hover, Down };

}  // namespace skin
