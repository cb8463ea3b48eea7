// vorlyn-skingen BINDIR: draws the shipped skins into BINDIR/skins (default, "Dark") and
// BINDIR/skins_ember ("Ember"), and the application icon BINDIR/appico.ico.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <string>

#include "Art.h"
#include "SkinManifest.h"

namespace {

// Creates the parent folder first, so a name with a subfolder such as "mouse/mouse_nr.png" can be
// saved into an empty output folder. The result of mkpath is not looked at here: if the folder
// can't be made, the save below fails and returns false.
bool WritePicture(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The format is passed to save by name because Qt would otherwise choose it from the file
    // suffix, and ".skn" is not one it knows.
    const bool bmp = path.endsWith(".bmp", Qt::CaseInsensitive);
    // Light masks keep the ".skn" name but hold PNG data.
    const char* format = bmp ? "BMP" : "PNG";
    // RGB888 has no alpha channel, so transparency is dropped for the bitmaps; the PNG branch
    // keeps it.
    QImage out = bmp ? image.convertToFormat(QImage::Format_RGB888)
                     : image.convertToFormat(QImage::Format_ARGB32);
    return out.save(path, format);
}

// The manifest drives the loop, not the table: each listed name is looked up among the drawing
// functions that the four Add calls registered. A failure clears ok but the loop goes on, so one
// run reports every picture that failed.
bool WriteSkin(const skin::Theme& theme, const QString& folder) {
    skin::ArtTable table;
    skin::AddControlArt(table);
    skin::AddIconArt(table);
    skin::AddWindowArt(table);
    skin::AddDeviceArt(table);
    bool ok = true;
    for (const skin::PictureSpec& spec : skin::kPictures) {
        const std::string name(spec.name);
        auto it = table.find(name);
        if (it == table.end()) {
            std::fprintf(stderr, "skingen: no art for %s\n", name.c_str());
            ok = false;
            continue;
        }
        const QImage image = it->second(theme, spec.width, spec.height);
        // The drawing function is told the size, yet its result is still compared with the
        // manifest. On a mismatch the || stops before WritePicture, so a picture of the wrong size
        // is never saved.
        if (image.width() != spec.width || image.height() != spec.height ||
            !WritePicture(image, folder + "/" + QString::fromStdString(name))) {
            std::fprintf(stderr, "skingen: cannot write %s\n", name.c_str());
            ok = false;
        }
    }
    // The badges have no entry in kPictures, so they are drawn here, numbered from 1 as in their
    // file names.
    for (int n = 1; n <= skin::kKeyNumbers; ++n) {
        const QImage badge = skin::DrawKeyNumber(theme, n, skin::kNumberSize);
        ok &= WritePicture(badge, folder + QString("/mouse/number%1.png").arg(n));
    }
    return ok;
}

// An icon file holding PNG-compressed square pictures (allowed since the 256-pixel icons).
bool WriteIcon(const skin::Theme& theme, const QString& path) {
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    constexpr int count = sizeof(sizes) / sizeof(sizes[0]);
    QByteArray images[count];
    for (int i = 0; i < count; ++i) {
        // The buffer writes straight into images[i], whose final size the directory entries below
        // need.
        QBuffer buffer(&images[i]);
        buffer.open(QIODevice::WriteOnly);
        skin::DrawAppIcon(theme, sizes[i])
            .convertToFormat(QImage::Format_ARGB32)
            .save(&buffer, "PNG");
    }
    QByteArray file;
    // Both helpers append the low byte first, as the icon format requires whatever the host's byte
    // order: 102 goes out through u32 as 66 00 00 00.
    auto u16 = [&](int v) { file.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    };
    // File header: a reserved zero, type 1 for icons, then the number of pictures.
    u16(0);
    u16(1);
    u16(count);
    // Picture data starts after the 6-byte header and one 16-byte entry per picture: 6 + 16 * 6 =
    // 102. If the first PNG takes 500 bytes, the second entry gets offset 602.
    uint32_t offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        // Width and height are one byte each, so 256 does not fit and is stored as 0, which
        // readers take as 256.
        file.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        file.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        file.append(char(0)).append(char(0));
        u16(1);
        u16(32);
        u32(uint32_t(images[i].size()));
        u32(offset);
        offset += uint32_t(images[i].size());
    }
    // Must follow the order of the entries above, or their offsets would point at the wrong
    // pictures.
    for (const QByteArray& image : images) file.append(image);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

}  // namespace

// The desktop's icons of the program: hicolor/<N>x<N>/apps/<id>.png and scalable/apps/<id>.svg,
// all drawn by the same code as the window's icon.
bool WriteThemeIcons(const skin::Theme& theme, const QString& hicolor, const QString& appId) {
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // arg replaces both %1 marks, so 22 gives "/22x22/apps".
        const QString folder = hicolor + QString("/%1x%1/apps").arg(size);
        ok &= QDir().mkpath(folder) &&
              WritePicture(skin::DrawAppIcon(theme, size), folder + "/" + appId + ".png");
    }
    const QString scalable = hicolor + "/scalable/apps";
    if (!QDir().mkpath(scalable)) return false;
    QSvgGenerator svg;
    svg.setFileName(scalable + "/" + appId + ".svg");
    svg.setSize(QSize(64, 64));
    svg.setViewBox(QRect(0, 0, 64, 64));
    svg.setTitle(appId);
    QPainter p(&svg);
    p.setRenderHint(QPainter::Antialiasing);
    skin::DrawLogoMark(p, QRectF(0, 0, 64, 64), theme, true);
    return p.end() && ok;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vorlyn-skingen BINDIR [APP-ID]\n");
        return 2;
    }
    const QString bin = QString::fromLocal8Bit(argv[1]);
    // The &= below evaluates its right side even when ok is already false, so a failed skin
    // doesn't keep the rest from being written.
    bool ok = WriteSkin(skin::DarkTheme(), bin + "/skins");
    ok &= WriteSkin(skin::EmberTheme(), bin + "/skins_ember");
    ok &= WriteIcon(skin::DarkTheme(), bin + "/appico.ico");
    if (argc == 3)
        ok &= WriteThemeIcons(skin::DarkTheme(), bin + "/icons/hicolor",
                              QString::fromLocal8Bit(argv[2]));
    return ok ? 0 : 1;
}
