/*
 * Fits one line of text into a pixel width in two steps: first a smaller font, no smaller than
 * SmallestFittingPixels allows, then an ellipsis for what is still too wide. A cut is reported to
 * the installed recorder, if there is one.
 */
#include "ui/controls/TextFit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "ui/controls/DialogEdit.h"

namespace {

// Not owned, so a recorder must be taken out before it is destroyed.
TextFitRecorder* gTextFitRecorder = nullptr;

// Climbs from the control and puts each name in front, giving "window/panel/label"; null gives an
// empty path.
std::string PathOf(const QWidget* widget) {
    std::string path;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const std::string name = w->objectName().isEmpty()
                                     ? std::string(w->metaObject()->className())
                                     : w->objectName().toStdString();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

}  // namespace

int SmallestFittingPixels(const QFont& font) {
    // A font set in points has a pixelSize of -1, so its real size is asked from QFontInfo. 16
    // pixels may shrink to 12, and 10 only to 9.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return std::max(9, std::min(size, size * 3 / 4));
}

FittedText FitTextToWidth(const QFont& font, const QString& text, int width, const QWidget* where,
                          WholeTextTip tip) {
    FittedText fitted{FontFittingWidth(font, text, width, SmallestFittingPixels(font)), text};
    const QFontMetrics metrics(fitted.font);
    const int needed = metrics.horizontalAdvance(text);
    if (needed <= width) return fitted;
    fitted.text = metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
    fitted.elided = true;
    if (gTextFitRecorder)
        gTextFitRecorder->TextElided(PathOf(where), text, needed, width, tip == WholeTextTip::Yes);
    return fitted;
}

void SetTextFitRecorder(TextFitRecorder* recorder) {
    gTextFitRecorder = recorder;
}
