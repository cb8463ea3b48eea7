/*
 * Finds skin pictures by name, loads them, and cuts, composes and draws them or turns them into
 * regions for window shapes. A name goes through the path function of its folder, which looks the
 * file up whatever its case, cuts the path to the buffer size and tells the installed recorder;
 * LoadImageFile then takes the picture from the active preload or decodes the file. Cutting and
 * region building answer a null image with a null or empty result, so a failed load can be passed
 * straight on. The recorder pointer is atomic, as lookups can come from several threads.
 */
#include "ui/skin/SkinImage.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <vector>

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/TextUtil.h"
#include "ui/skin/ImagePreload.h"

const QFont* gAppFont = nullptr;

namespace {

// Skin paths are formatted into buffers of 260 characters.
constexpr size_t kPathChars = 260;

std::string CutPath(const std::string& path) {
    return CutToBuffer(path, kPathChars);
}

std::atomic<PictureUseRecorder*> gPictureUseRecorder{nullptr};

// Takes the path by value and hands it back, so a lookup can be wrapped in one expression. The
// recorder sees the path after cutting, the same one the caller gets.
std::string Noted(PictureFolder folder, const std::string& name, std::string path) {
    if (PictureUseRecorder* recorder = gPictureUseRecorder.load(std::memory_order_acquire))
        recorder->PictureUsed(folder, name, path);
    return path;
}

}  // namespace

