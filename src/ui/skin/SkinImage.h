#pragma once
// Skin pictures: where they are found, how they are loaded and cut, composed and turned into
// window shapes. An absent picture is a null QImage (width 0); every caller treats it so.
#include <QFont>
#include <QImage>
#include <QRegion>
#include <string>

#include "core/Geometry.h"

class QPainter;
class QWidget;

// The shared application font; null until the program sets it. Controls fall back to their
// own font while it is null.
extern const QFont* gAppFont;

// Colours are 0x00BBGGRR.
QColor ToQColor(Colour colour);
// A configured rectangle (right and bottom outside) as a QRect.
QRect ToQRect(const Rect& r);

// A picture file at a full path, decoded to 32-bit ARGB; null when missing or undecodable.
QImage LoadImageFile(const std::string& path);
// A file of the active skin folder (GetSkinDir), its name matched whatever its case.
std::string SkinFilePath(const std::string& name);
// A picture of the fixed "skins" folder of the program folder.
std::string FixedSkinFilePath(const std::string& name);
// The two for given folders (any thread).
std::string SkinFilePathIn(const std::string& skinDir, const std::string& name);
std::string FixedSkinFilePathIn(const std::string& exeDir, const std::string& name);
QImage LoadSkinImage(const std::string& name);
// The name when the skin folder holds that picture, else the fallback: for a state picture that
// only some skins draw (a skin without it passes the normal picture in its place).
std::string SkinPictureOr(const std::string& name, const std::string& fallback);

// Where a picture is looked for: the run's skin folder, the fixed folder "skins", or its
// subfolder "mouse".
enum class PictureFolder { Skin, Fixed, Mouse };
// Told every picture name the program looks up while installed, with the path found for it
// (the check of the shipped skins learns which pictures the pages use). Any thread.
class PictureUseRecorder {
public:
    virtual ~PictureUseRecorder() = default;
    virtual void PictureUsed(PictureFolder folder, const std::string& name,
                             const std::string& path) = 0;
};
// Installs a recorder (null: none, the program's normal state).
void SetPictureUseRecorder(PictureUseRecorder* recorder);
// Files that stay in the folder "skins" whatever skin is selected: the message dialog, the
// progress window, the light masks and the pad picture ("%sskins/%s").
QImage LoadFixedSkinImage(const std::string& name);
// The mouse pictures: "%sskins/mouse/%s".
QImage LoadMouseImage(const std::string& name);

// Three state pictures of one control.
struct StateImages {
    QImage normal;
    QImage hover;
    QImage pressed;
    // Usable only when all three exist.
    bool Usable() const { return !normal.isNull() && !hover.isNull() && !pressed.isNull(); }
};

// Loads a state set from the skin folder. A hover or pressed picture whose size differs from
// the normal one gives "The size of %s is not equal" (the normal file's name) and loading goes
// on; the owner is the window the message belongs to.
StateImages LoadStateImages(const std::string& normal, const std::string& hover,
                            const std::string& pressed, QWidget* owner);
// The same check for pictures loaded by other means (full paths, sheets).
void CheckStateSizes(const StateImages& images, const std::string& normalName);

// A copy of a rectangle of an image (parts outside the image are transparent).
QImage CutImagePiece(const QImage& image, int x, int y, int width, int height);
// The piece of a parent's background that lies under a control at rect (parent client
// coordinates); null when the parent has no background.
QImage BackgroundPiece(const QImage& parentBackground, const QRect& rect);

// Draws the parts of `image` under `region` at the same place, rectangle by rectangle. For the
// small areas an animation repaints many times a second this avoids the raster engine's slow
// path for complex clips and the wake-ups of its thread pool.
void DrawImageRegion(QPainter& painter, const QImage& image, const QRegion& region);

// True when every pixel of the image is fully opaque (a widget showing it can skip its parents).
bool IsOpaque(const QImage& image);

// A width x height picture: the rectangle (bx, by) of the background at (0, 0), then the
// rectangle (fx, fy, fw, fh) of the foreground over it, blended by its alpha. With a background
// given, width < fw or height < fh gives a null image.
QImage ComposeImages(const QImage& background, const QImage& foreground, int fx, int fy, int fw,
                     int fh, int bx, int by, int width, int height);

// The window shape of a background picture: every pixel that is not within tolerance of the
// key colour on each of red, green and blue (transparent parts count as key colour).
constexpr Colour kRegionTolerance = 0x0A0A0A;
QRegion RegionFromImage(const QImage& image, Colour key, Colour tolerance = kRegionTolerance);

// The window shape of a picture with transparent parts: every pixel at least half opaque. Empty
// for a picture without an alpha channel (then the window keeps its rectangle).
QRegion RegionFromAlpha(const QImage& image);

// Resizes the window to width x height, centred on its parent's window rectangle.
void CenterOverParent(QWidget* window, int width, int height);