// With right and bottom outside, left 10 and right 30 give a width of 20, and QRect::right() then
// reads 29.
QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Red sits in the low byte: 0x00102030 gives red 0x30, green 0x20 and blue 0x10.
QColor ToQColor(Colour colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QImage LoadImageFile(const std::string& path) {
    QImage image;
    // The preload is searched by the full path, so a caller has to ask with the path as the
    // functions below build it. Without an active preload or an entry, the file is decoded here,
    // on the calling thread.
    if (ImagePreload* preload = ImagePreload::Active(); preload && preload->Find(path, image))
        return image;
    return DecodeImageFile(path);
}

std::string SkinFilePathIn(const std::string& skinDir, const std::string& name) {
    return Noted(PictureFolder::Skin, name, CutPath(FindFileNoCase(skinDir, name)));
}

std::string SkinFilePath(const std::string& name) {
    return SkinFilePathIn(GetSkinDir(), name);
}

std::string FixedSkinFilePathIn(const std::string& exeDir, const std::string& name) {
    // The subfolder is part of the name looked up, while the recorder gets the bare name and
    // learns the folder from the enum.
    return Noted(PictureFolder::Fixed, name, CutPath(FindFileNoCase(exeDir, "skins/" + name)));
}

std::string FixedSkinFilePath(const std::string& name) {
    return FixedSkinFilePathIn(gExeDir, name);
}

QImage LoadSkinImage(const std::string& name) {
    return LoadImageFile(SkinFilePath(name));
}

std::string SkinPictureOr(const std::string& name, const std::string& fallback) {
    // Looks the file up directly instead of through SkinFilePath, so this probe is not recorded as
    // a use; the name returned is recorded once it is loaded.
    return FileExists(FindFileNoCase(GetSkinDir(), name)) ? name : fallback;
}

QImage LoadFixedSkinImage(const std::string& name) {
    return LoadImageFile(FixedSkinFilePath(name));
}

QImage LoadMouseImage(const std::string& name) {
    return LoadImageFile(
        Noted(PictureFolder::Mouse, name, CutPath(FindFileNoCase(gExeDir, "skins/mouse/" + name))));
}

void CheckStateSizes(const StateImages& images, const std::string& normalName) {
    // A null image has size 0 x 0: a missing hover picture beside an existing normal one is
    // reported too, while three missing pictures are equal and give no message.
    const QSize size = images.normal.size();
    if (images.hover.size() != size || images.pressed.size() != size)
        ReportMessage("", Format("The size of %s is not equal", normalName.c_str()));
}

StateImages LoadStateImages(const std::string& normal, const std::string& hover,
                            const std::string& pressed, QWidget* /*owner*/) {
    StateImages images{LoadSkinImage(normal), LoadSkinImage(hover), LoadSkinImage(pressed)};
    CheckStateSizes(images, normal);
    return images;
}

void SetPictureUseRecorder(PictureUseRecorder* recorder) {
    // The release store pairs with the acquire load in Noted, so a thread that sees the pointer
    // sees a fully built recorder. The recorder is not owned, and must outlive any lookup that has
    // already loaded it.
    gPictureUseRecorder.store(recorder, std::memory_order_release);
}

QImage CutImagePiece(const QImage& image, int x, int y, int width, int height) {
    // QImage::copy takes an empty rectangle at the origin to mean the whole image, so a size of 0
    // has to be answered before it.
    if (image.isNull() || width <= 0 || height <= 0) return {};
    return image.copy(x, y, width, height);
}

QImage BackgroundPiece(const QImage& parentBackground, const QRect& rect) {
    if (parentBackground.isNull()) return {};
    return CutImagePiece(parentBackground, rect.x(), rect.y(), rect.width(), rect.height());
}

QImage ComposeImages(const QImage& background, const QImage& foreground, int fx, int fy, int fw,
                     int fh, int bx, int by, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Checked only with a background; without one, a foreground larger than the picture is just
    // clipped at its edges.
    if (!background.isNull() && (width < fw || height < fh)) return {};
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and without a background nothing else would set those the
    // foreground leaves free.
    out.fill(Qt::transparent);
    QPainter p(&out);
    if (!background.isNull()) p.drawImage(QPoint(0, 0), background, QRect(bx, by, width, height));
    if (!foreground.isNull()) p.drawImage(QPoint(0, 0), foreground, QRect(fx, fy, fw, fh));
    return out;
}

QRegion RegionFromAlpha(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel()) return {};
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

QRegion RegionFromImage(const QImage& image, Colour key, Colour tolerance) {
    if (image.isNull()) return {};
    // Flatten onto the opaque key colour, so transparent parts become background.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(ToQColor(key));
    {
        // The block ends the painter before the pixels are read below.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    const int keys[3] = {int(key & 0xFF), int((key >> 8) & 0xFF), int((key >> 16) & 0xFF)};
    const int tols[3] = {int(tolerance & 0xFF), int((tolerance >> 8) & 0xFF),
                         int((tolerance >> 16) & 0xFF)};
    auto isBackground = [&](QRgb px) {
        const int c[3] = {qRed(px), qGreen(px), qBlue(px)};
        // Compared as int, so the bounds cannot wrap: key 0 with tolerance 10 accepts -10 to 10,
        // and key 250 accepts 240 to 255 after the cap.
        for (int i = 0; i < 3; ++i)
            if (c[i] < keys[i] - tols[i] || c[i] > std::min(255, keys[i] + tols[i])) return false;
        return true;
    };
    // Runs are gathered and merged in batches; the union is the same whatever the batch size.
    QRegion region;
    std::vector<QRect> pending;
    pending.reserve(2000);
    for (int y = 0; y < flat.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
        // Each turn skips background, then measures one run. In a row of 8 pixels with background
        // at 0, 1 and 5, the runs are (2, y, 3, 1) and (6, y, 2, 1). A row ending in background
        // leaves x equal to start and adds nothing.
        int x = 0;
        while (x < flat.width()) {
            while (x < flat.width() && isBackground(row[x])) ++x;
            const int start = x;
            while (x < flat.width() && !isBackground(row[x])) ++x;
            if (x > start) pending.emplace_back(start, y, x - start, 1);
        }
        if (pending.size() >= 2000) {
            QRegion batch;
            // setRects needs rectangles sorted by row, then column, neither overlapping nor
            // touching sideways. The scan order gives that, as runs of one row have background
            // between them; the batch check after a whole row keeps its runs together.
            batch.setRects(pending.data(), int(pending.size()));
            region += batch;
            pending.clear();
        }
    }
    if (!pending.empty()) {
        QRegion batch;
        batch.setRects(pending.data(), int(pending.size()));
        region += batch;
    }
    return region;
}

void CenterOverParent(QWidget* window, int width, int height) {
    if (!window || !window->parentWidget()) return;
    const QWidget* parent = window->parentWidget()->window();
    const QRect outer = parent->frameGeometry();
    const QPoint centre = outer.center();
    QRect target(0, 0, width, height);
    target.moveCenter(centre);
    if (window->isWindow()) {
        window->setGeometry(target);
    } else {
        // A child's geometry is relative to its parent, while the target was worked out in global
        // coordinates from the frame of the top-level window.
        window->setGeometry(
            QRect(window->parentWidget()->mapFromGlobal(target.topLeft()), target.size()));
    }
}

bool IsOpaque(const QImage& image) {
    if (!image.hasAlphaChannel()) return true;
    // One known 32-bit layout, so that qAlpha can read any source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return false;
    }
    return true;
}

void DrawImageRegion(QPainter& painter, const QImage& image, const QRegion& region) {
    // One rectangle at a time, clipped to it alone: a clip of a single rectangle lets the raster
    // engine copy rows directly, where a clip of many rectangles goes span by span (and, for
    // many spans, through its thread pool).
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), image, rect);
    }
    // Leaves the painter with no clip at all; a clip the caller had set is gone and must be set
    // again.
    painter.setClipping(false);
}
